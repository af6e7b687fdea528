/*
 * Runs a private playback of a shared, read-only graph: parameter values, current state,
 * normalised clock and behaviour instances live here. Public calls first bind the current
 * controller through EnsureBound, which rebuilds all of that when the pointer has changed. Setters
 * and Play just record values or a request; Evaluate acts on them in order: pending Play or first
 * entry, then the clock, then transitions. Hooks run inside Evaluate and may rebind, so a
 * generation counter is compared after them before old indices are used again. Parameter indices
 * stored in the graph are used without a range check, so the graph must be valid when it arrives.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/StateMachineBehaviour.h"

namespace platform {
namespace {
// Slack in normalised time, so its length in seconds scales with the clip: for a 2 second clip it
// is 0.00002 seconds.
constexpr float kTimeEpsilon = 1e-5f;
std::string_view TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::OnEnable() { AnimationSystem::For(gameObject().scene()).Add(this); }
// Disabling leaves the state, clock and parameters alone, so a later enable resumes where the
// Animator stopped. No exit hooks run here.
void Animator::OnDisable() {
    if (auto* system = gameObject().scene().GetSystem<AnimationSystem>()) system->Remove(this);
}

// Ids are parameter hashes, plus 0 for a missing controller and 1 for a wrong layer. A missing
// parameter and a wrong type share one id, so whichever comes first is the one logged. Binding a
// controller clears the list.
void Animator::WarnOnce(std::uint32_t id, std::string_view text) {
    if (std::find(m_Warned.begin(), m_Warned.end(), id) != m_Warned.end()) return;
    m_Warned.push_back(id);
    Log::Warning(text);
}

void Animator::EnsureBound() {
    // Compares pointers, not contents: assigning another controller object rebinds even if its
    // graph is equal.
    if (controller == m_Bound) return;
    m_Bound = controller;
    // Tells running hooks and steps that the state and parameter indices they hold belong to an
    // earlier binding.
    ++m_BindGeneration;
    m_Values.clear();
    m_Behaviours.clear();
    m_Warned.clear();
    m_State = -1;
    m_Entered = false;
    m_Time = 0;
    // A Play queued for the old graph is dropped, since its index means nothing in the new one. A
    // Play made after the swap survives, because Play binds before it records its request.
    m_PendingState = -1;
    if (!m_Bound) return;

    m_Values.resize(m_Bound->parameters.size());
    for (std::size_t i = 0; i < m_Values.size(); ++i) {
        const AnimatorParameter& p = m_Bound->parameters[i];
        m_Values[i].f = p.defaultFloat;
        m_Values[i].i = p.defaultInt;
        // Triggers share the bool slot but start unset, whatever defaultBool says.
        m_Values[i].b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    }
    m_Behaviours.resize(m_Bound->states.size());
    for (std::size_t s = 0; s < m_Bound->states.size(); ++s) {
        const AnimatorState& state = m_Bound->states[s];
        for (const StateBehaviourRef& ref : state.behaviours) {
            // Behaviours are created per Animator, so their fields are not shared between objects
            // that use the same graph.
            auto behaviour = StateMachineBehaviour::Create(ref.name);
            if (!behaviour) {
                // A graph may name game behaviours a tool or test never registers; the state still plays.
                Log::Warning(Log::Format("Unknown state behaviour {0} on state {1} of {2}; skipped.", ref.name,
                                         state.name, m_Bound->name));
                // Skipped entries leave no gap, so positions in m_Behaviours[s] need not match
                // those in state.behaviours.
                continue;
            }
            behaviour->Configure(BehaviourArgs(ref.args));
            m_Behaviours[s].push_back(std::move(behaviour));
        }
    }
    // Keeps a hand-built graph in range: with 3 states, 7 becomes 2 and -1 becomes 0. Without
    // states m_State stays -1 and Evaluate does nothing. Enter hooks wait for the first Evaluate.
    if (!m_Bound->states.empty())
        m_State = std::clamp(m_Bound->defaultState, 0, static_cast<int>(m_Bound->states.size()) - 1);
}

// Shared gate of the typed setters and getters. It binds first, so a value set right after
// assigning a controller lands in the new graph's slots. On -1 setters do nothing and getters
// return false or zero.
int Animator::Param(std::uint32_t id, AnimatorParameterType type) {
    EnsureBound();
    if (!m_Bound) {
        WarnOnce(0, Log::Format("Animator on {0} has no controller.", gameObject().name));
        return -1;
    }
    const int index = m_Bound->FindParameter(id);
    if (index < 0) {
        WarnOnce(id, Log::Format("Animator on {0}: {1} has no parameter with hash {2}.", gameObject().name,
                                 m_Bound->name, id));
        return -1;
    }
    const AnimatorParameter& p = m_Bound->parameters[static_cast<std::size_t>(index)];
    if (p.type != type) {
        WarnOnce(id, Log::Format("Animator on {0}: parameter {1} is a {2}, not a {3}.", gameObject().name, p.name,
                                 TypeName(p.type), TypeName(type)));
        return -1;
    }
    return index;
}

void Animator::SetBool(std::uint32_t id, bool value) {
    if (int i = Param(id, AnimatorParameterType::Bool); i >= 0) m_Values[static_cast<std::size_t>(i)].b = value;
}
bool Animator::GetBool(std::uint32_t id) {
    const int i = Param(id, AnimatorParameterType::Bool);
    return i >= 0 && m_Values[static_cast<std::size_t>(i)].b;
}
void Animator::SetFloat(std::uint32_t id, float value) {
    if (int i = Param(id, AnimatorParameterType::Float); i >= 0) m_Values[static_cast<std::size_t>(i)].f = value;
}
float Animator::GetFloat(std::uint32_t id) {
    const int i = Param(id, AnimatorParameterType::Float);
    return i >= 0 ? m_Values[static_cast<std::size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(std::uint32_t id, int value) {
    if (int i = Param(id, AnimatorParameterType::Int); i >= 0) m_Values[static_cast<std::size_t>(i)].i = value;
}
int Animator::GetInteger(std::uint32_t id) {
    const int i = Param(id, AnimatorParameterType::Int);
    return i >= 0 ? m_Values[static_cast<std::size_t>(i)].i : 0;
}
void Animator::SetTrigger(std::uint32_t id) {
    if (int i = Param(id, AnimatorParameterType::Trigger); i >= 0) m_Values[static_cast<std::size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::uint32_t id) {
    if (int i = Param(id, AnimatorParameterType::Trigger); i >= 0) m_Values[static_cast<std::size_t>(i)].b = false;
}
bool Animator::IsTriggerSet(std::uint32_t id) {
    const int i = Param(id, AnimatorParameterType::Trigger);
    return i >= 0 && m_Values[static_cast<std::size_t>(i)].b;
}
// Asks without logging, so callers can probe for optional parameters before setting them.
bool Animator::HasParameter(std::uint32_t id) {
    EnsureBound();
    return m_Bound && m_Bound->FindParameter(id) >= 0;
}

void Animator::Play(std::uint32_t stateHash, int layer, float normalizedTime) {
    if (layer != 0) {
        WarnOnce(1, Log::Format("Animator on {0}: only layer 0 exists.", gameObject().name));
        return;
    }
    EnsureBound();
    if (!m_Bound) {
        WarnOnce(0, Log::Format("Animator on {0} has no controller.", gameObject().name));
        return;
    }
    const int state = m_Bound->FindState(stateHash);
    if (state < 0) {
        // Logged on each failing call, unlike the parameter warnings. A request queued earlier
        // stays in place.
        Log::Warning(Log::Format("Animator on {0}: {1} has no state with hash {2}.", gameObject().name, m_Bound->name,
                                 stateHash));
        return;
    }
    // One slot, so the last Play before a step wins. Naming the current state restarts it, with
    // its exit and enter hooks.
    m_PendingState = state;
    // Negative or non-finite times become 0, while 1.5 is kept and means halfway through the
    // second cycle of a looping clip.
    m_PendingTime = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
}

bool Animator::HasState(int layer, std::uint32_t stateHash) {
    EnsureBound();
    return layer == 0 && m_Bound && m_Bound->FindState(stateHash) >= 0;
}

AnimatorStateInfo Animator::InfoFor(int state, float normalizedTime) const {
    AnimatorStateInfo info;
    // Without a valid state the caller gets the default record, with zero hashes and length 0.
    if (!m_Bound || state < 0 || state >= static_cast<int>(m_Bound->states.size())) return info;
    const AnimatorState& s = m_Bound->states[static_cast<std::size_t>(state)];
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.length = s.length;
    info.normalizedTime = normalizedTime;
    info.speed = s.speed;
    info.speedMultiplier = s.speedParameter >= 0 ? m_Values[static_cast<std::size_t>(s.speedParameter)].f : 1.0f;
    info.loop = s.loop;
    return info;
}

// A queued Play does not show here until the next step has applied it. Before the first step this
// reports the default state at time 0.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    EnsureBound();
    if (layer != 0) return {};
    return InfoFor(m_State, m_Time);
}

// The pointer leads into the bound controller, so don't keep it past a change of controller.
const AnimatorState* Animator::currentState() {
    EnsureBound();
    if (!m_Bound || m_State < 0) return nullptr;
    return &m_Bound->states[static_cast<std::size_t>(m_State)];
}

void Animator::Rebind() {
    m_Bound.reset();
    EnsureBound();
}

void Animator::RunHooks(int state, bool enter) {
    const std::uint32_t generation = m_BindGeneration;
    // By index with a local owner: a hook may rebind the controller or add work for the next step.
    for (std::size_t i = 0;; ++i) {
        // Checked before each hook: after a rebind the remaining behaviours belong to another
        // graph, so the rest are skipped.
        if (generation != m_BindGeneration || state < 0 || static_cast<std::size_t>(state) >= m_Behaviours.size())
            return;
        const auto& list = m_Behaviours[static_cast<std::size_t>(state)];
        if (i >= list.size()) return;
        // The copy keeps the behaviour alive when its own hook rebinds and clears m_Behaviours.
        std::shared_ptr<StateMachineBehaviour> behaviour = list[i];
        const AnimatorStateInfo info = InfoFor(state, m_Time);
        if (enter) behaviour->OnStateEnter(*this, info);
        else behaviour->OnStateExit(*this, info);
    }
}

// Exit hooks run while m_State and m_Time still describe the old state; enter hooks see the new
// ones. If an exit hook rebinds, the target index is stale and the switch is abandoned.
void Animator::SwitchTo(int state, float normalizedTime) {
    const std::uint32_t generation = m_BindGeneration;
    // The old state says goodbye before the new one is entered, within the same step.
    if (m_Entered && m_State >= 0) RunHooks(m_State, false);
    if (generation != m_BindGeneration) return;
    m_State = state;
    m_Time = normalizedTime;
    m_Entered = true;
    RunHooks(m_State, true);
}

// Needs a bound graph and a valid m_State, which Evaluate checks beforehand. The exit time is read
// against the current state, for any-state transitions too. All conditions must hold, so an empty
// list passes.
bool Animator::ConditionsHold(const AnimatorTransition& t, float prevTime, float time) const {
    if (t.hasExitTime) {
        const AnimatorState& s = m_Bound->states[static_cast<std::size_t>(m_State)];
        // Frame times summed in floats land a hair short of round values; that must not cost a frame.
        const float e = t.exitTime - kTimeEpsilon;
        bool reached;
        if (!s.loop || t.exitTime >= 1) {
            // Stays true once passed, so a condition met later can still fire. With exitTime 1, a
            // clock at 0.999995 already counts.
            reached = time >= e;
        } else {
            // A looping state offers its exit point once per cycle, when the time passes it.
            reached = std::floor(time - e) > std::floor(prevTime - e) || (prevTime == 0 && t.exitTime == 0);
        }
        if (!reached) return false;
    }
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = m_Values[static_cast<std::size_t>(c.parameter)];
        const bool isFloat = m_Bound->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Float;
        // Used by Equals and NotEqual alone, where 2.5 becomes 3. Greater and Less compare ints
        // with the unrounded threshold, so 2 is greater than 1.5.
        const int whole = static_cast<int>(std::lround(c.threshold));
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
            case AnimatorConditionMode::Trigger: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = isFloat ? v.f > c.threshold : static_cast<float>(v.i) > c.threshold; break;
            case AnimatorConditionMode::Less: ok = isFloat ? v.f < c.threshold : static_cast<float>(v.i) < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = v.i == whole; break;
            case AnimatorConditionMode::NotEqual: ok = v.i != whole; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Evaluate(float dt) {
    EnsureBound();
    if (!m_Bound || m_State < 0) return;
    const std::uint32_t generation = m_BindGeneration;
    const std::shared_ptr<const AnimatorController> keepAlive = m_Bound;  // hooks may rebind

    if (m_PendingState >= 0) {
        const int state = m_PendingState;
        // Cleared before the hooks run, so a Play made by one of them is kept for the next step.
        m_PendingState = -1;
        SwitchTo(state, m_PendingTime);
    } else if (!m_Entered) {
        // First step on the bound default state. When a Play came first, the default state is left
        // without exit hooks, as it was never entered.
        m_Entered = true;
        RunHooks(m_State, true);
    }
    // After a rebind inside a hook the step ends here; the new graph starts with the next
    // Evaluate.
    if (generation != m_BindGeneration || !m_Bound || m_State < 0) return;

    const AnimatorState& s = m_Bound->states[static_cast<std::size_t>(m_State)];
    const float multiplier = s.speedParameter >= 0 ? m_Values[static_cast<std::size_t>(s.speedParameter)].f : 1.0f;
    const float prevTime = m_Time;
    if (s.length > 0) {
        // With dt 0.02, a state speed of 2, the other factors 1 and a length of 0.5, the clock
        // moves by 0.08. Negative speeds run it backwards, and it stops at 0.
        const float advance = dt * speed * s.speed * multiplier / s.length;
        // A speed parameter fed an infinity (a zero-length jump) must not poison the clock.
        if (std::isfinite(advance)) m_Time = std::max(0.0f, m_Time + advance);
    } else if (dt > 0) {
        m_Time = std::max(m_Time, 1.0f);  // a clip without length is over as soon as it starts
    }

    // Any-state transitions take precedence, then the current state's own, each in graph order;
    // at most one fires per step.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : m_Bound->transitions) {
            const bool any = t.from == AnimatorTransition::kAnyState;
            // Pass 0 takes any-state transitions, pass 1 those leaving the current state.
            if (pass == 0 ? !any : (any || t.from != m_State)) continue;
            // The skipped transition consumes no trigger: one set meanwhile stays set and can fire
            // once another state is current.
            if (any && t.to == m_State && !t.canTransitionToSelf) continue;
            if (!ConditionsHold(t, prevTime, m_Time)) continue;
            // Consumed before the switch, so a trigger set again by a hook survives for the next
            // step. Triggers tested by transitions that did not fire stay set.
            for (const AnimatorCondition& c : t.conditions)
                if (c.mode == AnimatorConditionMode::Trigger) m_Values[static_cast<std::size_t>(c.parameter)].b = false;
            // The new state starts at 0 and first advances in the next step; time beyond the exit
            // point is not carried over.
            SwitchTo(t.to, 0);
            return;
        }
    }
}

}  // namespace platform
