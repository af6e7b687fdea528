#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Hash.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Content typos ("loops" for "loop") would otherwise be silently ignored, so every object is
// checked against the keys it may carry.
bool CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed, const std::string& where,
               std::string& error) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
            error = where + ": unknown field \"" + it.key() + "\"";
            return false;
        }
    }
    return true;
}

bool ReadString(const Json& o, const char* key, std::string& out, const std::string& where, std::string& error,
                bool required) {
    auto it = o.find(key);
    if (it == o.end()) {
        if (required) error = where + ": missing \"" + key + "\"";
        return !required;
    }
    if (!it->is_string()) {
        error = where + "." + key + ": expected a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadFloat(const Json& o, const char* key, float& out, const std::string& where, std::string& error) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_number()) {
        error = where + "." + key + ": expected a number";
        return false;
    }
    const double v = it->get<double>();
    if (!std::isfinite(v)) {
        error = where + "." + key + ": not a finite number";
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool ReadBool(const Json& o, const char* key, bool& out, const std::string& where, std::string& error) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_boolean()) {
        error = where + "." + key + ": expected true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ParseParameter(const Json& p, const std::string& where, AnimatorParameter& out, std::string& error) {
    if (!p.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    if (!CheckKeys(p, {"name", "type", "default"}, where, error)) return false;
    std::string type;
    if (!ReadString(p, "name", out.name, where, error, true) || !ReadString(p, "type", type, where, error, true))
        return false;
    if (out.name.empty()) {
        error = where + ".name: empty";
        return false;
    }
    out.nameHash = NameHash(out.name);
    auto def = p.find("default");
    if (type == "bool") {
        out.type = AnimatorParameterType::Bool;
        if (!ReadBool(p, "default", out.defaultBool, where, error)) return false;
    } else if (type == "trigger") {
        out.type = AnimatorParameterType::Trigger;
        if (def != p.end()) {
            error = where + ".default: a trigger has no default";
            return false;
        }
    } else if (type == "float") {
        out.type = AnimatorParameterType::Float;
        if (!ReadFloat(p, "default", out.defaultFloat, where, error)) return false;
    } else if (type == "int") {
        out.type = AnimatorParameterType::Int;
        if (def != p.end()) {
            if (!def->is_number_integer()) {
                error = where + ".default: expected a whole number";
                return false;
            }
            out.defaultInt = def->get<int>();
        }
    } else {
        error = where + ".type: \"" + type + "\" is not bool, trigger, float or int";
        return false;
    }
    return true;
}

bool ParseBehaviour(const Json& b, const std::string& where, StateBehaviourRef& out, std::string& error) {
    if (b.is_string()) {
        out.name = b.get<std::string>();
    } else if (b.is_object()) {
        if (!CheckKeys(b, {"name", "args"}, where, error)) return false;
        if (!ReadString(b, "name", out.name, where, error, true)) return false;
        if (auto args = b.find("args"); args != b.end()) {
            if (!args->is_object()) {
                error = where + ".args: expected an object";
                return false;
            }
            for (auto it = args->begin(); it != args->end(); ++it) {
                std::string value;
                if (it->is_string()) value = it->get<std::string>();
                else if (it->is_number_integer()) value = std::to_string(it->get<long long>());
                else if (it->is_number()) value = it->dump();
                else if (it->is_boolean()) value = it->get<bool>() ? "true" : "false";
                else {
                    error = where + ".args." + it.key() + ": expected text, a number or a bool";
                    return false;
                }
                out.args.emplace_back(it.key(), std::move(value));
            }
        }
    } else {
        error = where + ": expected a behaviour name or {\"name\", \"args\"}";
        return false;
    }
    if (out.name.empty()) {
        error = where + ": empty behaviour name";
        return false;
    }
    return true;
}

bool ParseState(const Json& s, const std::string& where, const AnimatorController& c, AnimatorState& out,
                std::string& error) {
    if (!s.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    if (!CheckKeys(s, {"name", "length", "loop", "speed", "speedParameter", "motion", "behaviours"}, where, error))
        return false;
    if (!ReadString(s, "name", out.name, where, error, true)) return false;
    if (out.name.empty()) {
        error = where + ".name: empty";
        return false;
    }
    out.nameHash = NameHash(out.name);
    out.fullPathHash = NameHash("Base Layer." + out.name);
    if (!ReadFloat(s, "length", out.length, where, error) || !ReadBool(s, "loop", out.loop, where, error) ||
        !ReadFloat(s, "speed", out.speed, where, error) || !ReadString(s, "motion", out.motion, where, error, false))
        return false;
    if (out.length < 0) {
        error = where + ".length: must not be negative";
        return false;
    }
    if (std::find(std::begin(kAnimatorMotions), std::end(kAnimatorMotions), out.motion) == std::end(kAnimatorMotions)) {
        error = where + ".motion: unknown motion \"" + out.motion + "\"";
        return false;
    }
    std::string speedParameter;
    if (!ReadString(s, "speedParameter", speedParameter, where, error, false)) return false;
    if (!speedParameter.empty()) {
        out.speedParameter = c.FindParameter(NameHash(speedParameter));
        if (out.speedParameter < 0 || c.parameters[static_cast<std::size_t>(out.speedParameter)].type !=
                                          AnimatorParameterType::Float) {
            error = where + ".speedParameter: \"" + speedParameter + "\" is not a float parameter";
            return false;
        }
    }
    if (auto bs = s.find("behaviours"); bs != s.end()) {
        if (!bs->is_array()) {
            error = where + ".behaviours: expected an array";
            return false;
        }
        for (std::size_t i = 0; i < bs->size(); ++i) {
            StateBehaviourRef ref;
            if (!ParseBehaviour((*bs)[i], where + ".behaviours[" + std::to_string(i) + "]", ref, error)) return false;
            out.behaviours.push_back(std::move(ref));
        }
    }
    return true;
}

bool ParseCondition(const Json& j, const std::string& where, const AnimatorController& c, AnimatorCondition& out,
                    std::string& error) {
    if (!j.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    if (!CheckKeys(j, {"parameter", "mode", "value"}, where, error)) return false;
    std::string name, mode;
    if (!ReadString(j, "parameter", name, where, error, true) || !ReadString(j, "mode", mode, where, error, false) ||
        !ReadFloat(j, "value", out.threshold, where, error))
        return false;
    out.parameter = c.FindParameter(NameHash(name));
    if (out.parameter < 0) {
        error = where + ".parameter: no parameter named \"" + name + "\"";
        return false;
    }
    const auto type = c.parameters[static_cast<std::size_t>(out.parameter)].type;
    if (mode.empty()) {
        if (type != AnimatorParameterType::Trigger) {
            error = where + ".mode: missing (only a trigger may leave it out)";
            return false;
        }
        mode = "trigger";
    }
    struct ModeName {
        std::string_view text;
        AnimatorConditionMode mode;
    };
    static constexpr ModeName kModes[] = {{"true", AnimatorConditionMode::If},
                                          {"false", AnimatorConditionMode::IfNot},
                                          {"greater", AnimatorConditionMode::Greater},
                                          {"less", AnimatorConditionMode::Less},
                                          {"equals", AnimatorConditionMode::Equals},
                                          {"notEqual", AnimatorConditionMode::NotEqual},
                                          {"trigger", AnimatorConditionMode::Trigger}};
    const auto* found = std::find_if(std::begin(kModes), std::end(kModes), [&](const ModeName& m) { return m.text == mode; });
    if (found == std::end(kModes)) {
        error = where + ".mode: unknown mode \"" + mode + "\"";
        return false;
    }
    out.mode = found->mode;
    bool fits = false;
    switch (type) {
        case AnimatorParameterType::Bool: fits = out.mode == AnimatorConditionMode::If || out.mode == AnimatorConditionMode::IfNot; break;
        case AnimatorParameterType::Trigger: fits = out.mode == AnimatorConditionMode::Trigger; break;
        case AnimatorParameterType::Float: fits = out.mode == AnimatorConditionMode::Greater || out.mode == AnimatorConditionMode::Less; break;
        case AnimatorParameterType::Int:
            fits = out.mode == AnimatorConditionMode::Greater || out.mode == AnimatorConditionMode::Less ||
                   out.mode == AnimatorConditionMode::Equals || out.mode == AnimatorConditionMode::NotEqual;
            break;
    }
    if (!fits) {
        error = where + ".mode: \"" + mode + "\" does not apply to parameter \"" + name + "\"";
        return false;
    }
    return true;
}

bool ParseTransition(const Json& t, const std::string& where, const AnimatorController& c, AnimatorTransition& out,
                     std::string& error) {
    if (!t.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    // "duration" is accepted for authoring comfort; transitions are instant.
    if (!CheckKeys(t, {"from", "to", "exitTime", "duration", "canTransitionToSelf", "conditions"}, where, error))
        return false;
    std::string from, to;
    if (!ReadString(t, "from", from, where, error, true) || !ReadString(t, "to", to, where, error, true)) return false;
    if (from == "any") {
        out.from = AnimatorTransition::kAnyState;
    } else {
        out.from = c.FindState(NameHash(from));
        if (out.from < 0) {
            error = where + ".from: no state named \"" + from + "\"";
            return false;
        }
    }
    out.to = c.FindState(NameHash(to));
    if (out.to < 0) {
        error = where + ".to: no state named \"" + to + "\"";
        return false;
    }
    float duration = 0;
    if (!ReadFloat(t, "duration", duration, where, error)) return false;
    if (t.contains("exitTime")) {
        out.hasExitTime = true;
        if (!ReadFloat(t, "exitTime", out.exitTime, where, error)) return false;
        if (out.exitTime < 0) {
            error = where + ".exitTime: must not be negative";
            return false;
        }
    }
    if (!ReadBool(t, "canTransitionToSelf", out.canTransitionToSelf, where, error)) return false;
    if (auto cs = t.find("conditions"); cs != t.end()) {
        if (!cs->is_array()) {
            error = where + ".conditions: expected an array";
            return false;
        }
        for (std::size_t i = 0; i < cs->size(); ++i) {
            AnimatorCondition cond;
            if (!ParseCondition((*cs)[i], where + ".conditions[" + std::to_string(i) + "]", c, cond, error)) return false;
            out.conditions.push_back(cond);
        }
    }
    // Such a transition would fire on every step and the graph could never rest.
    if (!out.hasExitTime && out.conditions.empty()) {
        error = where + ": needs an exit time or at least one condition";
        return false;
    }
    if (out.from == AnimatorTransition::kAnyState && out.conditions.empty()) {
        error = where + ": a transition from any state needs a condition";
        return false;
    }
    return true;
}

}  // namespace

int AnimatorController::FindParameter(std::uint32_t nameHash) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::uint32_t nameHash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash || states[i].fullPathHash == nameHash) return static_cast<int>(i);
    return -1;
}

bool AnimatorController::FromJson(std::string_view json, AnimatorController& out, std::string& error) {
    Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        error = "expected an object at the top";
        return false;
    }
    if (!CheckKeys(root, {"name", "parameters", "states", "defaultState", "transitions"}, "controller", error))
        return false;

    AnimatorController c;
    if (!ReadString(root, "name", c.name, "controller", error, false)) return false;

    if (auto ps = root.find("parameters"); ps != root.end()) {
        if (!ps->is_array()) {
            error = "parameters: expected an array";
            return false;
        }
        for (std::size_t i = 0; i < ps->size(); ++i) {
            AnimatorParameter p;
            const std::string where = "parameters[" + std::to_string(i) + "]";
            if (!ParseParameter((*ps)[i], where, p, error)) return false;
            if (c.FindParameter(p.nameHash) >= 0) {
                error = where + ".name: \"" + p.name + "\" is declared twice";
                return false;
            }
            c.parameters.push_back(std::move(p));
        }
    }

    auto ss = root.find("states");
    if (ss == root.end() || !ss->is_array() || ss->empty()) {
        error = "states: expected a non-empty array";
        return false;
    }
    for (std::size_t i = 0; i < ss->size(); ++i) {
        AnimatorState s;
        const std::string where = "states[" + std::to_string(i) + "]";
        if (!ParseState((*ss)[i], where, c, s, error)) return false;
        if (c.FindState(s.nameHash) >= 0) {
            error = where + ".name: \"" + s.name + "\" is declared twice";
            return false;
        }
        c.states.push_back(std::move(s));
    }

    std::string defaultState;
    if (!ReadString(root, "defaultState", defaultState, "controller", error, false)) return false;
    if (!defaultState.empty()) {
        c.defaultState = c.FindState(NameHash(defaultState));
        if (c.defaultState < 0) {
            error = "defaultState: no state named \"" + defaultState + "\"";
            return false;
        }
    }

    if (auto ts = root.find("transitions"); ts != root.end()) {
        if (!ts->is_array()) {
            error = "transitions: expected an array";
            return false;
        }
        for (std::size_t i = 0; i < ts->size(); ++i) {
            AnimatorTransition t;
            if (!ParseTransition((*ts)[i], "transitions[" + std::to_string(i) + "]", c, t, error)) return false;
            c.transitions.push_back(std::move(t));
        }
    }
    out = std::move(c);
    return true;
}

bool AnimatorController::FromFile(const std::filesystem::path& path, AnimatorController& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    std::string readError;
    if (!Files::ReadAll(path, bytes, &readError, 4u * 1024u * 1024u)) {
        error = path.string() + ": " + readError;
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!FromJson(text, out, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    if (out.name.empty()) out.name = path.stem().string();
    return true;
}

}  // namespace platform
