/*
 * Runs a list of delayed callbacks and one full-screen advert from a single per-frame tick. The
 * services post callbacks with PostAd and open the advert with OpenAdScreen; Tick first runs the
 * callbacks that have fallen due, then advances the countdown. When an advert ends, by countdown,
 * skip or finish, its end callback goes back through the same list, so the service hears of it on
 * a later tick. All of this, with the scripts and the visible banners, sits in one static state
 * that Reset replaces whole.
 */
#include "platform/services/AdNetwork.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/Log.h"
#include "platform/Time.h"

namespace platform {
namespace {

struct Pending {
    std::uint64_t seq;
    std::int64_t postedFrame;  // never runs in the frame it was posted in
    // Falls by the frame time on each tick and may end below zero; how far below decides the order
    // among callbacks due in the same frame.
    double remaining;
    std::function<void()> fn;
};

struct Screen {
    AdScreenState view;
    ShowResult autoOutcome = ShowResult::Finished;
    float skipAfter = 0;
    float elapsed = 0;
    std::int64_t openedFrame = 0;
    std::function<void(ShowResult)> onEnd;
};

struct NetworkState {
    std::map<std::string, AdScript, std::less<>> scripts;
    AdScript defaultScript;
    std::vector<Pending> pending;
    std::uint64_t nextSeq = 1;
    Screen screen;
    std::vector<std::pair<std::uint64_t, BannerInfo>> banners;
    std::uint64_t nextBannerKey = 1;
    std::int64_t lastTickFrame = -1;
    bool warnedNoScene = false;
    float initDelay = 0.5f;
};

NetworkState& State() {
    static NetworkState state;
    return state;
}

// The tick may fire a timer that posts again; the delay of a slot is counted from the frame after
// it was posted, and a 1e-6 s margin lets thirty 1/30 s frames make exactly one second.
constexpr double kDueMargin = 1e-6;

void EndScreen(ShowResult result) {
    auto& screen = State().screen;
    if (!screen.view.showing) return;
    // Taken out before the screen is cleared, since the clearing would destroy it. The cleared
    // screen lets another advert open before the end callback has run.
    auto onEnd = std::move(screen.onEnd);
    screen = Screen{};
    // The owner hears of the end in a later frame, after any notice still pending from the start.
    if (onEnd) detail::PostAd(0, [onEnd = std::move(onEnd), result] { onEnd(result); });
}

void TickScreen(float dt) {
    auto& screen = State().screen;
    // The tick can come later in the same frame the advert opened in; without the frame test the
    // advert would lose a frame of its time at once.
    if (!screen.view.showing || screen.openedFrame >= Time::frameCount()) return;
    screen.elapsed += dt;
    screen.view.secondsLeft = std::max(0.0f, screen.view.duration - screen.elapsed);
    screen.view.canSkip = screen.elapsed >= screen.skipAfter;
    // Tested before the countdown, so a skip wins when both fall in one tick. With a duration of 2
    // and skipAfter of 3, the countdown runs out first and even a Skipped script ends as Finished.
    if (screen.autoOutcome == ShowResult::Skipped && screen.view.canSkip) {
        EndScreen(ShowResult::Skipped);
    } else if (screen.view.secondsLeft <= 0) {
        EndScreen(ShowResult::Finished);
    }
}

}  // namespace

std::string_view ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "Failed";
}

const AdScreenState& AdScreen::state() { return State().screen.view; }

bool AdScreen::Skip() {
    const auto& view = State().screen.view;
    if (!view.showing || !view.canSkip) return false;
    EndScreen(ShowResult::Skipped);
    return true;
}

bool AdScreen::Finish() {
    if (!State().screen.view.showing) return false;
    EndScreen(ShowResult::Finished);
    return true;
}

void AdScreen::CopyBanners(std::vector<BannerInfo>& out) {
    // clear() keeps the buffer's capacity, which is what spares the caller an allocation on later
    // frames.
    out.clear();
    for (const auto& [key, info] : State().banners) out.push_back(info);
}

std::vector<BannerInfo> AdScreen::banners() {
    std::vector<BannerInfo> out;
    for (const auto& [key, info] : State().banners) out.push_back(info);
    return out;
}

void AdNetwork::SetScript(std::string id, AdScript script) { State().scripts[std::move(id)] = std::move(script); }
void AdNetwork::SetDefaultScript(AdScript script) { State().defaultScript = std::move(script); }

const AdScript& AdNetwork::ScriptFor(std::string_view id) {
    const auto& state = State();
    const auto it = state.scripts.find(id);
    // The reference points into the shared state, so a later SetScript, SetDefaultScript or Reset
    // can change or destroy what it refers to. Copy the script if it has to outlive the call.
    return it != state.scripts.end() ? it->second : state.defaultScript;
}

void AdNetwork::SetInitDelay(float seconds) { State().initDelay = std::max(0.0f, seconds); }

void AdNetwork::Reset() {
    // Drops the pending callbacks unrun and starts banner keys at 1 again, so the services have to
    // forget their old keys and state too.
    State() = NetworkState{};
    detail::ResetAdvertisement();
    detail::ResetMobileAds();
}

void AdNetwork::Tick(float unscaledDt) {
    auto& state = State();
    const std::int64_t frame = Time::frameCount();
    if (frame == state.lastTickFrame) return;  // two scenes ticking in one frame count once
    state.lastTickFrame = frame;

    // Due callbacks are moved out before any of them runs, because a callback may call PostAd, and
    // growing `pending` during the walk would invalidate the iterator.
    std::vector<Pending> due;
    for (auto it = state.pending.begin(); it != state.pending.end();) {
        if (it->postedFrame < frame) it->remaining -= unscaledDt;
        if (it->postedFrame < frame && it->remaining <= kDueMargin) {
            due.push_back(std::move(*it));
            it = state.pending.erase(it);
        } else {
            ++it;
        }
    }
    // The one that fell due first goes first; among equals, the order they were posted in.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        // With a frame of 0.1 s, callbacks that had 0.02 and 0.05 s left now stand at -0.08 and
        // -0.05; the first fell due earlier and runs first.
        if (a.remaining != b.remaining) return a.remaining < b.remaining;
        return a.seq < b.seq;
    });
    for (auto& p : due) p.fn();

    // After the callbacks, so an advert's start notice has run before its countdown can end it.
    TickScreen(unscaledDt);
}

AdsSystem& AdsSystem::For(Scene& scene) {
    // Looks for an existing system first, so repeated calls leave the scene with one.
    if (auto* system = scene.GetSystem<AdsSystem>()) return *system;
    return *scene.AddSystem(std::make_unique<AdsSystem>());
}

void AdsSystem::AfterRoutines(Scene&) { AdNetwork::Tick(Time::unscaledDeltaTime()); }

namespace detail {

void EnsureAdsDriven() {
    if (Scene* scene = Scene::current()) {
        AdsSystem::For(*scene);
        return;
    }
    auto& state = State();
    if (!state.warnedNoScene) {
        // The flag holds until Reset, so calls repeated every frame log this once.
        state.warnedNoScene = true;
        Log::Warning("Adverts were asked for with no scene running; they wait for the next scene.");
    }
}

void PostAd(double delaySeconds, std::function<void()> fn) {
    auto& state = State();
    // Negative delays become 0, which still means a later frame. The sequence number keeps
    // callbacks with equal delays in posting order.
    state.pending.push_back({state.nextSeq++, Time::frameCount(), std::max(0.0, delaySeconds), std::move(fn)});
}

bool OpenAdScreen(AdService service, std::string id, const AdScript& script, bool testMode,
                  std::function<void(ShowResult)> onEnd) {
    auto& screen = State().screen;
    if (screen.view.showing) return false;
    // Starts from a blank screen so that no elapsed time or callback carries over from the
    // previous advert.
    screen = Screen{};
    screen.view.showing = true;
    screen.view.service = service;
    screen.view.id = std::move(id);
    screen.view.testMode = testMode;
    screen.view.duration = std::max(0.0f, script.duration);
    screen.view.secondsLeft = screen.view.duration;
    screen.skipAfter = std::max(0.0f, script.skipAfter);
    // Set here as well as in TickScreen, so an advert with no skip delay can be skipped in the
    // frame it opens.
    screen.view.canSkip = screen.skipAfter <= 0;
    screen.autoOutcome = script.outcome;
    screen.openedFrame = Time::frameCount();
    screen.onEnd = std::move(onEnd);
    return true;
}

float AdInitDelay() { return State().initDelay; }

std::uint64_t NewBannerKey() { return State().nextBannerKey++; }

void SetBannerVisible(std::uint64_t key, const BannerInfo* info) {
    auto& banners = State().banners;
    const auto it = std::find_if(banners.begin(), banners.end(), [key](const auto& b) { return b.first == key; });
    if (!info) {
        if (it != banners.end()) banners.erase(it);
    } else if (it != banners.end()) {
        // Updated in place to keep its position in the list; a banner that is hidden and shown
        // again goes to the end.
        it->second = *info;
    } else {
        banners.emplace_back(key, *info);
    }
}

}  // namespace detail
}  // namespace platform
