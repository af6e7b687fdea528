#pragma once
// A sound: mono float samples at one sample rate, immutable once built. Clips are shared by
// pointer between sources (and the mixing thread), so nobody may change one after it is handed out.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Content.h"

namespace platform {

class AudioClip {
public:
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;  // mono, nominally within [-1, 1]

    // Seconds of sound at normal pitch.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
    std::size_t sampleCount() const { return samples.size(); }

    // Synthesises a clip from a small JSON recipe (oscillators, sweeps, envelopes, filters, note
    // sequences at a tempo). The same recipe always gives the same samples. On failure `out` is left
    // untouched and `error` names the offending field.
    static bool FromRecipeJson(std::string_view json, AudioClip& out, ContentError& error);
    // Reads and synthesises a recipe file; the clip's name defaults to the file's stem.
    static bool FromRecipeFile(const std::filesystem::path& path, AudioClip& out, ContentError& error);
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace platform
