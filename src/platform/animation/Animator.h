#pragma once
// Drives one animation graph (layer 0) for its object: typed parameters addressed by name hash,
// the current state and its normalised time, transitions and the states' behaviours.
//
// Timing: every enabled Animator is evaluated once per frame by the AnimationSystem, in the
// scene's AfterRoutines phase (after Update and routines, before LateUpdate). A parameter or a
// trigger set during Update, a routine or a trigger contact therefore takes effect in the same
// frame's step. Play() is applied at the next step too, so enter and exit hooks always run inside
// the animation step and never in the middle of the caller's code.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Hash.h"
#include "platform/animation/AnimatorController.h"

namespace platform {

class StateMachineBehaviour;

struct AnimatorStateInfo {
    std::uint32_t shortNameHash = 0;  // also what Play() takes
    std::uint32_t fullPathHash = 0;   // "Base Layer." + name
    float length = 0;                 // seconds of the state's clip at speed 1
    float normalizedTime = 0;         // 0 at entry, 1 after one clip length (keeps growing)
    float speed = 1;                  // the state's own speed
    float speedMultiplier = 1;        // its speed parameter's value, 1 without one
    bool loop = false;

    bool IsName(std::string_view name) const {
        const std::uint32_t h = NameHash(name);
        return h == shortNameHash || h == fullPathHash;
    }
};

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    // Set by content or code; the Animator binds a new controller the next time it is used
    // (parameters to their defaults, the default state, fresh behaviours).
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;
    bool unscaledTime = false;  // keep animating while the game is paused (menus)

    static constexpr std::uint32_t StringToHash(std::string_view name) { return NameHash(name); }

    void SetBool(std::uint32_t id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(NameHash(name), value); }
    bool GetBool(std::uint32_t id);
    bool GetBool(std::string_view name) { return GetBool(NameHash(name)); }
    void SetFloat(std::uint32_t id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(NameHash(name), value); }
    float GetFloat(std::uint32_t id);
    float GetFloat(std::string_view name) { return GetFloat(NameHash(name)); }
    void SetInteger(std::uint32_t id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(NameHash(name), value); }
    int GetInteger(std::uint32_t id);
    int GetInteger(std::string_view name) { return GetInteger(NameHash(name)); }
    // A trigger stays set until a transition that tests it fires (which consumes it) or it is reset.
    void SetTrigger(std::uint32_t id);
    void SetTrigger(std::string_view name) { SetTrigger(NameHash(name)); }
    void ResetTrigger(std::uint32_t id);
    void ResetTrigger(std::string_view name) { ResetTrigger(NameHash(name)); }
    bool IsTriggerSet(std::uint32_t id);
    bool HasParameter(std::uint32_t id);

    // Moves to the state at the next animation step; an unknown state is logged and ignored.
    void Play(std::uint32_t stateHash, int layer = 0, float normalizedTime = 0);
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0) {
        Play(NameHash(stateName), layer, normalizedTime);
    }
    bool HasState(int layer, std::uint32_t stateHash);

    // Layer 0 only; other layers give an empty record.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0);
    // The state playing now (for the renderer's procedural motion); null without a controller.
    const AnimatorState* currentState();

    // Back to the controller's defaults: parameters, triggers cleared, the default state.
    void Rebind();

    // The first behaviour of type T on any state (to hand it references), or null.
    template <class T>
    T* GetBehaviour() {
        EnsureBound();
        for (auto& perState : m_Behaviours)
            for (auto& b : perState)
                if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }

    // One animation step; called by the AnimationSystem (tests may call it directly).
    void Evaluate(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };

    void EnsureBound();
    // The parameter's index when it exists with that type; logs once per parameter otherwise.
    int Param(std::uint32_t id, AnimatorParameterType type);
    bool ConditionsHold(const AnimatorTransition& t, float prevTime, float time) const;
    void SwitchTo(int state, float normalizedTime);
    void RunHooks(int state, bool enter);
    AnimatorStateInfo InfoFor(int state, float normalizedTime) const;
    void WarnOnce(std::uint32_t id, std::string_view text);

    std::shared_ptr<const AnimatorController> m_Bound;
    std::vector<Value> m_Values;
    std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> m_Behaviours;  // per state
    std::vector<std::uint32_t> m_Warned;
    int m_State = -1;
    bool m_Entered = false;  // the current state's enter hooks have run
    float m_Time = 0;        // normalised
    int m_PendingState = -1;
    float m_PendingTime = 0;
    std::uint32_t m_BindGeneration = 0;
};

}  // namespace platform
