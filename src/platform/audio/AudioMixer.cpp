/*
 * Turns a JSON description into a tree of volume groups and converts decibel settings into the
 * linear gains that mixing multiplies together. Loading runs in a fixed order, groups, then
 * exposed parameters, then the default group, because each later stage looks groups up by name.
 * Afterwards SetFloat finds a parameter and stores a new gain in its group, and EffectiveGain
 * combines that gain with those of the ancestors. The per-group atomic gain is the state that both
 * sides share.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/content/JsonRead.h"

namespace platform {
namespace {
// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values other than EOF, which a signed char can hold.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : m_Name(std::move(name)), m_Parent(std::move(parent)) {
    // Reads the members, since both constructor parameters have already been moved from.
    m_Path = m_Parent ? m_Parent->path() + "/" + m_Name : m_Name;
}

float AudioMixerGroup::EffectiveGain() const {
    float g = gain();
    // Raw pointers suffice for the walk because each group owns a reference to its parent. A group
    // at 0.5 under a parent at 0.5 yields 0.25, and one silent ancestor silences everything below
    // it.
    for (const AudioMixerGroup* p = m_Parent.get(); p; p = p->m_Parent.get()) g *= p->gain();
    return g;
}

float AudioMixer::DbToGain(float dB) {
    // Written as a negation so that NaN also ends up silent. Exactly -80 dB gives 0, not the
    // 0.0001 the formula would return.
    if (!(dB > kSilentDb)) return 0.0f;
    // Every 20 dB is a factor of ten: -20 gives 0.1, 0 gives 1, and anything above 20 is held at
    // 10.
    return std::pow(10.0f, std::min(dB, kMaxDb) / 20.0f);
}

// The mixer file, one part at a time; a friend so it can fill in what the mixer keeps to itself.
struct AudioMixerReader {
    static bool ReadGroup(AudioMixer& mixer, const Json& g, const std::string& path, ContentError& error) {
        JsonFields f(g, path, error);
        if (!g.is_object()) return f.FailHere(ExpectedFound("an object", g));
        std::string groupName, parentName;
        if (!f.NonEmptyString("name", groupName, JsonFields::Required) || !f.NonEmptyString("parent", parentName) ||
            !f.NoUnknown())
            return false;
        // Names must be unique because FindGroup returns the first match, which would leave a
        // second group unreachable by name. The comparison is case-sensitive.
        if (mixer.FindGroup(groupName)) return f.Fail("name", "a group named " + groupName + " already exists");
        AudioMixerGroupPtr parent;
        if (!parentName.empty()) {
            // Parents must come first, which also rules out cycles.
            parent = mixer.FindGroup(parentName);
            if (!parent) return f.Fail("parent", "no earlier group named " + parentName);
        }
        mixer.m_Groups.push_back(std::make_shared<AudioMixerGroup>(groupName, parent));
        return true;
    }

    static bool ReadParameter(AudioMixer& mixer, const Json& p, const std::string& path, ContentError& error) {
        JsonFields f(p, path, error);
        if (!p.is_object()) return f.FailHere(ExpectedFound("an object", p));
        AudioMixer::Parameter param;
        std::string groupName;
        if (!f.NonEmptyString("name", param.name, JsonFields::Required) ||
            !f.NonEmptyString("group", groupName, JsonFields::Required) ||
            !f.Float("value", param.value, AudioMixer::kSilentDb, AudioMixer::kMaxDb) || !f.NoUnknown())
            return false;
        param.group = mixer.FindGroup(groupName);
        if (!param.group) return f.Fail("group", "no group named " + groupName);
        // One parameter per group: two would overwrite the same gain, and GetFloat on the earlier
        // one would report a level no longer in effect.
        for (const AudioMixer::Parameter& other : mixer.m_Parameters) {
            if (other.name == param.name) return f.Fail("name", param.name + " is exposed twice");
            if (other.group == param.group) return f.Fail("group", groupName + " already has a volume parameter");
        }
        // Must precede the push_back, which moves the group pointer out of param.
        param.group->m_Gain.store(AudioMixer::DbToGain(param.value));
        mixer.m_Parameters.push_back(std::move(param));
        return true;
    }
};

std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string_view text, ContentError& error) {
    Json j;
    if (!ParseContentJson(text, j, error) || !ExpectJsonObject(j, error)) return nullptr;
    auto mixer = std::make_shared<AudioMixer>();
    JsonFields f(j, "", error);
    f.Allow({"about"});
    const Json* groups = f.Array("groups", JsonFields::Required);
    const Json* exposed = f.Array("exposed");
    std::string defaultName;
    // failed() is tested first so that groups is not dereferenced below after a failed read.
    if (f.failed() || !f.NonEmptyString("name", mixer->name) || !f.NonEmptyString("defaultGroup", defaultName) ||
        !f.NoUnknown())
        return nullptr;
    if (groups->empty()) {
        f.Fail("groups", "expected a non-empty array, found an empty one");
        return nullptr;
    }
    for (std::size_t i = 0; i < groups->size(); ++i)
        if (!AudioMixerReader::ReadGroup(*mixer, (*groups)[i], IndexField("groups", i), error)) return nullptr;
    // The exposed array is optional, so its pointer may be null here.
    for (std::size_t i = 0; exposed && i < exposed->size(); ++i)
        if (!AudioMixerReader::ReadParameter(*mixer, (*exposed)[i], IndexField("exposed", i), error)) return nullptr;
    if (!defaultName.empty()) {
        mixer->m_DefaultGroup = mixer->FindGroup(defaultName);
        if (!mixer->m_DefaultGroup) {
            f.Fail("defaultGroup", "no group named " + defaultName);
            return nullptr;
        }
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::FromFile(const std::filesystem::path& path, ContentError& error) {
    // Set before reading so that failures carry the file's path.
    error = {path.string(), "", ""};
    std::vector<std::uint8_t> bytes;
    if (!Files::ReadAll(path, bytes, &error.message, 1024 * 1024)) return nullptr;
    auto mixer = FromJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
    if (!mixer) return nullptr;
    if (mixer->name.empty()) mixer->name = path.stem().string();
    return mixer;
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
    // Refused before the lookup, as a stored NaN would silence the group and be handed back by
    // GetFloat.
    if (std::isnan(dB)) {
        Log::Warning(Log::Format("Mixer parameter {0} can't be set to a value that is not a number", parameter));
        return false;
    }
    for (Parameter& p : m_Parameters) {
        if (p.name != parameter) continue;
        // Kept unclamped: setting 30 reads back as 30, while the gain stops at 10.
        p.value = dB;
        // Relaxed order is enough because the gain stands alone and no other data is published
        // with it.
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
    // dB keeps the caller's value when the name is unknown.
    return false;
}

std::vector<AudioMixerGroupPtr> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroupPtr> out;
    // Matching covers the whole path, so "music" finds Master/Music and also any group below it.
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
