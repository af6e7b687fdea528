#pragma once
// One rewarded-video offer, embedded in the screen component that owns its button (the owner).
// Every offer of the game goes through this one gate: it picks the placement-based or the
// unit-based advert service by the shared percentage draw (ADSupport), prepares an advert, tells
// the owner when its button may be used, shows the advert on request and grants the owner's
// reward only for a video watched to the end.
//
//     class GameOverState : public AState {
//         RewardedAdGate m_DoubleAd;
//         void Enter(...) {
//             RewardedAdGate::Config c;
//             c.adsPlacementId = "DoubleRunRewardsVideo";
//             c.adUnitId = std::string(platform::kAdSettings.doubleRunRewardsUnitId);
//             c.pollInterval = 1.0f;
//             m_DoubleAd.onReward = [this] { DoubleRunReward(); };
//             m_DoubleAd.onReadyChanged = [this](bool ready) { adsButton->SetActive(ready); };
//             m_DoubleAd.SetUp(*this, c);
//         }
//         void Exit(...) { m_DoubleAd.Close(); }
//         void OnAdsButton() { m_DoubleAd.ShowRewardedAd(); }
//     };
//
// Guarantees the owners rely on:
// - One finished video grants `onReward` exactly once, whichever of the service's two reports
//   (the show's result callback, the registered listener, the unit advert's reward event) comes
//   first; the others are ignored.
// - A failed or skipped video grants nothing; the button's state is left as it was (a unit
//   advert that could not show is replaced by a fresh one, so the offer stays usable).
// - Only a gate that asked for a video reacts to its end: two owners with the same placement
//   (two mission entries) never both reward for one video.
// - Close() (or destroying the gate with its owner) ends the offer: results, ready notices and
//   polls that arrive afterwards change nothing, even when the owner sets up again later.
// - No per-frame work: everything happens on the services' notices or the owner's calls.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/services/AdSettings.h"
#include "platform/services/Advertisement.h"
#include "platform/services/MobileAds.h"

namespace platform {
class Component;
}

namespace game {

// The network value every advert event reports to analytics: always the placement-based service.
inline constexpr std::string_view k_AdsNetwork = "placement_ads";

class RewardedAdGate final : public platform::IAdsListener {
public:
    // Which texts the outcome of a show through ShowRewardedAd's result callback logs.
    enum class ResultTexts {
        Listener,   // "Video completed - Offer a reward to the player", ... (most owners)
        Revive,     // "The ad was skipped before reaching the end.", "The ad failed to be shown."
        RunEnergy,  // the listener's texts, but the error "meh Video failed to show"
    };

    struct Config {
        std::string adsPlacementId;                                 // e.g. "reviveVideo"
        std::string adUnitId;                                       // a setting (platform::kAdSettings)
        std::string gameId = std::string(platform::kAdSettings.gameId);
        bool adsRewarded = true;                                    // reported as "rewarded"
        // The placement-based set-up ends early on a device without the service.
        bool requiresSupport = true;
        // Registers as the placement service's listener (all owners but the run energy).
        bool registerListener = true;
        // Placement-based: initialise the service only when it is supported (run energy).
        bool initialiseOnlyWhenSupported = false;
        // Seconds between readiness polls while the placement is not ready; 0: no poll.
        float pollInterval = 0;
        // Whether a ready notice sends the offer event (the revive owner sends its own, once per
        // run, through SendOfferEvent()).
        bool offerOnReadyNotice = true;
        // Unit-based: after the advert closes (or fails to show), load a new one.
        bool reloadUnitAdOnClose = true;
        ResultTexts resultTexts = ResultTexts::Listener;
    };

    RewardedAdGate();
    ~RewardedAdGate() override;
    RewardedAdGate(const RewardedAdGate&) = delete;
    RewardedAdGate& operator=(const RewardedAdGate&) = delete;

    // --- set by the owner -----------------------------------------------------------------
    // The owner's reward: once per finished video.
    std::function<void()> onReward;
    // Called whenever `ready()` changes (and once by SetUp with the first answer): the owner
    // makes its button usable or visible.
    std::function<void(bool ready)> onReadyChanged;
    // Every outcome of a show this gate asked for, after the reward (if any) was granted; the
    // owner may refresh its screen. Optional.
    std::function<void(platform::ShowResult)> onShowResult;

    // --- the offer ------------------------------------------------------------------------
    // Chooses the service by the draw and prepares it (the owners' SetUpAds / SetupAd /
    // StartSwitchAdSetup). `owner` runs the polls and is handed to the service so nothing
    // outlives it. Calling SetUp again closes the previous offer first.
    void SetUp(platform::Component& owner, Config config);
    // Ends the offer (the owner is disabled or its screen closed): unregisters the listener,
    // drops the unit advert and stops the poll. Everything that arrives afterwards is ignored.
    void Close();
    bool isSetUp() const { return m_SetUp; }

    // Shows the owner's placement on the placement-based service; its end comes through the
    // listener.
    void ShowAd();
    // Creates and loads a unit-based advert (the unit-based set-up does this itself).
    void CreateUnitAd();
    // Shows the unit-based advert when it has loaded; otherwise nothing.
    void ShowUnitAd();
    // The owner's button: the unit-based advert when that service was chosen and it has loaded,
    // else the placement with a result callback and a start event; when the placement is not
    // ready, a skip event with "error" = the placement's state and no advert.
    void ShowRewardedAd();
    // One readiness poll of the placement (repeats itself while not ready when pollInterval > 0).
    void TestAdReady();
    // The offer event with "level_index" and "distance", for owners that send it themselves.
    void SendOfferEvent();

    // Whether the owner's button should be usable now.
    bool ready() const { return m_Ready; }
    // Owners whose reward can be claimed only once (the doublers) mark it here; while set, ready
    // notices no longer make the button usable.
    void SetRewardClaimed(bool claimed);
    bool rewardClaimed() const { return m_RewardClaimed; }
    // A video this gate asked for is on screen or its result has not arrived yet.
    bool showing() const { return m_AwaitingResult; }

    // --- the gate's fields, as the owners know them ---------------------------------------
    const std::string& gameId() const { return m_Config.gameId; }
    const std::string& adUnitId() const { return m_Config.adUnitId; }
    const std::string& adsPlacementId() const { return m_Config.adsPlacementId; }
    std::string_view adsNetwork() const { return k_AdsNetwork; }
    bool adsRewarded() const { return m_Config.adsRewarded; }
    bool adsTestMode() const { return m_AdsTestMode; }
    bool isReady() const { return m_IsReady; }  // the last readiness answer of the placement
    float f() const { return m_F; }
    bool usingUnitAds() const { return m_UsingUnitAds; }
    float unitAdPercentage() const { return m_UnitAdPercentage; }
    const platform::RewardedAd* rewardedAd() const { return m_RewardedAd.get(); }

    // --- placement-based listener notices --------------------------------------------------
    void OnAdsReady(std::string_view placementId) override;
    void OnAdsDidError(std::string_view message) override;
    void OnAdsDidStart(std::string_view placementId) override;
    void OnAdsDidFinish(std::string_view placementId, platform::ShowResult showResult) override;

    // --- unit-based handlers ---------------------------------------------------------------
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(std::string_view message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(std::string_view message);
    void HandleUserEarnedReward(const platform::Reward& reward);
    void HandleRewardedAdClosed();

private:
    struct Liveness;
    enum class Via { Listener, Callback, Unit };

    void SetReady(bool ready);
    void Finish(platform::ShowResult result, Via via);
    void DropUnitAd();
    platform::Routine PollRoutine(float seconds, std::weak_ptr<Liveness> alive, std::uint64_t generation);
    bool Current(const std::weak_ptr<Liveness>& alive, std::uint64_t generation) const;

    Config m_Config;
    platform::Ref<platform::Component> m_Owner;
    std::shared_ptr<Liveness> m_Alive;  // late callbacks hold a weak copy and the generation
    std::uint64_t m_Generation = 0;
    platform::RoutineHandle m_Poll;
    std::unique_ptr<platform::RewardedAd> m_RewardedAd;
    bool m_SetUp = false;
    bool m_Listening = false;
    bool m_Ready = false;
    bool m_IsReady = false;
    bool m_RewardClaimed = false;
    bool m_AwaitingResult = false;
    bool m_AdsTestMode = false;
    bool m_UsingUnitAds = false;
    float m_F = 0;
    float m_UnitAdPercentage = 50;
};

}  // namespace game
