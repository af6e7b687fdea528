#pragma once
// Game code that runs when an animation state is entered or left. Behaviours are named in the
// animation graph and created from this registry when an Animator binds its controller, one
// instance per state per Animator, so a behaviour may keep per-character state.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Animator;
struct AnimatorStateInfo;

// The arguments a graph gives a behaviour ("parameter": "IdleVariant", "count": 2), as text.
class BehaviourArgs {
public:
    BehaviourArgs() = default;
    explicit BehaviourArgs(std::vector<std::pair<std::string, std::string>> values) : m_Values(std::move(values)) {}

    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    // A missing or unreadable value gives the fallback.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;

private:
    const std::string* Find(std::string_view key) const;
    std::vector<std::pair<std::string, std::string>> m_Values;
};

class StateMachineBehaviour {
public:
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

    virtual ~StateMachineBehaviour() = default;

    // Called once, right after creation, with the graph's arguments.
    virtual void Configure(const BehaviourArgs& /*args*/) {}
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}

    // Registers (or replaces) the factory for a behaviour name.
    static void Register(std::string name, Factory factory);
    template <class T>
    static void Register(std::string name) {
        Register(std::move(name), [] { return std::make_unique<T>(); });
    }
    static void Unregister(std::string_view name);
    // The factory registered under a name (empty when none), so a caller can put it back later.
    static Factory GetFactory(std::string_view name);
    static bool IsRegistered(std::string_view name);
    // Null when no behaviour of that name is registered.
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name);
};

}  // namespace platform
