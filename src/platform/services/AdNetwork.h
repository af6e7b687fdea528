#pragma once
// The simulated advert network behind both advert services. There is no real network on the
// desktop or in tests, so adverts are served locally: an advert becomes ready after a delay, a
// shown advert is a full-screen card with a countdown (and a skip button once skipping is
// allowed), and it ends finished, skipped or failed. How each advert behaves is an AdScript, set
// per placement name or ad unit id; tests script exact outcomes, the game runs on the default.
//
// Time: the network runs on unscaled time, so an advert keeps counting down while the game is
// paused at time scale 0 (the revive offer shows its advert over a stopped run).
//
// Driving: an AdsSystem scene system ticks the network once per frame after the routines. Every
// call into either service attaches one to the current scene when it has none, so the game never
// has to set it up; notices always arrive in a later frame than the call that caused them, on the
// main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Scene.h"

namespace platform {

enum class ShowResult { Failed, Skipped, Finished };
std::string_view ShowResultName(ShowResult result);

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

struct AdScript {
    float readyDelay = 1.0f;         // seconds from a load request to ready (or to the load failure)
    std::string loadError;           // not empty: loading fails with this message
    bool disabled = false;           // the placement is switched off on the network (never loads)
    ShowResult outcome = ShowResult::Finished;  // Skipped: skipped as soon as skipping is allowed
    std::string showError = "The advert could not be shown.";  // the message of a Failed outcome
    float duration = 6.0f;           // length of the advert's countdown
    float skipAfter = 3.0f;          // skipping is allowed once this much has played
    double rewardAmount = 1;         // the unit-based service's reward
    std::string rewardType = "Reward";

    // Chained setters: AdScript().ReadyAfter(0.5f).Outcome(ShowResult::Skipped).
    AdScript& ReadyAfter(float seconds) { readyDelay = seconds; return *this; }
    AdScript& FailToLoad(std::string message) { loadError = std::move(message); return *this; }
    AdScript& Disabled() { disabled = true; return *this; }
    AdScript& Outcome(ShowResult result) { outcome = result; return *this; }
    AdScript& FailToShow(std::string message) { outcome = ShowResult::Failed; showError = std::move(message); return *this; }
    AdScript& Lasting(float seconds, float skippableAfter) { duration = seconds; skipAfter = skippableAfter; return *this; }
    AdScript& Rewarding(double amount, std::string type) { rewardAmount = amount; rewardType = std::move(type); return *this; }
};

enum class AdService { Placement, Unit };

// What the full-screen advert card shows; the UI draws it while `showing` is set.
struct AdScreenState {
    bool showing = false;
    AdService service = AdService::Placement;
    std::string id;  // placement name or ad unit id
    bool testMode = false;
    float duration = 0;
    float secondsLeft = 0;
    bool canSkip = false;
};

struct BannerInfo {
    AdService service = AdService::Placement;
    std::string id;
    BannerPosition position = BannerPosition::BottomCenter;
    int width = 320;
    int height = 50;
};

class AdScreen {
public:
    static bool showing() { return state().showing; }
    static const AdScreenState& state();
    // The player's skip button: false (and nothing happens) when no advert shows or it may not
    // be skipped yet.
    static bool Skip();
    // Ends the advert now as watched to the end (the card's close button; fast-forward in tools).
    static bool Finish();
    // Banners that are loaded and showing, in the order they appeared.
    static std::vector<BannerInfo> banners();
    // The same into a caller's buffer, so a renderer asking every frame allocates nothing.
    static void CopyBanners(std::vector<BannerInfo>& out);
};

class AdNetwork {
public:
    static void SetScript(std::string id, AdScript script);
    static void SetDefaultScript(AdScript script);
    static const AdScript& ScriptFor(std::string_view id);
    // Seconds the placement-based service takes to initialise.
    static void SetInitDelay(float seconds);
    // Back to a fresh application run: both services uninitialised, no listeners, no scripts,
    // no advert or banner showing, nothing pending. Advert objects still held keep their state
    // but will hear nothing more.
    static void Reset();

    // One frame of the network (the AdsSystem calls it; at most once per frame counts).
    static void Tick(float unscaledDt);
};

class AdsSystem : public SceneSystem {
public:
    static AdsSystem& For(Scene& scene);
    void AfterRoutines(Scene&) override;
};

namespace detail {
// Shared by the two services.
void EnsureAdsDriven();
void PostAd(double delaySeconds, std::function<void()> fn);
// Opens the full-screen card; false when another advert is showing. `onEnd` runs in a later
// frame once the advert ends.
bool OpenAdScreen(AdService service, std::string id, const AdScript& script, bool testMode,
                  std::function<void(ShowResult)> onEnd);
float AdInitDelay();
std::uint64_t NewBannerKey();
void SetBannerVisible(std::uint64_t key, const BannerInfo* info);  // null: not visible
void ResetAdvertisement();
void ResetMobileAds();
}  // namespace detail

}  // namespace platform
