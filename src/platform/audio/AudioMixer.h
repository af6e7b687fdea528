#pragma once
// The game's mixer: a small tree of groups (Master with Music and SFX below it) and named volume
// parameters in decibels that each drive one group. Sources route to a group; a group's loudness is
// its own volume times its parents'.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Content.h"

namespace platform {

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent);

    const std::string& name() const { return m_Name; }
    // "Master/SFX": the group's name below its ancestors'.
    const std::string& path() const { return m_Path; }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return m_Parent; }

    // Linear gain of this group alone, and through all its ancestors. Safe to read from the mixing
    // thread while the main thread changes volumes.
    float gain() const { return m_Gain.load(std::memory_order_relaxed); }
    float EffectiveGain() const;

private:
    friend class AudioMixer;
    friend struct AudioMixerReader;
    std::string m_Name;
    std::string m_Path;
    std::shared_ptr<AudioMixerGroup> m_Parent;
    std::atomic<float> m_Gain{1.0f};
};

using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

class AudioMixer {
public:
    // At or below this a group is silent; the settings sliders bottom out here too.
    static constexpr float kSilentDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;

    std::string name;

    // Builds a mixer from JSON: {"groups":[{"name":"Master"},{"name":"Music","parent":"Master"}],
    // "exposed":[{"name":"MusicVolume","group":"Music","value":0}], "defaultGroup":"SFX"}.
    // Null on failure, with `error` naming the field (and, from a file, the file).
    static std::shared_ptr<AudioMixer> FromJson(std::string_view json, ContentError& error);
    static std::shared_ptr<AudioMixer> FromFile(const std::filesystem::path& path, ContentError& error);

    // Sets an exposed parameter in dB. Unknown names and values that are not numbers are refused
    // (false) and leave everything as it was.
    bool SetFloat(std::string_view parameter, float dB);
    // Reads back exactly the value last set (or the mixer's default); false for an unknown name.
    bool GetFloat(std::string_view parameter, float& dB) const;

    // Groups whose path contains `subPath` (case-insensitive), in declaration order; an empty
    // subPath matches every group.
    std::vector<AudioMixerGroupPtr> FindMatchingGroups(std::string_view subPath) const;
    // The group with exactly this name, or null.
    AudioMixerGroupPtr FindGroup(std::string_view groupName) const;
    const std::vector<AudioMixerGroupPtr>& groups() const { return m_Groups; }
    // Where sources that name no group of their own are heard (may be null).
    const AudioMixerGroupPtr& defaultGroup() const { return m_DefaultGroup; }

    static float DbToGain(float dB);

private:
    struct Parameter {
        std::string name;
        AudioMixerGroupPtr group;
        float value = 0;
    };
    friend struct AudioMixerReader;

    std::vector<AudioMixerGroupPtr> m_Groups;
    std::vector<Parameter> m_Parameters;
    AudioMixerGroupPtr m_DefaultGroup;
};

using AudioMixerPtr = std::shared_ptr<AudioMixer>;

}  // namespace platform
