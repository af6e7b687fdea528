#pragma once
// The screen after a run that ended for good: the run's sprinkles, candies, stars and score, a
// name for the local high-score table, the reports to analytics, achievements and the online
// leaderboard, a video that doubles the run's currencies, the mission popup when a mission is
// complete, and the ways on: the menu, the shop, the upgrade shop or the next run. Leaving the
// state closes the run for good: the score enters the table, the profile is saved and the run
// controller tears the run down.
#include <string>

#include "flow/AState.h"
#include "platform/Object.h"
#include "platform/audio/AudioClip.h"
#include "services/RewardedAdGate.h"

namespace platform {
class Button;
class GameObject;
class Text;
}  // namespace platform

namespace game {

class AvaiableDonutsCountdown;
class GameServices;
class Leaderboard;
class MissionUI;
class TrackManager;

class GameOverState : public AState {
public:
    static constexpr const char* k_Name = "GameOver";
    static constexpr const char* k_ShopSceneName = "shop";
    static constexpr const char* k_FryerSceneName = "fryer";
    // What an empty name is saved as.
    static constexpr const char* k_DefaultPlayerName = "Crumblewick";

    // --- scene references
    // The scene's run controller when the screen names none.
    platform::Ref<TrackManager> trackManager;
    platform::Ref<platform::GameObject> canvas;
    // The game-over screen's music: stem 0 of the music player while the screen shows.
    platform::AudioClipPtr gameOverTheme;
    platform::Ref<MissionUI> missionPopup;
    platform::Ref<Leaderboard> miniLeaderboard;
    platform::Ref<Leaderboard> fullLeaderboard;
    // The achievements and leaderboard reporter; the live one when the scene names none.
    platform::Ref<GameServices> instanceCOS;
    platform::Ref<platform::Text> EndCoinText;
    platform::Ref<platform::Text> EndPremiumText;
    platform::Ref<platform::Text> EndPremium2Text;
    // The run's score in large type (the small table's player row shows it too).
    platform::Ref<platform::Text> EndScoreText;
    platform::Ref<platform::Button> adsButton;
    platform::Ref<platform::Text> doubledText;
    // Run energy; the scene's one counter when unset.
    platform::Ref<AvaiableDonutsCountdown> avaiableDonutsCountdown;
    // The run-again button, blocked while no donut is left.
    platform::Ref<platform::Button> runAgainButton;

    // --- own fields
    std::string adsPlacementId = "DoubleRunRewardsVideo";
    // The doubling was given; never cleared while the application runs.
    bool adRewClaimed = false;

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override;
    std::string GetName() const override { return k_Name; }

    // --- buttons
    void OpenLeaderboard();
    void GoToStore();
    void GoToFryer();
    void GoToLoadout();
    void RunAgain();
    // The doubling video's button.
    void ShowAd();
    // Opens the mission popup from its button.
    void OpenMissions();

    // --- the run's reports and rewards
    void CreditCoins();
    void AwardSprinkles();
    void AwardScore(int score);
    void FinishRun();
    void DoubleRunReward();

    // The name the run's score is saved under, as the small table's name field holds it now.
    std::string typedName() const;
    bool isShown() const { return m_Shown; }
    const RewardedAdGate& doubleAd() const { return m_DoubleAd; }

    // Back (Escape, the phone's back button) closes the popup on top of the panel.
    void OnApplicationPause(bool paused) override;

private:
    AvaiableDonutsCountdown* Countdown() const;
    void SetUpAds();
    void ShowRunCurrencies(int factor);
    void LoadOverlayScene(const char* sceneName);
    GameServices* reporter() const;
    TrackManager* track() const;
    int runScore() const;

    RewardedAdGate m_DoubleAd;
    bool m_Shown = false;
};

}  // namespace game
