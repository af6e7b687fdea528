#pragma once
// The entry point of the game's own logic in the game scene. When enabled it loads the profile
// and the power-up catalogue, registers the scene's states and enters the first; from then on it
// ticks the state on top of its stack and switches between states by name.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "flow/AState.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace game {

class ConsumableDatabase;

class GameManager : public platform::Component {
public:
    // The manager last enabled; null before that or once it is destroyed.
    static GameManager* instance() { return s_Instance.get(); }

    // The scene's states; element 0 is entered first. The scene owns them.
    std::vector<platform::Ref<AState>> states;
    // The scene's power-up catalogue, loaded when the manager is enabled.
    platform::Ref<ConsumableDatabase> m_ConsumableDatabase;

    // The last element of the stack, or null when the stack is empty.
    AState* topState() const;
    // The registered state of that name, or null.
    AState* FindState(std::string_view stateName) const;

    // Replaces the top state by the named one: old Exit, new Enter, then the stack changes.
    void SwitchState(std::string_view newState);
    // Puts the named state on top of the current one.
    void PushState(std::string_view name);
    // Leaves the top state and returns to the one below.
    void PopState();

    // How many states are on the stack (tests and tools).
    std::size_t stackDepth() const { return m_StateStack.size(); }

    void OnApplicationQuit() override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    static inline platform::Ref<GameManager> s_Instance;

    std::vector<platform::Ref<AState>> m_StateStack;
    std::map<std::string, platform::Ref<AState>, std::less<>> m_StateDict;
};

}  // namespace game
