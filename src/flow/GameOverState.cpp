/*
 * Runs the screen after a run: Enter shows the results, submits the score, reports the earnings
 * and prepares the rewarded ad, and Exit records the score under the typed name and ends the run.
 * Between the two, button methods open overlays or ask GameManager to switch state, which calls
 * Exit before the next state's Enter. Two flags tie the parts together: m_Shown is true only
 * between Enter and Exit, and adRewClaimed blocks a second doubling. Late ad callbacks check both.
 */
#include "flow/GameOverState.h"

#include "meta/AvaiableDonutsCountdown.h"

#include <string>
#include <string_view>

#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "flow/GameManager.h"
#include "meta/HighscoreUI.h"
#include "meta/Leaderboard.h"
#include "missions/MissionUI.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/assets/Assets.h"
#include "platform/assets/SceneManager.h"
#include "platform/content/Content.h"
#include "platform/services/AdSettings.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "services/GameServices.h"
#include "services/MusicPlayer.h"
#include "track/TrackManager.h"

namespace game {

using platform::Log;

namespace {
// The profile's name before anyone typed one; the field shows it as its hint instead of as text,
// so a player who types nothing is saved under the product name rather than under the hint.
constexpr std::string_view kUntypedName = "Enter Name";

void SetText(const platform::Ref<platform::Text>& label, std::string value) {
    if (platform::Text* text = label.get()) text->text = std::move(value);
}

// Text made up of blanks alone comes back empty, which FinishRun and OpenLeaderboard treat as no
// name typed.
std::string Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

// Null if the table, its player row or the row's input field is missing, so callers have one
// pointer to test.
platform::InputField* NameField(const Leaderboard* table) {
    const HighscoreUI* row = table ? table->playerEntry.get() : nullptr;
    return row ? row->inputName.get() : nullptr;
}

void SetField(platform::InputField& field, std::string value) {
    field.SetTextWithoutNotify(std::move(value));
    field.UpdateVisuals();
}
}  // namespace

GameServices* GameOverState::reporter() const {
    if (GameServices* named = instanceCOS.get()) return named;
    return GameServices::instance();
}

// A controller assigned to this state wins over the global instance. The result can still be null,
// and callers have to test it.
TrackManager* GameOverState::track() const {
    if (TrackManager* named = trackManager.get()) return named;
    return TrackManager::instance();
}

int GameOverState::runScore() const {
    const TrackManager* tm = track();
    return tm ? tm->score() : 0;
}

void GameOverState::Enter(AState*) {
    // Set before anything else because the ad callbacks installed by SetUpAds do nothing while it
    // is false, and Exit closes the run only if it was set.
    m_Shown = true;
    if (platform::GameObject* screen = canvas.get()) screen->SetActive(true);
    PlayerData* profile = PlayerData::instance();
    TrackManager* tm = track();
    if (!tm) Log::Error("The game-over screen has no run controller; the run can't be shown or closed.");
    const int score = runScore();

    if (Leaderboard* mini = miniLeaderboard.get()) {
        if (platform::InputField* field = NameField(mini)) {
            const std::string previous = profile ? profile->previousName : std::string();
            SetField(*field, previous == kUntypedName ? std::string() : previous);
        }
        if (HighscoreUI* row = mini->playerEntry.get())
            if (platform::Text* label = row->score.get()) label->text = std::to_string(score);
        mini->Populate();
    }

    if (GameServices* services = reporter())
        services->SubmitScoreToLeaderboard(score);
    else
        Log::Warning("No games service reporter; the run's score is not submitted.");

    // With a completed mission to show, the popup opens as a routine; otherwise it is closed
    // explicitly, so one left open doesn't cover the results.
    if (MissionUI* popup = missionPopup.get()) {
        if (profile && profile->AnyMissionComplete())
            StartRoutine(popup->Open());
        else
            popup->Close();
    }

    // A tutorial run skips the profile save, the earnings events and the awards made by these
    // three calls.
    if (tm && !tm->isTutorial()) {
        CreditCoins();
        AwardSprinkles();
        AwardScore(score);
    }

    // No pause before the stems start again: the screen is already up.
    if (MusicPlayer* music = MusicPlayer::instance()) music->PlayTheme(gameOverTheme, false);
    if (AvaiableDonutsCountdown* countdown = Countdown()) countdown->UpdateAvaiableDonuts();

    ShowRunCurrencies(1);
    SetUpAds();
}

// The factor applies to the three currencies but not to the score: 15 coins with factor 2 show as
// 30, while the score stays as earned. Only labels change here; balances are left to
// DoubleRunReward. Without a controller the labels keep their previous text.
void GameOverState::ShowRunCurrencies(int factor) {
    const TrackManager* tm = track();
    const CharacterInputController* controller = tm ? tm->characterController.get() : nullptr;
    if (!controller) return;
    SetText(EndCoinText, std::to_string(controller->m_Coins * factor));
    SetText(EndPremiumText, std::to_string(controller->m_PremiumCandy * factor));
    SetText(EndPremium2Text, std::to_string(controller->m_PremiumStar * factor));
    SetText(EndScoreText, std::to_string(runScore()));
}

void GameOverState::SetUpAds() {
    SetText(doubledText, "loading AD...");
    // The button starts hidden and appears only when the gate reports an ad ready, so there is
    // nothing to press while one loads.
    if (platform::Button* button = adsButton.get()) button->gameObject().SetActive(false);
    if (adRewClaimed) {
        // Paid once per application run: a later screen offers nothing and says nothing about it.
        if (platform::Text* caption = doubledText.get()) caption->gameObject().SetActive(false);
        m_DoubleAd.Close();
        return;
    }
    if (platform::Text* caption = doubledText.get()) caption->gameObject().SetActive(true);

    // Both callbacks are in place before SetUp starts the gate, so a result reported during SetUp
    // isn't lost. They capture this object, and Exit closes the gate when the screen goes.
    m_DoubleAd.onReward = [this] { DoubleRunReward(); };
    m_DoubleAd.onReadyChanged = [this](bool ready) {
        // Readiness can change after the reward is paid or the screen has gone; without this test
        // the button would return and "doubled!!!" would be overwritten.
        if (adRewClaimed || !m_Shown) return;
        if (platform::Button* button = adsButton.get()) button->gameObject().SetActive(ready);
        SetText(doubledText, ready ? "double?" : "loading AD...");
    };
    RewardedAdGate::Config config;
    config.adsPlacementId = adsPlacementId;
    config.adUnitId = std::string(platform::kAdSettings.doubleRunRewardsUnitId);
    config.pollInterval = 1.0f;
    m_DoubleAd.SetUp(*this, std::move(config));
}

void GameOverState::ShowAd() {
    if (!m_Shown || adRewClaimed) return;
    m_DoubleAd.ShowRewardedAd();
}

// Adds nothing to the balances itself: it saves the profile, then reports what the run brought in
// next to the balance the profile holds.
void GameOverState::CreditCoins() {
    PlayerData* profile = PlayerData::instance();
    const TrackManager* tm = track();
    const CharacterInputController* controller = tm ? tm->characterController.get() : nullptr;
    if (!profile || !controller) return;
    profile->Save();

    // One id is shared by all the events below, which ties the currencies of a run together.
    const std::string transactionId = platform::Analytics::NewTransactionId();
    const std::string level = std::to_string(profile->rank);
    using platform::AcquisitionType;
    // Currencies with nothing gathered send no event: 15 coins, 0 candies and 2 stars make two
    // events.
    if (controller->m_Coins > 0)
        platform::Analytics::ItemAcquired(AcquisitionType::Soft, "gameplay", static_cast<float>(controller->m_Coins),
                                          "sprinkles", static_cast<float>(profile->coins), "consumable", level,
                                          transactionId);
    if (controller->m_PremiumCandy > 0)
        platform::Analytics::ItemAcquired(AcquisitionType::Premium, "gameplay",
                                          static_cast<float>(controller->m_PremiumCandy), "candies",
                                          static_cast<float>(profile->premiumCandy), "consumable", level,
                                          transactionId);
    if (controller->m_PremiumStar > 0)
        platform::Analytics::ItemAcquired(AcquisitionType::Premium, "gameplay",
                                          static_cast<float>(controller->m_PremiumStar), "stars",
                                          static_cast<float>(profile->premiumStar), "consumable", level,
                                          transactionId);
}

void GameOverState::AwardSprinkles() {
    const PlayerData* profile = PlayerData::instance();
    GameServices* services = reporter();
    if (!profile || !services) return;
    // The thresholds are tested against the lifetime total, not this run's share. A total of 25000
    // calls the first two awards, and calls them again after each later run, since nothing here
    // remembers an earlier award.
    const int total = profile->sprinklesGatheredTotal;
    if (total >= 10000) services->Award10000Sprinkles();
    if (total >= 20000) services->Award20000Sprinkles();
    if (total >= 50000) services->Award50000Sprinkles();
}

void GameOverState::AwardScore(int score) {
    GameServices* services = reporter();
    // Limits are exclusive and each step builds on the one before: 2000 earns nothing, 10000 earns
    // the first award only, and 10001 earns the first two.
    if (!services || score <= 2000) return;
    services->Award2000Score();
    if (score <= 10000) return;
    services->Award10000Score();
    if (score <= 20000) return;
    services->Award20000Score();
}

void GameOverState::DoubleRunReward() {
    // A result that arrives once the screen is gone, or a second one, pays nothing.
    if (!m_Shown || adRewClaimed) return;
    const TrackManager* tm = track();
    const CharacterInputController* controller = tm ? tm->characterController.get() : nullptr;
    PlayerData* profile = PlayerData::instance();
    // Returning here leaves the reward unclaimed, since the flag is set only once there is both a
    // run to read and a profile to pay.
    if (!controller || !profile) return;
    // Raised before the payment, so that a readiness change or a second result set off by the
    // calls below finds the reward already claimed.
    adRewClaimed = true;
    m_DoubleAd.SetRewardClaimed(true);
    ShowRunCurrencies(2);
    // Saved when the screen is left.
    profile->coins += controller->m_Coins;
    // One further share is added, not two: with 3 candies gathered the label reads 6 and the
    // balance grows by 3.
    profile->premiumCandy += controller->m_PremiumCandy;
    profile->premiumStar += controller->m_PremiumStar;
    if (platform::Button* button = adsButton.get()) button->gameObject().SetActive(false);
    SetText(doubledText, "doubled!!!");
}

void GameOverState::Exit(AState*) {
    if (platform::GameObject* screen = canvas.get()) screen->SetActive(false);
    // The flag is cleared before the run is closed, so a second Exit without an Enter between them
    // doesn't insert the score or end the run again. It also silences ad callbacks that arrive
    // while the gate is closing.
    const bool wasShown = m_Shown;
    m_Shown = false;
    if (wasShown) FinishRun();
    m_DoubleAd.Close();
}

std::string GameOverState::typedName() const {
    const platform::InputField* field = NameField(miniLeaderboard.get());
    return field ? Trimmed(field->text) : std::string();
}

void GameOverState::FinishRun() {
    PlayerData* profile = PlayerData::instance();
    platform::InputField* field = NameField(miniLeaderboard.get());
    std::string name = typedName();
    // A blank field falls back to the default name, which goes into the score table but not into
    // previousName, so the next game-over screen still offers the name last typed.
    if (name.empty()) {
        name = k_DefaultPlayerName;
        if (field) SetField(*field, name);
    } else if (profile) {
        profile->previousName = name;
    }
    const int score = runScore();
    if (profile) profile->InsertScore(score, name);

    TrackManager* tm = track();
    const CharacterInputController* controller = tm ? tm->characterController.get() : nullptr;
    const CharacterCollider* collider = controller ? controller->characterCollider.get() : nullptr;
    // Without a collider the event is still sent, filled with a default-constructed record.
    const DeathEvent death = collider ? collider->m_DeathData : DeathEvent{};
    // The standard game-over event without a level name, carrying the death record.
    platform::Analytics::Send("game_over", {{"coins", death.coins},
                                            {"premium", death.premium},
                                            {"score", death.score},
                                            {"distance", death.worldDistance},
                                            {"obstacle", death.obstacleType},
                                            {"theme", death.themeUsed},
                                            {"character", death.character}});

    // Saving comes after the score insertion, the name change and any doubled reward, so one write
    // covers them all.
    if (profile) profile->Save();
    // Ending the run comes last because the score and the death record above are read through the
    // controller.
    if (tm) tm->End();
}

void GameOverState::OpenLeaderboard() {
    Leaderboard* full = fullLeaderboard.get();
    if (!full) return;
    full->forcePlayerDisplay = false;
    full->displayPlayer = true;
    if (HighscoreUI* row = full->playerEntry.get()) {
        std::string name = typedName();
        // The default name is only displayed here; the input field stays blank, so the player can
        // still type a name before leaving.
        if (platform::Text* label = row->playerName.get()) label->text = name.empty() ? k_DefaultPlayerName : name;
        if (platform::Text* label = row->score.get()) label->text = std::to_string(runScore());
    }
    full->Open();
}

void GameOverState::OpenMissions() {
    if (MissionUI* popup = missionPopup.get()) popup->CallOpen();
}

void GameOverState::LoadOverlayScene(const char* sceneName) {
    platform::SceneManager& scenes = platform::SceneManager::For(gameObject().scene());
    // The loaded catalogue's root is preferred, with the general content root as the fallback when
    // there is no catalogue.
    const auto path = platform::Content::ScenePath(platform::Assets::catalogue()
                                                       ? platform::Assets::catalogue()->index().root()
                                                       : platform::Content::Root(),
                                                   sceneName);
    // Passing an error code selects the overload that doesn't throw, so an unreadable path counts
    // as an absent scene and ends in the log line below.
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) {
        Log::Info(Log::Format("The {0} scene is not in this build yet; the game-over screen stays.", sceneName));
        return;
    }
    // Additive loading keeps the present scene, so the results remain underneath the shop or
    // fryer.
    scenes.LoadSceneAsync(sceneName, platform::LoadSceneMode::Additive);
}

void GameOverState::GoToStore() { LoadOverlayScene(k_ShopSceneName); }
void GameOverState::GoToFryer() { LoadOverlayScene(k_FryerSceneName); }

void GameOverState::GoToLoadout() {
    // Done before the switch, because SwitchState runs this state's Exit and the next state's
    // Enter before it returns.
    if (TrackManager* tm = track()) tm->SetIsRerun(false);
    if (GameManager* gm = manager.get()) gm->SwitchState("Loadout");
}

void GameOverState::Tick() {
    // With no donut left the counter offers its video donut instead of another run.
    platform::Button* button = runAgainButton.get();
    // GameManager calls Tick while this state is on top, so the button follows the donut count
    // without an event. If there is no countdown, runs aren't limited and the button stays
    // enabled.
    if (!button) return;
    AvaiableDonutsCountdown* countdown = Countdown();
    button->interactable = !countdown || countdown->CanStartRun();
}

void GameOverState::RunAgain() {
    if (TrackManager* tm = track()) tm->SetIsRerun(false);
    AvaiableDonutsCountdown* countdown = Countdown();
    // Repeats the donut test at the moment of the press, because the button's state dates from the
    // last Tick.
    if (countdown && countdown->avaiableDonuts() <= 0) return;
    GameManager* gm = manager.get();
    if (!gm) return;
    gm->SwitchState("Game");
    // The donut is taken after the switch, so this state's Exit and the new state's Enter still
    // see the old count: with 1 left, the run is entered at 1 and the donut taken afterwards. A
    // missing manager returns earlier and costs nothing.
    if (countdown) countdown->TakeDonut();
}

AvaiableDonutsCountdown* GameOverState::Countdown() const {
    return avaiableDonutsCountdown ? avaiableDonutsCountdown.get() : AvaiableDonutsCountdown::instance();
}

void GameOverState::OnApplicationPause(bool paused) {
    // Resuming does nothing. On a pause at most one overlay closes, the mission popup ahead of the
    // full leaderboard, and the results screen itself stays.
    if (!paused || !m_Shown) return;
    if (MissionUI* popup = missionPopup.get(); popup && popup->isOpen()) {
        popup->Close();
        return;
    }
    if (Leaderboard* full = fullLeaderboard.get(); full && full->gameObject().activeSelf()) full->Close();
}

}  // namespace game
