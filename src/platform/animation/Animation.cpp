/*
 * Plays one clip at a time from a component's list and loads such lists from JSON. While enabled,
 * the component is registered with the scene's AnimationSystem, which calls Evaluate to move
 * m_Time on; normalizedTime turns that into a position within the clip. m_Playing is an index into
 * the public clips vector, which may change at any time, so it is checked against the size before
 * use. Loading builds a separate list and hands it over only once every clip has passed.
 */
#include "platform/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimatorController.h"
#include "platform/content/JsonRead.h"

namespace platform {

void Animation::OnEnable() {
    AnimationSystem::For(gameObject().scene()).Add(this);
    if (playAutomatically && !clips.empty()) Play();
}

void Animation::OnDisable() {
    // Looks the system up without For, so disabling does not create one in a scene that has none.
    // Clearing the state below means enabling again does not resume the old clip.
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

// An unknown name leaves the current clip running. Naming the clip that is already playing starts
// it again from 0.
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

// The stored time is not wrapped, so folding happens here. For a clip of length 2, Loop at 5
// seconds gives 2.5 - 2 = 0.5, and PingPong at 3 seconds gives 1.5, shown as 2 - 1.5 = 0.5. A clip
// of zero length reports 1, which avoids the division.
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

// A Once clip stops itself at its end, after which normalizedTime reads 0. ClampForever stays the
// playing clip and holds at 1, so it is the mode for a pose that must last.
void Animation::Evaluate(float dt) {
    const AnimationClip* c = currentClip();
    if (!c) {
        m_Playing = -1;  // the clip list changed under us
        return;
    }
    const float advance = dt * speed;
    // A step that is infinite or not a number is dropped, since adding it would spoil m_Time for
    // good. With a negative speed the time runs back to 0 and waits there.
    if (std::isfinite(advance)) m_Time = std::max(0.0f, m_Time + advance);
    // The tolerance keeps float-summed frame times from holding a clip one frame past its end.
    if (c->wrapMode == WrapMode::Once && m_Time >= c->length - 1e-5f) Stop();
}

namespace {

bool ParseWrapMode(const std::string& mode, WrapMode& out) {
    struct Named {
        std::string_view name;
        WrapMode mode;
    };
    static constexpr Named kModes[] = {{"once", WrapMode::Once},
                                       {"loop", WrapMode::Loop},
                                       {"pingPong", WrapMode::PingPong},
                                       {"clampForever", WrapMode::ClampForever}};
    for (const Named& m : kModes)
        if (m.name == mode) {
            out = m.mode;
            return true;
        }
    return false;
}

bool ParseClip(const Json& c, const std::string& where, AnimationClip& clip, ContentError& error) {
    JsonFields f(c, where, error);
    if (!c.is_object()) return f.FailHere(ExpectedFound("an object", c));
    std::string mode;
    if (!f.NonEmptyString("name", clip.name, JsonFields::Required) || !f.Float("length", clip.length) ||
        !f.String("wrapMode", mode) || !f.String("motion", clip.motion) || !f.NoUnknown())
        return false;
    // Zero is accepted: a Once clip of that length ends at its first Evaluate.
    if (clip.length < 0) return f.Fail("length", "expected a length of 0 or more, found " + FormatNumber(clip.length));
    // Parsed only when the field is present, so a clip without one keeps the Once default from
    // AnimationClip.
    if (f.Has("wrapMode") && !ParseWrapMode(mode, clip.wrapMode))
        return f.Fail("wrapMode", "unknown mode \"" + mode + "\"");
    if (std::find(std::begin(kAnimatorMotions), std::end(kAnimatorMotions), clip.motion) == std::end(kAnimatorMotions))
        return f.Fail("motion", "unknown motion \"" + clip.motion + "\"");
    return true;
}

}  // namespace

bool Animation::ClipsFromJson(std::string_view json, std::vector<AnimationClip>& clipsOut, std::string& defaultClip,
                              ContentError& error) {
    Json root;
    if (!ParseContentJson(json, root, error) || !ExpectJsonObject(root, error)) return false;
    JsonFields f(root, "", error);
    std::string def;
    const Json* list = f.Array("clips", JsonFields::Required);
    // The failure test comes before the first use of list, which can be relied on only once the
    // required array was found.
    if (f.failed() || !f.String("clip", def) || !f.NoUnknown()) return false;
    if (list->empty()) return f.Fail("clips", "expected a non-empty array, found an empty one");
    std::vector<AnimationClip> parsed;
    for (std::size_t i = 0; i < list->size(); ++i) {
        AnimationClip clip;
        const std::string where = IndexField("clips", i);
        if (!ParseClip((*list)[i], where, clip, error)) return false;
        // Find returns the first match, so a second clip with the same name could not be reached
        // by name.
        for (const AnimationClip& other : parsed)
            if (other.name == clip.name)
                return JsonFields((*list)[i], where, error).Fail("name", "\"" + clip.name + "\" is declared twice");
        parsed.push_back(std::move(clip));
    }
    const auto named = [&def](const AnimationClip& c) { return c.name == def; };
    if (f.Has("clip") && std::none_of(parsed.begin(), parsed.end(), named))
        return f.Fail("clip", "no clip named \"" + def + "\"");
    clipsOut = std::move(parsed);
    defaultClip = std::move(def);
    return true;
}

bool Animation::ClipsFromFile(const std::filesystem::path& path, std::vector<AnimationClip>& clipsOut,
                              std::string& defaultClip, ContentError& error) {
    // Filled in before the read because ReadAll is handed only the message; the path has to be in
    // place already if it fails.
    error = {path.string(), "", ""};
    std::vector<std::uint8_t> bytes;
    if (!Files::ReadAll(path, bytes, &error.message, 1024u * 1024u)) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ClipsFromJson(text, clipsOut, defaultClip, error);
}

}  // namespace platform
