#pragma once
// Legacy clip animation: a list of named clips on a prop, one playing at a time. Props use it for
// one-off reactions (a knocked obstacle wobbles, an ejector kicks). The renderer reads the playing
// clip's motion and normalised time; headless, the clock runs the same way.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/content/Content.h"

namespace platform {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    WrapMode wrapMode = WrapMode::Once;
    std::string motion = "none";  // one of kAnimatorMotions
};

class Animation : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string clip;                // the default clip; empty means the first one
    bool playAutomatically = false;  // start the default clip whenever the object is enabled
    float speed = 1;

    // Plays the default clip from its start; false (and a warning) when there is none.
    bool Play();
    // Plays the named clip from its start, replacing what was playing.
    bool Play(std::string_view name);
    void Stop();
    void Stop(std::string_view name);  // only when that clip is the one playing

    bool isPlaying() const { return m_Playing >= 0; }
    bool IsPlaying(std::string_view name) const;
    const AnimationClip* GetClip(std::string_view name) const;
    const AnimationClip* currentClip() const;
    float time() const { return m_Time; }  // seconds into the playing clip
    // 0..1 through the clip as it is shown (ping-pong folds back); 0 when nothing plays.
    float normalizedTime() const;

    // One step; called by the AnimationSystem.
    void Evaluate(float dt);

    // Reads {"clip": "...", "clips": [{"name", "length", "wrapMode", "motion"}]}; on failure the
    // outputs are untouched and `error` names the field.
    static bool ClipsFromJson(std::string_view json, std::vector<AnimationClip>& clips, std::string& defaultClip,
                              ContentError& error);
    static bool ClipsFromFile(const std::filesystem::path& path, std::vector<AnimationClip>& clips,
                              std::string& defaultClip, ContentError& error);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int Find(std::string_view name) const;
    int m_Playing = -1;
    float m_Time = 0;
};

}  // namespace platform
