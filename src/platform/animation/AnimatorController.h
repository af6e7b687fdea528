#pragma once
// An animation graph as content describes it: typed parameters with defaults, states (a clip's
// length, looping, speed, the procedural motion the renderer draws, the behaviours to attach) and
// the transitions between them. Immutable once loaded and shared by every Animator that uses it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/content/Content.h"

namespace platform {

enum class AnimatorParameterType : std::uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    std::uint32_t nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEqual, Trigger };

struct AnimatorCondition {
    int parameter = -1;  // index into AnimatorController::parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;  // compared with floats; rounded for ints
};

// A behaviour attached to a state, by registered name, with its arguments as text.
struct StateBehaviourRef {
    std::string name;
    std::vector<std::pair<std::string, std::string>> args;
};

struct AnimatorState {
    std::string name;
    std::uint32_t nameHash = 0;      // hash of the short name; what Play() takes
    std::uint32_t fullPathHash = 0;  // hash of "Base Layer." + name
    float length = 1;                // seconds of the clip at speed 1
    bool loop = false;
    float speed = 1;
    int speedParameter = -1;  // a float parameter that multiplies the speed, or -1
    // How the renderer moves the model while the state plays (see kAnimatorMotions).
    std::string motion = "none";
    std::vector<StateBehaviourRef> behaviours;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // state index, or kAnyState
    int to = 0;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state
    bool canTransitionToSelf = false;  // any-state transitions only
    std::vector<AnimatorCondition> conditions;
};

// The procedural motions the renderer knows; content naming another is an error.
inline constexpr std::string_view kAnimatorMotions[] = {"none",  "idle",    "roll",   "spin", "squash",
                                                        "flatten", "wobble", "shake", "open", "recoil"};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // evaluated in this order
    int defaultState = 0;

    int FindParameter(std::uint32_t nameHash) const;
    int FindState(std::uint32_t nameHash) const;  // short name or full path hash

    // Parses and validates a graph:
    //   {"name", "defaultState",
    //    "parameters": [{"name", "type": "bool|float|int|trigger", "default"}],
    //    "states": [{"name", "length", "loop", "speed", "speedParameter", "motion",
    //                "behaviours": ["Name" or {"name", "args": {...}}]}],
    //    "transitions": [{"from": "State" or "any", "to", "exitTime", "duration" (ignored: instant),
    //                     "canTransitionToSelf", "conditions": [{"parameter", "mode", "value"}]}]}
    // Modes: true/false (bool), greater/less (float, int), equals/notEqual (int), trigger (may be
    // left out for a trigger). Unknown fields are errors, so typos in content cannot hide.
    // On failure `out` is untouched and `error` names the field.
    static bool FromJson(std::string_view json, AnimatorController& out, ContentError& error);
    // Reads a graph file; the controller's name defaults to the file's stem.
    static bool FromFile(const std::filesystem::path& path, AnimatorController& out, ContentError& error);
};

}  // namespace platform
