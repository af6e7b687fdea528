/*
 * Turns JSON text into a validated graph in which names have become indices, so an Animator can
 * use them without further lookups. FromJson works in dependency order: parameters first, then
 * states, which may name a speed parameter, then the default state and the transitions, which
 * refer to both. The parse helpers read through JsonFields and return false once an error is
 * recorded, which stops the whole load. The graph grows in a local object and is moved to the
 * caller after the last check.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <iterator>

#include "platform/Files.h"
#include "platform/Hash.h"
#include "platform/content/JsonRead.h"

namespace platform {
namespace {

// An exact, case-sensitive match. The default "none" is in the list, so a state that leaves motion
// out passes.
bool IsMotion(const std::string& motion) {
    return std::find(std::begin(kAnimatorMotions), std::end(kAnimatorMotions), motion) != std::end(kAnimatorMotions);
}

bool ParseParameter(const Json& p, const std::string& where, AnimatorParameter& out, ContentError& error) {
    JsonFields f(p, where, error);
    if (!p.is_object()) return f.FailHere(ExpectedFound("an object", p));
    std::string type;
    if (!f.NonEmptyString("name", out.name, JsonFields::Required) || !f.String("type", type, JsonFields::Required))
        return false;
    out.nameHash = NameHash(out.name);
    // The reader for "default" depends on the type and runs after the unknown-field check, so the
    // field has to be allowed by name first.
    f.Allow({"default"});
    if (!f.NoUnknown()) return false;
    if (type == "bool") {
        out.type = AnimatorParameterType::Bool;
        return f.Bool("default", out.defaultBool);
    }
    if (type == "trigger") {
        out.type = AnimatorParameterType::Trigger;
        // A trigger is a momentary request, so a default is rejected rather than ignored.
        return !f.Has("default") || f.Fail("default", "a trigger has no default");
    }
    if (type == "float") {
        out.type = AnimatorParameterType::Float;
        return f.Float("default", out.defaultFloat);
    }
    if (type == "int") {
        out.type = AnimatorParameterType::Int;
        return f.Int("default", out.defaultInt);
    }
    return f.Fail("type", "expected bool, trigger, float or int, found \"" + type + "\"");
}

// Takes a bare name, which means no arguments, or an object with a name and optional args. Whether
// the name is registered is not checked here; the Animator finds out when it binds.
bool ParseBehaviour(const Json& b, const std::string& where, StateBehaviourRef& out, ContentError& error) {
    JsonFields f(b, where, error);
    if (b.is_string()) {
        out.name = b.get<std::string>();
        return !out.name.empty() || f.FailHere("expected a behaviour name, found an empty string");
    }
    if (!b.is_object()) return f.FailHere(ExpectedFound("a behaviour name or {\"name\", \"args\"}", b));
    const Json* args = f.Object("args");
    if (f.failed() || !f.NonEmptyString("name", out.name, JsonFields::Required) || !f.NoUnknown()) return false;
    // Past the failed() check, null means that args was left out.
    if (!args) return true;
    // Flattens the arguments to text pairs: true becomes "true" and 3 becomes "3". Null, arrays
    // and nested objects are refused, and the error is reported against args so that it names the
    // argument.
    for (auto it = args->begin(); it != args->end(); ++it) {
        // Behaviours read their arguments as text; numbers keep the digits content wrote.
        if (it->is_string()) out.args.emplace_back(it.key(), it->get<std::string>());
        else if (it->is_number() || it->is_boolean()) out.args.emplace_back(it.key(), it->dump());
        else
            return JsonFields(*args, f.Field("args"), error)
                .Fail(it.key(), ExpectedFound("text, a number or a bool", *it));
    }
    return true;
}

// Expects c to hold all parameters already, since the speed parameter is resolved here. Negative
// speeds are accepted; the Animator runs such a state backwards and stops at time 0.
bool ParseState(const Json& s, const std::string& where, const AnimatorController& c, AnimatorState& out,
                ContentError& error) {
    JsonFields f(s, where, error);
    if (!s.is_object()) return f.FailHere(ExpectedFound("an object", s));
    std::string speedParameter;
    const Json* behaviours = f.Array("behaviours");
    if (f.failed() || !f.NonEmptyString("name", out.name, JsonFields::Required) || !f.Float("length", out.length) ||
        !f.Bool("loop", out.loop) || !f.Float("speed", out.speed) || !f.String("motion", out.motion) ||
        !f.String("speedParameter", speedParameter) || !f.NoUnknown())
        return false;
    out.nameHash = NameHash(out.name);
    // Lets lookups accept the path form as well: a state "Run" is also found as "Base Layer.Run".
    out.fullPathHash = NameHash("Base Layer." + out.name);
    // Zero is allowed: the Animator then moves the clock to 1 at the first step with a positive
    // dt.
    if (out.length < 0) return f.Fail("length", "expected a length of 0 or more, found " + FormatNumber(out.length));
    if (!IsMotion(out.motion)) return f.Fail("motion", "unknown motion \"" + out.motion + "\"");
    // Left out, the index stays -1, which the Animator reads as a multiplier of 1.
    if (!speedParameter.empty()) {
        out.speedParameter = c.FindParameter(NameHash(speedParameter));
        // The test for -1 must come first, as it guards the array access after it. The type
        // matters because the Animator reads the float slot of this parameter.
        if (out.speedParameter < 0 || c.parameters[static_cast<std::size_t>(out.speedParameter)].type !=
                                          AnimatorParameterType::Float)
            return f.Fail("speedParameter", "\"" + speedParameter + "\" is not a float parameter");
    }
    if (!behaviours) return true;
    for (std::size_t i = 0; i < behaviours->size(); ++i) {
        StateBehaviourRef ref;
        if (!ParseBehaviour((*behaviours)[i], IndexField(f.Field("behaviours"), i), ref, error)) return false;
        out.behaviours.push_back(std::move(ref));
    }
    return true;
}

struct ModeName {
    std::string_view text;
    AnimatorConditionMode mode;
};
// Spellings accepted in content, matched exactly. "trigger" is also what a condition without a
// mode is given.
constexpr ModeName kModes[] = {{"true", AnimatorConditionMode::If},
                               {"false", AnimatorConditionMode::IfNot},
                               {"greater", AnimatorConditionMode::Greater},
                               {"less", AnimatorConditionMode::Less},
                               {"equals", AnimatorConditionMode::Equals},
                               {"notEqual", AnimatorConditionMode::NotEqual},
                               {"trigger", AnimatorConditionMode::Trigger}};

// Keeps a mode from reading a slot its parameter never fills: If, IfNot and Trigger read the bool,
// Equals and NotEqual the int. Floats get no equality test for that reason.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
    using M = AnimatorConditionMode;
    switch (type) {
        case AnimatorParameterType::Bool: return mode == M::If || mode == M::IfNot;
        case AnimatorParameterType::Trigger: return mode == M::Trigger;
        case AnimatorParameterType::Float: return mode == M::Greater || mode == M::Less;
        case AnimatorParameterType::Int:
            return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
    }
    return false;
}

// Stores the parameter as an index into c.parameters, so parameters must not be reordered
// afterwards. Without a value the threshold stays 0, so "greater" alone means above zero.
bool ParseCondition(const Json& j, const std::string& where, const AnimatorController& c, AnimatorCondition& out,
                    ContentError& error) {
    JsonFields f(j, where, error);
    if (!j.is_object()) return f.FailHere(ExpectedFound("an object", j));
    std::string name, mode;
    if (!f.String("parameter", name, JsonFields::Required) || !f.String("mode", mode) ||
        !f.Float("value", out.threshold) || !f.NoUnknown())
        return false;
    out.parameter = c.FindParameter(NameHash(name));
    if (out.parameter < 0) return f.Fail("parameter", "no parameter named \"" + name + "\"");
    const auto type = c.parameters[static_cast<std::size_t>(out.parameter)].type;
    if (mode.empty()) {
        // A trigger has just one fitting mode, so leaving it out is unambiguous. For other types a
        // guess could change the meaning of the graph.
        if (type != AnimatorParameterType::Trigger) return f.Fail("mode", "missing (only a trigger may leave it out)");
        mode = "trigger";
    }
    const auto* found = std::find_if(std::begin(kModes), std::end(kModes), [&](const ModeName& m) { return m.text == mode; });
    if (found == std::end(kModes)) return f.Fail("mode", "unknown mode \"" + mode + "\"");
    out.mode = found->mode;
    // Both names are known by now, so this catches wrong pairs such as "equals" on a float.
    if (!ModeFits(type, out.mode))
        return f.Fail("mode", "\"" + mode + "\" does not apply to parameter \"" + name + "\"");
    return true;
}

// Needs the complete state list, because a transition may point to a state declared later than its
// source.
bool ParseTransition(const Json& t, const std::string& where, const AnimatorController& c, AnimatorTransition& out,
                     ContentError& error) {
    JsonFields f(t, where, error);
    if (!t.is_object()) return f.FailHere(ExpectedFound("an object", t));
    std::string from, to;
    float duration = 0;  // accepted for authoring comfort; transitions are instant
    const Json* conditions = f.Array("conditions");
    if (f.failed() || !f.String("from", from, JsonFields::Required) || !f.String("to", to, JsonFields::Required) ||
        !f.Float("duration", duration) || !f.Float("exitTime", out.exitTime) ||
        !f.Bool("canTransitionToSelf", out.canTransitionToSelf) || !f.NoUnknown())
        return false;
    // The word "any" is tested before state names. A state that is itself called "any" can still
    // be a source as "Base Layer.any".
    out.from = from == "any" ? AnimatorTransition::kAnyState : c.FindState(NameHash(from));
    // A failed lookup and kAnyState are both -1, so the text has to tell them apart. Otherwise a
    // misspelt source would turn into an any-state transition.
    if (from != "any" && out.from < 0) return f.Fail("from", "no state named \"" + from + "\"");
    out.to = c.FindState(NameHash(to));
    if (out.to < 0) return f.Fail("to", "no state named \"" + to + "\"");
    // Presence decides, not the value: an exitTime of 0 is a real exit time, while leaving it out
    // makes the transition depend on its conditions alone.
    out.hasExitTime = f.Has("exitTime");
    if (out.exitTime < 0)
        return f.Fail("exitTime", "expected a time of 0 or more, found " + FormatNumber(out.exitTime));
    for (std::size_t i = 0; conditions && i < conditions->size(); ++i) {
        AnimatorCondition cond;
        if (!ParseCondition((*conditions)[i], IndexField(f.Field("conditions"), i), c, cond, error)) return false;
        out.conditions.push_back(cond);
    }
    // Such a transition would fire on every step and the graph could never rest.
    if (!out.hasExitTime && out.conditions.empty()) return f.FailHere("needs an exit time or at least one condition");
    // An exit time alone is not enough here, since it would apply to whichever state is playing
    // and keep pulling the graph to the target.
    if (out.from == AnimatorTransition::kAnyState && out.conditions.empty())
        return f.FailHere("a transition from any state needs a condition");
    return true;
}

}  // namespace

// A linear search that returns the first match, or -1. Loaded graphs have no two parameters with
// equal hashes, so the first match is the right one.
int AnimatorController::FindParameter(std::uint32_t nameHash) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Accepts the hash of the short name or of the full path, so Play, HasState and the references in
// content can use either form.
int AnimatorController::FindState(std::uint32_t nameHash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash || states[i].fullPathHash == nameHash) return static_cast<int>(i);
    return -1;
}

bool AnimatorController::FromJson(std::string_view json, AnimatorController& out, ContentError& error) {
    Json root;
    if (!ParseContentJson(json, root, error) || !ExpectJsonObject(root, error)) return false;
    JsonFields f(root, "", error);
    // Built apart from out, so an error halfway through leaves the caller's graph as it was.
    AnimatorController c;
    std::string defaultState;
    const Json* parameters = f.Array("parameters");
    const Json* states = f.Array("states", JsonFields::Required);
    const Json* transitions = f.Array("transitions");
    // The arrays were fetched above, so failed() covers a missing states array, and states can be
    // dereferenced from here on.
    if (f.failed() || !f.String("name", c.name) || !f.String("defaultState", defaultState) || !f.NoUnknown())
        return false;
    // Keeps the fallback default index 0 valid.
    if (states->empty()) return f.Fail("states", "expected a non-empty array, found an empty one");

    for (std::size_t i = 0; parameters && i < parameters->size(); ++i) {
        AnimatorParameter p;
        const std::string where = IndexField("parameters", i);
        if (!ParseParameter((*parameters)[i], where, p, error)) return false;
        // Compares hashes, not text, because later lookups see nothing else. Two different names
        // with the same hash are refused too, as the second could never be found.
        if (c.FindParameter(p.nameHash) >= 0)
            return JsonFields((*parameters)[i], where, error).Fail("name", "\"" + p.name + "\" is declared twice");
        c.parameters.push_back(std::move(p));
    }
    for (std::size_t i = 0; i < states->size(); ++i) {
        AnimatorState s;
        const std::string where = IndexField("states", i);
        if (!ParseState((*states)[i], where, c, s, error)) return false;
        // The new state is not in c yet, so a match is an earlier one, by its short or its full
        // path hash.
        if (c.FindState(s.nameHash) >= 0)
            return JsonFields((*states)[i], where, error).Fail("name", "\"" + s.name + "\" is declared twice");
        c.states.push_back(std::move(s));
    }
    // Without a name the index stays 0, so the first declared state is the default.
    if (!defaultState.empty()) {
        c.defaultState = c.FindState(NameHash(defaultState));
        if (c.defaultState < 0) return f.Fail("defaultState", "no state named \"" + defaultState + "\"");
    }
    for (std::size_t i = 0; transitions && i < transitions->size(); ++i) {
        AnimatorTransition t;
        if (!ParseTransition((*transitions)[i], IndexField("transitions", i), c, t, error)) return false;
        c.transitions.push_back(std::move(t));
    }
    out = std::move(c);
    return true;
}

// On failure out keeps its old contents, including its name.
bool AnimatorController::FromFile(const std::filesystem::path& path, AnimatorController& out, ContentError& error) {
    error = {path.string(), "", ""};
    std::vector<std::uint8_t> bytes;
    // The limit is 4 MiB, or 4194304 bytes. A read failure puts its text straight into
    // error.message.
    if (!Files::ReadAll(path, bytes, &error.message, 4u * 1024u * 1024u)) return false;
    // A view over bytes without a copy, so bytes must outlive the parse.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!FromJson(text, out, error)) return false;
    // A name given in the JSON wins. Otherwise "door.json" gives "door", which the Animator's
    // warnings then show.
    if (out.name.empty()) out.name = path.stem().string();
    return true;
}

}  // namespace platform
