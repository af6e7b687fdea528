#pragma once
// The running game: the screen on top of the stack while the donut rolls. It starts the run
// controller, keeps the run screen (currencies, score, multiplier, distance, countdown, hearts,
// power-up icons, the equipped power-up) up to date, ticks the power-ups in effect, notices the
// death, offers the one revive (three premium candies or a video), pauses and resumes, and plays
// the first-run tutorial with its gesture overlays. It leaves for the game-over screen or the menu.
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "flow/AState.h"
#include "platform/Hash.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "services/RewardedAdGate.h"

namespace platform {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace platform

namespace game {

class BestRunFlag;
class Consumable;
class Modifier;
class PowerupIcon;
class TrackManager;
class TrackSegment;

class GameState : public AState {
public:
    static constexpr const char* k_Name = "Game";
    static constexpr std::uint32_t s_DeadHash = platform::NameHash("Dead");
    static constexpr int k_MaxLives = 5;
    static constexpr int k_ObstacleToClear = 3;
    // Game seconds between the last life going and the revive offer.
    static constexpr float k_GameOverWait = 2;
    // Premium candies a revive costs.
    static constexpr int k_RevivePrice = 3;
    // How long "New best!" stays on the run screen once the record is passed.
    static constexpr float k_NewBestSeconds = 2;

    // --- scene references (the scene owns them all)
    platform::Ref<platform::GameObject> canvas;
    platform::Ref<TrackManager> trackManager;
    // The run's music. There is no music player yet to hand it to; kept for when there is.
    platform::AudioClipPtr gameTheme;
    platform::Ref<platform::Text> coinText;
    platform::Ref<platform::Text> premiumCandyText;
    platform::Ref<platform::Text> premiumStarText;
    platform::Ref<platform::Text> scoreText;
    platform::Ref<platform::Text> distanceText;
    platform::Ref<platform::Text> multiplierText;
    platform::Ref<platform::Text> countdownText;
    platform::Ref<platform::GameObject> powerupZone;
    // Its first k_MaxLives children are the hearts, in child order.
    platform::Ref<platform::GameObject> lifeRectTransform;
    platform::Ref<platform::GameObject> pauseMenu;
    platform::Ref<platform::GameObject> wholeUI;
    platform::Ref<platform::GameObject> pauseButton;
    // Shown (through its parent) only while a power-up is equipped and not yet used.
    platform::Ref<platform::Image> inventoryIcon;
    platform::Ref<platform::GameObject> gameOverPopup;
    platform::Ref<platform::Button> premiumForLifeButton;
    platform::Ref<platform::Text> premiumCurrencyOwned;
    platform::Ref<platform::Button> adsForLifeButton;
    // The template every power-up icon is copied from.
    platform::Ref<PowerupIcon> PowerupIconPrefab;
    platform::Ref<platform::Text> tutorialValidatedObstacles;
    platform::Ref<platform::GameObject> sideSlideTuto;
    platform::Ref<platform::GameObject> upSlideTuto;
    platform::Ref<platform::GameObject> downSlideTuto;
    platform::Ref<platform::GameObject> finishTuto;
    // The record flag beside the track and the "New best!" caption it triggers.
    platform::Ref<BestRunFlag> bestRunFlag;
    platform::Ref<platform::GameObject> newBestText;

    std::string adsPlacementId = "reviveVideo";

    GameState();
    ~GameState() override;

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override;
    std::string GetName() const override { return k_Name; }

    // --- button handlers
    void Pause(bool displayMenu);
    void Resume();
    void QuitToLoadout();
    void PremiumForLife();
    // The revive-video button: through the rewarded-ad gate; a finished video revives.
    void ShowRewardedAd();
    void GameOver();
    void FinishTutorial();

    // --- the run
    void StartGame();
    void SecondWind();
    void OpenGameOverPopup();
    void ClearPowerup();
    void UpdateUI();
    void DisplayTutorial(bool value);
    void TutorialCheckObstacleClear();

    // The run modifier of the next run (the menu hands it over); a plain one when given none.
    void SetModifier(std::shared_ptr<Modifier> modifier);
    Modifier& currentModifier() const { return *m_CurrentModifier; }

    // --- read back by tests, tools and the bot
    bool finished() const { return m_Finished; }
    bool isTutorial() const { return m_IsTutorial; }
    float timeSinceStart() const { return m_TimeSinceStart; }
    int tutorialClearedObstacle() const { return m_TutorialClearedObstacle; }
    bool gameoverSelectionDone() const { return m_GameoverSelectionDone; }
    // The game is paused: time stands still and the sound is off.
    static bool paused();
    const std::vector<platform::Ref<PowerupIcon>>& powerupIcons() const { return m_PowerupIcons; }
    // The heart images built on Enter (null where the container has fewer children).
    const std::array<platform::Ref<platform::Image>, k_MaxLives>& lifeHearts() const { return m_LifeHearts; }
    RewardedAdGate& reviveAd() { return m_ReviveAd; }

protected:
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    platform::Routine WaitForGameOver();
    void OnDeath();
    void TickPowerups();
    void UpdateNewBest();
    void ManageReviveVideoButton();
    void SetUpReviveAd();
    void OnReviveVideoFinished();
    void ShowTutorialCounter(int cleared);
    void OnTutorialSegmentCreated(TrackSegment* segment);
    void OnTutorialSegmentChanged(TrackSegment* segment);
    platform::GameObject* TutorialOverlay(int level) const;
    void ResetTextCaches();

    std::shared_ptr<Modifier> m_CurrentModifier;
    bool m_Finished = false;
    float m_TimeSinceStart = 0;
    std::vector<platform::Ref<PowerupIcon>> m_PowerupIcons;
    std::array<platform::Ref<platform::Image>, k_MaxLives> m_LifeHearts{};
    platform::Transform* m_CountdownRectTransform = nullptr;  // re-taken on every Enter
    bool m_WasMoving = false;
    bool m_AdsInitialised = false;
    bool m_GameoverSelectionDone = false;
    bool m_IsTutorial = false;
    int m_TutorialClearedObstacle = 0;
    bool m_CountObstacles = true;
    bool m_DisplayTutorial = false;
    int m_CurrentSegmentObstacleIndex = 0;
    platform::Ref<TrackSegment> m_NextValidSegment;

    RewardedAdGate m_ReviveAd;
    platform::RoutineHandle m_Begin;
    // Power-ups that ended this frame with their icons; reserved once so frames never allocate.
    struct EndedPowerup {
        platform::Ref<Consumable> consumable;
        platform::Ref<PowerupIcon> icon;
    };
    std::vector<EndedPowerup> m_EndedPowerups;

    // The values the run screen shows now: a text is rebuilt only when its value changes.
    static constexpr int k_Unset = std::numeric_limits<int>::min();
    int m_ShownCoins = k_Unset;
    int m_ShownCandy = k_Unset;
    int m_ShownStars = k_Unset;
    int m_ShownScore = k_Unset;
    int m_ShownMultiplier = k_Unset;
    int m_ShownDistance = k_Unset;
    int m_ShownCountdown = k_Unset;
    int m_ShownLives = k_Unset;
    const Consumable* m_ShownInventory = nullptr;
    bool m_InventoryShown = true;
    // The record of this run's start (0: none) and how long "New best!" has been up.
    float m_BestDistance = 0;
    bool m_BestPassed = false;
    float m_NewBestTime = 0;
};

}  // namespace game
