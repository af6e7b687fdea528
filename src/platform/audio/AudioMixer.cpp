#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {
namespace {
using nlohmann::json;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool OnlyKeys(const json& j, std::initializer_list<const char*> keys, const std::string& path, std::string& error) {
    for (const auto& [key, value] : j.items()) {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
            error = path + "." + key + ": unknown field";
            return false;
        }
    }
    return true;
}

bool StringField(const json& j, const char* key, const std::string& path, std::string& out, bool required,
                 std::string& error) {
    const auto it = j.find(key);
    if (it == j.end()) {
        if (required) error = path + "." + key + ": is required";
        return !required;
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
        error = path + "." + key + ": must be a non-empty string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}
}  // namespace

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : m_Name(std::move(name)), m_Parent(std::move(parent)) {
    m_Path = m_Parent ? m_Parent->path() + "/" + m_Name : m_Name;
}

float AudioMixerGroup::EffectiveGain() const {
    float g = gain();
    for (const AudioMixerGroup* p = m_Parent.get(); p; p = p->m_Parent.get()) g *= p->gain();
    return g;
}

float AudioMixer::DbToGain(float dB) {
    if (!(dB > kSilentDb)) return 0.0f;
    return std::pow(10.0f, std::min(dB, kMaxDb) / 20.0f);
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string_view text, std::string& error) {
    error.clear();
    const json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a valid JSON object";
        return nullptr;
    }
    if (!OnlyKeys(j, {"name", "about", "groups", "exposed", "defaultGroup"}, "mixer", error)) return nullptr;
    auto mixer = std::make_shared<AudioMixer>();
    if (!StringField(j, "name", "mixer", mixer->name, false, error)) return nullptr;

    const auto groups = j.find("groups");
    if (groups == j.end() || !groups->is_array() || groups->empty()) {
        error = "groups: must be a non-empty array";
        return nullptr;
    }
    for (std::size_t i = 0; i < groups->size(); ++i) {
        const json& g = (*groups)[i];
        const std::string path = "groups[" + std::to_string(i) + "]";
        if (!g.is_object()) {
            error = path + ": must be an object";
            return nullptr;
        }
        std::string groupName, parentName;
        if (!OnlyKeys(g, {"name", "parent"}, path, error) || !StringField(g, "name", path, groupName, true, error) ||
            !StringField(g, "parent", path, parentName, false, error))
            return nullptr;
        if (mixer->FindGroup(groupName)) {
            error = path + ".name: a group named " + groupName + " already exists";
            return nullptr;
        }
        AudioMixerGroupPtr parent;
        if (!parentName.empty()) {
            // Parents must come first, which also rules out cycles.
            parent = mixer->FindGroup(parentName);
            if (!parent) {
                error = path + ".parent: no earlier group named " + parentName;
                return nullptr;
            }
        }
        mixer->m_Groups.push_back(std::make_shared<AudioMixerGroup>(groupName, parent));
    }

    if (const auto exposed = j.find("exposed"); exposed != j.end()) {
        if (!exposed->is_array()) {
            error = "exposed: must be an array";
            return nullptr;
        }
        for (std::size_t i = 0; i < exposed->size(); ++i) {
            const json& p = (*exposed)[i];
            const std::string path = "exposed[" + std::to_string(i) + "]";
            if (!p.is_object()) {
                error = path + ": must be an object";
                return nullptr;
            }
            Parameter param;
            std::string groupName;
            if (!OnlyKeys(p, {"name", "group", "value"}, path, error) ||
                !StringField(p, "name", path, param.name, true, error) ||
                !StringField(p, "group", path, groupName, true, error))
                return nullptr;
            param.group = mixer->FindGroup(groupName);
            if (!param.group) {
                error = path + ".group: no group named " + groupName;
                return nullptr;
            }
            for (const Parameter& other : mixer->m_Parameters) {
                if (other.name == param.name) {
                    error = path + ".name: " + param.name + " is exposed twice";
                    return nullptr;
                }
                if (other.group == param.group) {
                    error = path + ".group: " + groupName + " already has a volume parameter";
                    return nullptr;
                }
            }
            if (const auto v = p.find("value"); v != p.end()) {
                if (!v->is_number() || v->get<double>() < kSilentDb || v->get<double>() > kMaxDb) {
                    error = path + ".value: must be a number of dB from -80 to 20";
                    return nullptr;
                }
                param.value = v->get<float>();
            }
            param.group->m_Gain.store(DbToGain(param.value));
            mixer->m_Parameters.push_back(std::move(param));
        }
    }

    std::string defaultName;
    if (!StringField(j, "defaultGroup", "mixer", defaultName, false, error)) return nullptr;
    if (!defaultName.empty()) {
        mixer->m_DefaultGroup = mixer->FindGroup(defaultName);
        if (!mixer->m_DefaultGroup) {
            error = "defaultGroup: no group named " + defaultName;
            return nullptr;
        }
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::FromFile(const std::filesystem::path& path, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!Files::ReadAll(path, bytes, &error, 1024 * 1024)) return nullptr;
    auto mixer = FromJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
    if (!mixer) {
        error = path.filename().string() + ": " + error;
        return nullptr;
    }
    if (mixer->name.empty()) mixer->name = path.stem().string();
    return mixer;
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
    if (std::isnan(dB)) {
        Log::Warning(Log::Format("Mixer parameter {0} can't be set to a value that is not a number", parameter));
        return false;
    }
    for (Parameter& p : m_Parameters) {
        if (p.name != parameter) continue;
        p.value = dB;
        p.group->m_Gain.store(DbToGain(dB), std::memory_order_relaxed);
        return true;
    }
    Log::Warning(Log::Format("Mixer {0} has no exposed parameter named {1}", name, parameter));
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const {
    for (const Parameter& p : m_Parameters) {
        if (p.name == parameter) {
            dB = p.value;
            return true;
        }
    }
    return false;
}

std::vector<AudioMixerGroupPtr> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroupPtr> out;
    const std::string needle = Lower(subPath);
    for (const auto& g : m_Groups)
        if (Lower(g->path()).find(needle) != std::string::npos) out.push_back(g);
    return out;
}

AudioMixerGroupPtr AudioMixer::FindGroup(std::string_view groupName) const {
    for (const auto& g : m_Groups)
        if (g->name() == groupName) return g;
    return nullptr;
}

}  // namespace platform
