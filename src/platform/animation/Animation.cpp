#include "platform/animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimatorController.h"

namespace platform {

void Animation::OnEnable() {
    AnimationSystem::For(gameObject().scene()).Add(this);
    if (playAutomatically && !clips.empty()) Play();
}

void Animation::OnDisable() {
    if (auto* system = gameObject().scene().GetSystem<AnimationSystem>()) system->Remove(this);
    m_Playing = -1;
    m_Time = 0;
}

int Animation::Find(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animation::Play() {
    if (clips.empty()) {
        Log::Warning(Log::Format("Animation on {0} has no clip to play.", gameObject().name));
        return false;
    }
    return clip.empty() ? Play(clips.front().name) : Play(clip);
}

bool Animation::Play(std::string_view name) {
    const int index = Find(name);
    if (index < 0) {
        Log::Warning(Log::Format("Animation on {0} has no clip named {1}.", gameObject().name, name));
        return false;
    }
    m_Playing = index;
    m_Time = 0;
    return true;
}

void Animation::Stop() {
    m_Playing = -1;
    m_Time = 0;
}

void Animation::Stop(std::string_view name) {
    if (IsPlaying(name)) Stop();
}

bool Animation::IsPlaying(std::string_view name) const {
    return m_Playing >= 0 && static_cast<std::size_t>(m_Playing) < clips.size() &&
           clips[static_cast<std::size_t>(m_Playing)].name == name;
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    const int index = Find(name);
    return index >= 0 ? &clips[static_cast<std::size_t>(index)] : nullptr;
}

const AnimationClip* Animation::currentClip() const {
    if (m_Playing < 0 || static_cast<std::size_t>(m_Playing) >= clips.size()) return nullptr;
    return &clips[static_cast<std::size_t>(m_Playing)];
}

float Animation::normalizedTime() const {
    const AnimationClip* c = currentClip();
    if (!c || c->length <= 0) return c ? 1.0f : 0.0f;
    const float t = m_Time / c->length;
    switch (c->wrapMode) {
        case WrapMode::Loop: return t - std::floor(t);
        case WrapMode::PingPong: {
            const float f = std::fmod(t, 2.0f);
            return f <= 1 ? f : 2 - f;
        }
        case WrapMode::Once:
        case WrapMode::ClampForever: return std::min(t, 1.0f);
    }
    return 0;
}

void Animation::Evaluate(float dt) {
    const AnimationClip* c = currentClip();
    if (!c) {
        m_Playing = -1;  // the clip list changed under us
        return;
    }
    const float advance = dt * speed;
    if (std::isfinite(advance)) m_Time = std::max(0.0f, m_Time + advance);
    // The tolerance keeps float-summed frame times from holding a clip one frame past its end.
    if (c->wrapMode == WrapMode::Once && m_Time >= c->length - 1e-5f) Stop();
}

bool Animation::ClipsFromJson(std::string_view json, std::vector<AnimationClip>& clipsOut, std::string& defaultClip,
                              std::string& error) {
    using Json = nlohmann::json;
    Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != "clip" && it.key() != "clips") {
            error = "unknown field \"" + it.key() + "\"";
            return false;
        }
    }
    auto list = root.find("clips");
    if (list == root.end() || !list->is_array() || list->empty()) {
        error = "clips: expected a non-empty array";
        return false;
    }
    std::vector<AnimationClip> parsed;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& c = (*list)[i];
        const std::string where = "clips[" + std::to_string(i) + "]";
        if (!c.is_object()) {
            error = where + ": expected an object";
            return false;
        }
        AnimationClip clip;
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == "name" && it->is_string()) {
                clip.name = it->get<std::string>();
            } else if (key == "length" && it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0) {
                clip.length = it->get<float>();
            } else if (key == "wrapMode" && it->is_string()) {
                const std::string mode = it->get<std::string>();
                if (mode == "once") clip.wrapMode = WrapMode::Once;
                else if (mode == "loop") clip.wrapMode = WrapMode::Loop;
                else if (mode == "pingPong") clip.wrapMode = WrapMode::PingPong;
                else if (mode == "clampForever") clip.wrapMode = WrapMode::ClampForever;
                else {
                    error = where + ".wrapMode: unknown mode \"" + mode + "\"";
                    return false;
                }
            } else if (key == "motion" && it->is_string()) {
                clip.motion = it->get<std::string>();
                if (std::find(std::begin(kAnimatorMotions), std::end(kAnimatorMotions), clip.motion) ==
                    std::end(kAnimatorMotions)) {
                    error = where + ".motion: unknown motion \"" + clip.motion + "\"";
                    return false;
                }
            } else {
                error = where + "." + key + ": unknown field or wrong type";
                return false;
            }
        }
        if (clip.name.empty()) {
            error = where + ".name: missing";
            return false;
        }
        for (const AnimationClip& other : parsed)
            if (other.name == clip.name) {
                error = where + ".name: \"" + clip.name + "\" is declared twice";
                return false;
            }
        parsed.push_back(std::move(clip));
    }
    std::string def;
    if (auto d = root.find("clip"); d != root.end()) {
        if (!d->is_string()) {
            error = "clip: expected a string";
            return false;
        }
        def = d->get<std::string>();
        if (std::none_of(parsed.begin(), parsed.end(), [&](const AnimationClip& c) { return c.name == def; })) {
            error = "clip: no clip named \"" + def + "\"";
            return false;
        }
    }
    clipsOut = std::move(parsed);
    defaultClip = std::move(def);
    return true;
}

bool Animation::ClipsFromFile(const std::filesystem::path& path, std::vector<AnimationClip>& clipsOut,
                              std::string& defaultClip, std::string& error) {
    std::vector<std::uint8_t> bytes;
    std::string readError;
    if (!Files::ReadAll(path, bytes, &readError, 1024u * 1024u)) {
        error = path.string() + ": " + readError;
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!ClipsFromJson(text, clipsOut, defaultClip, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

}  // namespace platform
