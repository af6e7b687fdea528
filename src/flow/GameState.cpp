/*
 * Drives one run from start to finish, frame by frame. Enter resets the per-visit flags and calls
 * StartGame, which sets up either the tutorial or the record flag and starts the track's Begin
 * routine; Tick then handles death, power-ups, tutorial, screen and record in that order. Once
 * m_Finished is set, Tick only looks after the revive video button, and WaitForGameOver leads to
 * the revive popup or, in a run already continued, to the GameOver state. A revive passes through
 * SecondWind back into StartGame with the rerun flag set, which keeps what a fresh run would
 * reset. Pausing is global state, so Resume and QuitToLoadout both restore it.
 */
#include "flow/GameState.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "character/Character.h"
#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "flow/BestRunFlag.h"
#include "flow/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Instantiate.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"
#include "platform/services/AdSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "powerups/Consumable.h"
#include "powerups/PowerupIcon.h"
#include "profile/PlayerData.h"
#include "services/MusicPlayer.h"
#include "track/Modifier.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace game {

using platform::Log;

namespace {

// Room for every kind at once and then some; reserved once so a run's frames never allocate.
constexpr std::size_t k_PowerupSlots = 16;

// A null reference is skipped, so callers can pass scene parts that were left unset.
void Show(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (platform::GameObject* o = object.get()) o->SetActive(shown);
}

// Writes a whole number into a text, reusing its buffer: the run screen's frames allocate nothing.
void WriteNumber(platform::Text& text, std::string_view prefix, long long value, std::string_view suffix) {
    // The longest long long, with its sign, takes 20 characters. to_chars writes no terminator, so
    // the digits are appended as a range, which is empty if the conversion fails.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    text.text.assign(prefix);
    text.text.append(digits, ec == std::errc() ? end : digits);
    text.text.append(suffix);
}

// Sets a shown number when it changed since the last frame.
void ShowNumber(const platform::Ref<platform::Text>& ref, int& shown, int value, std::string_view prefix = {},
                std::string_view suffix = {}) {
    platform::Text* text = ref.get();
    // With no text, the cached value stays as it was, so it records only what was really written.
    if (!text || shown == value) return;
    shown = value;
    WriteNumber(*text, prefix, value, suffix);
}

// A float's floor or ceiling as an int the screen can show, without overflowing on huge values.
int ClampedInt(double v) {
    // A double holds both int limits exactly, so the clamped value always fits the cast; casting
    // an out-of-range double would be undefined. 3e9 comes out as 2147483647.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, lo, hi));
}

const platform::Color k_HeartAlive{1, 1, 1, 1};
const platform::Color k_HeartLost{0, 0, 0, 1};

}  // namespace

// m_CurrentModifier is never null: this constructor and SetModifier both fall back to a plain one.
// StartGame, Tick, WaitForGameOver and currentModifier() dereference it unchecked.
GameState::GameState() : m_CurrentModifier(std::make_shared<Modifier>()) {}

GameState::~GameState() = default;

// The state keeps no pause flag of its own. The audio listener's global flag is the answer, so it
// must be set and cleared together with the time scale.
bool GameState::paused() { return platform::AudioListener::pause.load(); }

void GameState::SetModifier(std::shared_ptr<Modifier> modifier) {
    m_CurrentModifier = modifier ? std::move(modifier) : std::make_shared<Modifier>();
}

void GameState::Start() {
    // TickPowerups treats the reserved capacity as a hard limit and never grows either list past
    // it.
    m_PowerupIcons.reserve(k_PowerupSlots);
    m_EndedPowerups.reserve(k_PowerupSlots);
    SetUpReviveAd();
}

// --- the revive video ------------------------------------------------------------------------

void GameState::SetUpReviveAd() {
    // Hidden until ManageReviveVideoButton finds a video ready after a death.
    if (platform::Button* button = adsForLifeButton.get()) button->gameObject().SetActive(false);
    RewardedAdGate::Config config;
    config.adsPlacementId = adsPlacementId;
    config.adUnitId = std::string(platform::kAdSettings.reviveUnitId);
    config.resultTexts = RewardedAdGate::ResultTexts::Revive;
    // The offer is made once per run, when the popup could show it (ManageReviveVideoButton).
    config.offerOnReadyNotice = false;
    m_ReviveAd.onReward = [this] { OnReviveVideoFinished(); };
    m_ReviveAd.SetUp(*this, config);
}

void GameState::OnReviveVideoFinished() {
    // A video that ends after the popup was left (given up, quit, another state) revives nothing.
    const GameManager* gm = manager.get();
    // A popup that was never assigned does not block the reward, but a missing manager does, since
    // then nothing shows that this state is still on top.
    const platform::GameObject* popup = gameOverPopup.get();
    if (!m_Finished || !gm || gm->topState() != this || (popup && !popup->activeSelf())) {
        Log::Info("A revive video ended after its offer was closed; nothing is given.");
        return;
    }
    SecondWind();
}

void GameState::ShowRewardedAd() {
    // One choice per visit: PremiumForLife checks the same flag. With unit ads it stays false
    // here, so candies can still be spent while a video is pending; that revive clears m_Finished,
    // and a reward arriving while the run goes on is refused.
    if (m_GameoverSelectionDone) return;
    // On the placement path the choice counts as made as soon as the video is asked for, so the
    // candy revive can no longer be taken in this death, whatever the video does.
    if (!m_ReviveAd.usingUnitAds()) m_GameoverSelectionDone = true;
    m_ReviveAd.ShowRewardedAd();
}

void GameState::ManageReviveVideoButton() {
    // Polled by every Tick after the death, because a video may become ready while the popup is
    // already open. m_AdsInitialised latches on the first ready video: from then on the button is
    // left alone and the offer event is not sent again.
    platform::Button* button = adsForLifeButton.get();
    if (!button) return;
    platform::GameObject& object = button->gameObject();
    if (m_IsTutorial) {
        object.SetActive(false);
        return;
    }
    if (m_ReviveAd.ready() && !m_AdsInitialised) {
        object.SetActive(true);
        m_AdsInitialised = true;
        m_ReviveAd.SendOfferEvent();
    } else if (!m_AdsInitialised) {
        object.SetActive(false);
    }
}

// --- entering and leaving --------------------------------------------------------------------

void GameState::Enter(AState*) {
    m_CountdownRectTransform = countdownText ? &countdownText->gameObject().transform() : nullptr;
    // Emptied first, so that a container with fewer than k_MaxLives children leaves null entries,
    // not hearts from an earlier visit.
    m_LifeHearts = {};
    if (platform::GameObject* lives = lifeRectTransform.get()) {
        const platform::Transform& t = lives->transform();
        for (std::size_t i = 0; i < static_cast<std::size_t>(k_MaxLives) && i < t.childCount(); ++i)
            m_LifeHearts[i] = t.GetChild(i)->gameObject().GetComponent<platform::Image>();
    }
    // The run's theme, after the pause the music player keeps before a run's stems start.
    if (MusicPlayer* music = MusicPlayer::instance()) music->PlayTheme(gameTheme, true);
    // Both flags are reset here and not in StartGame, because a revive calls StartGame again and
    // must not renew the offer.
    m_AdsInitialised = false;
    m_GameoverSelectionDone = false;
    StartGame();
}

void GameState::Exit(AState*) {
    Show(canvas, false);
    ClearPowerup();
    Show(newBestText, false);
    if (BestRunFlag* flag = bestRunFlag.get()) flag->Disarm();
}

void GameState::StartGame() {
    // Every panel is put into a known state, because this runs both on entry and after a revive,
    // when the game-over popup is still open.
    Show(canvas, true);
    Show(pauseMenu, false);
    Show(wholeUI, true);
    Show(gameOverPopup, false);
    Show(sideSlideTuto, false);
    Show(upSlideTuto, false);
    Show(downSlideTuto, false);
    Show(finishTuto, false);
    if (platform::Text* counter = tutorialValidatedObstacles.get()) counter->gameObject().SetActive(false);

    TrackManager* tm = trackManager.get();
    CharacterInputController* character = tm ? tm->characterController.get() : nullptr;
    if (!tm || !character) {
        Log::Error("The running game state has no run controller or character; no run is started.");
        return;
    }
    // Set by SecondWind before it calls here. A rerun keeps the run time and the single life
    // SecondWind granted; resetting them would turn a revive into a full new run.
    const bool rerun = tm->isRerun();
    if (!rerun) {
        m_TimeSinceStart = 0;
        character->m_CurrentLife = character->maxLife;
    }
    // The local copy keeps the modifier alive through its own callback, even if that callback
    // replaces it through SetModifier.
    const std::shared_ptr<Modifier> modifier = m_CurrentModifier;
    modifier->OnRunStart(*this);

    const PlayerData* profile = PlayerData::instance();
    // Without a profile the run counts as a tutorial.
    m_IsTutorial = !profile || !profile->tutorialStep1Done;
    tm->SetIsTutorial(m_IsTutorial);
    Show(pauseButton, !m_IsTutorial);

    if (m_IsTutorial) {
        if (!rerun) {
            // A tutorial run begins at its first lesson, whatever an earlier one left behind.
            m_TutorialClearedObstacle = 0;
            // Counting starts at once for the first lesson. For later ones it is switched on by
            // OnTutorialSegmentChanged.
            m_CountObstacles = true;
            m_CurrentSegmentObstacleIndex = 0;
            m_NextValidSegment = nullptr;
            character->currentTutorialLevel = 0;
        }
        if (platform::Text* counter = tutorialValidatedObstacles.get()) counter->gameObject().SetActive(true);
        ShowTutorialCounter(0);
        m_DisplayTutorial = true;
        // Set before Begin is started below, so segments created or entered from then on are
        // reported.
        tm->newSegmentCreated = [this](TrackSegment* s) { OnTutorialSegmentCreated(s); };
        tm->currentSegementChanged = [this](TrackSegment* s) { OnTutorialSegmentChanged(s); };
    } else {
        // Only the tutorial listens to the segments; a finished tutorial must not go on counting.
        tm->newSegmentCreated = nullptr;
        tm->currentSegementChanged = nullptr;
    }

    // The record flag: the best single run before this one, outside the tutorial, when there is one.
    if (!rerun) {
        // Read once per run, so the target stays fixed while the run goes on. Zero means no record
        // and switches UpdateNewBest off. A revive skips this block: with a record of 500 passed
        // before the death, m_BestPassed stays true and the caption is not shown twice.
        m_BestDistance = !m_IsTutorial && profile ? profile->maxSingleDistanceRolled : 0;
        m_BestPassed = false;
        Show(newBestText, false);
        if (BestRunFlag* flag = bestRunFlag.get()) {
            if (m_BestDistance > 0) flag->Arm(m_BestDistance);
            else flag->Disarm();
        }
    }

    m_Finished = false;
    // This only drops the references. On a revive the icon objects were already destroyed by
    // ClearPowerup when the popup opened.
    m_PowerupIcons.clear();
    ResetTextCaches();
    // The handle is kept so that QuitToLoadout can stop a start that is still under way.
    m_Begin = StartRoutine(tm->Begin());
}

void GameState::ResetTextCaches() {
    // k_Unset is the lowest int, which a real count does not reach, so the next UpdateUI writes
    // every number again, zeros included.
    m_ShownCoins = m_ShownCandy = m_ShownStars = m_ShownScore = k_Unset;
    m_ShownMultiplier = m_ShownDistance = m_ShownCountdown = m_ShownLives = k_Unset;
    // A deliberately contradictory pair: nothing equipped, yet shown. The next UpdateUI therefore
    // finds a difference whether or not a power-up is equipped and sets the holder's visibility.
    m_ShownInventory = nullptr;
    m_InventoryShown = true;
}

// --- the frame -------------------------------------------------------------------------------

void GameState::Tick() {
    if (m_Finished) {
        ManageReviveVideoButton();
        return;
    }
    TrackManager* tm = trackManager.get();
    CharacterInputController* character = tm ? tm->characterController.get() : nullptr;
    if (!tm || !character || !tm->isLoaded) return;

    m_TimeSinceStart += platform::Time::deltaTime();
    // The remaining steps still run in this frame. That lets UpdateUI darken the last heart, since
    // later frames stop at the m_Finished check.
    if (character->m_CurrentLife <= 0) OnDeath();
    TickPowerups();
    if (m_IsTutorial) TutorialCheckObstacleClear();
    UpdateUI();
    UpdateNewBest();
    const std::shared_ptr<Modifier> modifier = m_CurrentModifier;
    modifier->OnRunTick(*this);
}

void GameState::OnDeath() {
    // Dereferenced without checks: Tick, the caller, has already made sure that both exist.
    TrackManager& tm = *trackManager;
    CharacterInputController& character = *tm.characterController;
    Show(pauseButton, false);
    character.CleanConsumable();
    if (Character* model = character.character.get()) {
        platform::Animator* animator = model->animator.get();
        if (!animator) animator = model->gameObject().GetComponentInChildren<platform::Animator>(true);
        if (animator) animator->SetBool(s_DeadHash, true);
    }
    if (CharacterCollider* body = character.characterCollider.get()) {
        if (platform::ParticleSystem* ko = body->koParticle.get()) {
            ko->gameObject().SetActive(true);
            ko->Play();
        }
    }
    // Its first step sets m_Finished, so a death is noticed once.
    StartRoutine(WaitForGameOver());
}

platform::Routine GameState::WaitForGameOver() {
    m_Finished = true;
    // Movement stops at once, while the popup waits k_GameOverWait seconds so the death can be
    // seen.
    if (TrackManager* tm = trackManager.get()) tm->StopMove();
    platform::Shader::SetGlobalFloat("_BlinkingValue", 0);
    co_await platform::WaitForSeconds(k_GameOverWait);

    const std::shared_ptr<Modifier> modifier = m_CurrentModifier;
    // A modifier that returns false ends the routine here: no popup opens and no state is
    // switched, so what follows is left to the modifier.
    if (!modifier->OnRunEnd(*this)) co_return;
    const TrackManager* tm = trackManager.get();
    // A run is continued once at most: the first death opens the popup, a death after a revive
    // goes straight to the game-over screen.
    if (tm && tm->isRerun()) {
        if (GameManager* gm = manager.get()) gm->SwitchState("GameOver");
    } else {
        OpenGameOverPopup();
    }
}

void GameState::TickPowerups() {
    CharacterInputController& character = *trackManager->characterController;
    // Ended power-ups are collected first and removed in a second pass, because erasing inside the
    // index loop would shift the entries and skip one.
    m_EndedPowerups.clear();
    // By index: a power-up's Tick may start another one, which waits for the next frame.
    const std::size_t count = character.m_ActiveConsumables.size();
    // The count is fixed before the loop so that newcomers wait; the second bound covers a Tick
    // that shortens the list.
    for (std::size_t i = 0; i < count && i < character.m_ActiveConsumables.size(); ++i) {
        Consumable* c = character.m_ActiveConsumables[i].get();
        if (!c) continue;
        PowerupIcon* icon = nullptr;
        for (const platform::Ref<PowerupIcon>& ref : m_PowerupIcons)
            if (ref && ref->linkedConsumable.get() == c) {
                icon = ref.get();
                break;
            }
        c->Tick(character);
        if (!c->active()) {
            // If the list is full, the power-up stays among the active ones and is collected in a
            // later frame.
            if (m_EndedPowerups.size() < m_EndedPowerups.capacity()) m_EndedPowerups.push_back({c, icon});
        } else if (!icon) {
            PowerupIcon* prefab = PowerupIconPrefab.get();
            platform::GameObject* zone = powerupZone.get();
            // Without a template, a zone or a free slot the power-up still works, just without an
            // icon, and the icon is tried again next frame.
            if (!prefab || !zone || m_PowerupIcons.size() >= m_PowerupIcons.capacity()) continue;
            platform::GameObject* copy = platform::Instantiate(prefab->gameObject(), &zone->transform(), true);
            PowerupIcon* made = copy ? copy->GetComponent<PowerupIcon>() : nullptr;
            if (!made) {
                Log::Warning("Unable to load consumable icon PowerupIcon.");
                continue;
            }
            // The lookup above finds the icon through this link. Without it, each frame would make
            // another icon for the same power-up.
            made->linkedConsumable = c;
            m_PowerupIcons.emplace_back(made);
        }
    }
    for (const EndedPowerup& ended : m_EndedPowerups) {
        Consumable* c = ended.consumable.get();
        if (!c) continue;
        // Ended must run while the object still exists, so it comes before the release. The
        // power-up is given back through Assets, whereas its icon, made with Instantiate, is
        // destroyed through its scene.
        c->Ended(character);
        platform::Assets::ReleaseInstance(&c->gameObject());
        if (PowerupIcon* icon = ended.icon.get()) icon->gameObject().scene().Destroy(&icon->gameObject());
        std::erase(character.m_ActiveConsumables, ended.consumable);
        std::erase(m_PowerupIcons, ended.icon);
    }
    // Sweeps out entries whose object is gone, which the loops above only skip.
    std::erase_if(character.m_ActiveConsumables, [](const platform::Ref<Consumable>& c) { return !c; });
    std::erase_if(m_PowerupIcons, [](const platform::Ref<PowerupIcon>& i) { return !i; });
}

void GameState::UpdateUI() {
    const TrackManager* tm = trackManager.get();
    const CharacterInputController* character = tm ? tm->characterController.get() : nullptr;
    if (!tm || !character) return;

    ShowNumber(coinText, m_ShownCoins, character->m_Coins);
    ShowNumber(premiumCandyText, m_ShownCandy, character->m_PremiumCandy);
    ShowNumber(premiumStarText, m_ShownStars, character->m_PremiumStar);

    // Hearts are recoloured only when the life count changes. With 3 lives, hearts 0 to 2 are
    // alive and 3 and 4 are lost.
    if (m_ShownLives != character->m_CurrentLife) {
        m_ShownLives = character->m_CurrentLife;
        for (int i = 0; i < k_MaxLives; ++i)
            if (platform::Image* heart = m_LifeHearts[static_cast<std::size_t>(i)].get())
                heart->color = i < m_ShownLives ? k_HeartAlive : k_HeartLost;
    }

    ShowNumber(scoreText, m_ShownScore, tm->score());
    ShowNumber(multiplierText, m_ShownMultiplier, tm->multiplier(), "x ");
    ShowNumber(distanceText, m_ShownDistance, ClampedInt(std::floor(tm->worldDistance())), {}, "m");

    const float t = tm->timeToStart();
    if (platform::Text* countdown = countdownText.get()) {
        float scale = 0;
        // At t = 2.3 the digit is 3 and the scale 2 - 2.3 + 1 = 0.7; at t = 2.0 it reaches 1, then
        // starts again near 0 with the digit 2. Below zero the scale stays 0, which makes the
        // digit vanish without deactivating it.
        if (t >= 0) {
            countdown->gameObject().SetActive(true);
            ShowNumber(countdownText, m_ShownCountdown, ClampedInt(std::ceil(t)));
            // Each second the digit grows from nothing to full size.
            scale = std::floor(t) - t + 1;
        }
        if (m_CountdownRectTransform) m_CountdownRectTransform->SetLocalScale({scale, scale, scale});
    }

    if (platform::Image* icon = inventoryIcon.get()) {
        const Consumable* equipped = character->inventory.get();
        // The parent is switched, so whatever surrounds the icon disappears with it; an icon
        // without a parent is switched itself.
        platform::Transform* parent = icon->gameObject().transform().parent();
        platform::GameObject& holder = parent ? parent->gameObject() : icon->gameObject();
        if (equipped != m_ShownInventory || (equipped != nullptr) != m_InventoryShown) {
            // Kept only for comparison and never dereferenced, so it may outlive the power-up it
            // points to.
            m_ShownInventory = equipped;
            m_InventoryShown = equipped != nullptr;
            holder.SetActive(m_InventoryShown);
            if (equipped) icon->sprite = equipped->icon;
        }
    }
}

void GameState::UpdateNewBest() {
    const TrackManager* tm = trackManager.get();
    if (!tm || m_BestDistance <= 0) return;
    if (!m_BestPassed) {
        // Reaching the record exactly counts as passing it.
        if (tm->worldDistance() < m_BestDistance) return;
        m_BestPassed = true;
        m_NewBestTime = 0;
        Show(newBestText, true);
        return;
    }
    platform::GameObject* caption = newBestText.get();
    // Once hidden, the caption is inactive, so this check also ends the timing for the rest of the
    // run.
    if (!caption || !caption->activeSelf()) return;
    m_NewBestTime += platform::Time::deltaTime();
    if (m_NewBestTime >= k_NewBestSeconds) caption->SetActive(false);
}

// --- the revive popup ------------------------------------------------------------------------

void GameState::OpenGameOverPopup() {
    const PlayerData* profile = PlayerData::instance();
    const int candies = profile ? profile->premiumCandy : 0;
    // The same limit as in PremiumForLife: 3 candies enable the button, 2 do not.
    if (platform::Button* button = premiumForLifeButton.get()) button->interactable = candies > k_RevivePrice - 1;
    if (platform::Text* owned = premiumCurrencyOwned.get()) WriteNumber(*owned, {}, candies, {});
    // Must happen before a revive, because StartGame only empties the icon list and would leave
    // the icon objects in the scene.
    ClearPowerup();
    Show(gameOverPopup, true);
}

void GameState::PremiumForLife() {
    if (m_GameoverSelectionDone) return;
    PlayerData* profile = PlayerData::instance();
    TrackManager* tm = trackManager.get();
    CharacterInputController* character = tm ? tm->characterController.get() : nullptr;
    // The button is not usable then; a call made anyway (a bot, a stale tap) must not go below zero.
    if (!profile || !character || profile->premiumCandy < k_RevivePrice) {
        Log::Warning("A revive for premium candies was asked for without enough candies; nothing is taken.");
        return;
    }
    // Set before paying, so a second tap returns at the top and cannot pay twice.
    m_GameoverSelectionDone = true;
    profile->premiumCandy -= k_RevivePrice;
    // The run summary shows the run's own candies net of the price.
    character->m_PremiumCandy -= std::min(character->m_PremiumCandy, k_RevivePrice);
    // Saved before play resumes, so the spent candies are on record even if the application ends
    // during the continued run.
    profile->Save();
    SecondWind();
}

void GameState::GameOver() {
    if (GameManager* gm = manager.get()) gm->SwitchState("GameOver");
}

void GameState::SecondWind() {
    TrackManager* tm = trackManager.get();
    CharacterInputController* character = tm ? tm->characterController.get() : nullptr;
    if (!tm || !character) return;
    // The life and the rerun flag must both be set before StartGame, which reads the flag to
    // decide what to keep. Both the candy and the video revive end here.
    character->m_CurrentLife = 1;
    tm->SetIsRerun(true);
    tm->continuedTimes += 1;
    StartGame();
}

// --- pause -----------------------------------------------------------------------------------

void GameState::Pause(bool displayMenu) {
    // A second pause must do nothing: it would read the already stopped track into m_WasMoving,
    // and Resume would then leave the donut standing. Losing focus and being sent to the
    // background can both arrive for one interruption.
    if (m_Finished || paused()) return;
    platform::AudioListener::pause = true;
    platform::Time::SetTimeScale(0);
    Show(pauseButton, false);
    Show(pauseMenu, displayMenu);
    Show(wholeUI, false);
    TrackManager* tm = trackManager.get();
    // Read before StopMove, which would otherwise hide whether the track was running.
    m_WasMoving = tm && tm->isMoving();
    if (tm) tm->StopMove();
}

void GameState::Resume() {
    platform::Time::SetTimeScale(1);
    Show(pauseButton, true);
    Show(pauseMenu, false);
    Show(wholeUI, true);
    // A run paused before it began to move, such as during the countdown, is not set moving by
    // resuming.
    if (m_WasMoving)
        if (TrackManager* tm = trackManager.get()) tm->StartMove(false);
    platform::AudioListener::pause = false;
}

void GameState::OnApplicationPause(bool pausedNow) {
    // Coming back does not resume; the player does that from the pause menu. Nothing is paused
    // while another state is on top.
    if (!pausedNow) return;
    const GameManager* gm = manager.get();
    if (gm && gm->topState() == this) Pause(true);
}

void GameState::OnApplicationFocus(bool focused) {
    if (focused) return;
    const GameManager* gm = manager.get();
    if (gm && gm->topState() == this) Pause(true);
}

void GameState::QuitToLoadout() {
    // Time scale and sound are global, so they are restored first; otherwise the menu would
    // inherit a frozen, silent game.
    platform::Time::SetTimeScale(1);
    platform::AudioListener::pause = false;
    // The start routine is stopped before the track is ended, so it cannot go on working on a run
    // that is being torn down.
    if (m_Begin) StopRoutine(m_Begin);
    if (TrackManager* tm = trackManager.get()) {
        tm->End();
        // Left set, this flag would make StartGame treat the next run as a revive and skip its
        // resets.
        tm->SetIsRerun(false);
    }
    if (PlayerData* profile = PlayerData::instance()) profile->Save();
    if (GameManager* gm = manager.get()) gm->SwitchState("Loadout");
}

void GameState::ClearPowerup() {
    // Removes the icons and stops the power-up sound, but leaves the character's active power-ups
    // alone. Calling it again is harmless, since the list is emptied at the end.
    for (const platform::Ref<PowerupIcon>& icon : m_PowerupIcons)
        if (PowerupIcon* i = icon.get()) i->gameObject().scene().Destroy(&i->gameObject());
    const TrackManager* tm = trackManager.get();
    const CharacterInputController* character = tm ? tm->characterController.get() : nullptr;
    if (platform::AudioSource* source = character ? character->powerupSource() : nullptr) source->Stop();
    m_PowerupIcons.clear();
}

// --- the tutorial ----------------------------------------------------------------------------

platform::GameObject* GameState::TutorialOverlay(int level) const {
    // Levels 0 to 2 are the gesture lessons and 3 is the closing message; any other level has no
    // overlay.
    switch (level) {
        case 0: return sideSlideTuto.get();
        case 1: return upSlideTuto.get();
        case 2: return downSlideTuto.get();
        case 3: return finishTuto.get();
        default: return nullptr;
    }
}

void GameState::ShowTutorialCounter(int cleared) {
    if (platform::Text* counter = tutorialValidatedObstacles.get())
        counter->text = Log::Format("{0}/{1}", cleared, k_ObstacleToClear);
}

void GameState::DisplayTutorial(bool value) {
    // The lesson freezes the game without the pause menu, so only the overlay is seen.
    if (value) Pause(false);
    else Resume();
    TrackManager* tm = trackManager.get();
    CharacterInputController* character = tm ? tm->characterController.get() : nullptr;
    if (!character) return;
    const int level = character->currentTutorialLevel;
    if (platform::GameObject* overlay = TutorialOverlay(level)) overlay->SetActive(value);
    if (level == 3) character->StopSliding();
    // While this is true the game stays frozen on the overlay. TutorialCheckObstacleClear resumes
    // once it finds the flag cleared.
    if (level >= 0 && level <= 3) character->tutorialWaitingForValidation = value;
}

void GameState::TutorialCheckObstacleClear() {
    TrackManager* tm = trackManager.get();
    CharacterInputController* character = tm ? tm->characterController.get() : nullptr;
    if (!tm || !character || tm->segments().empty()) return;

    if (paused() && !character->tutorialWaitingForValidation) {
        // Cleared first, so the overlay does not open again for the same lesson as soon as play
        // resumes.
        m_DisplayTutorial = false;
        DisplayTutorial(false);
    }

    const TrackSegment* segment = tm->currentSegment();
    // Written as a negated comparison so that NaN is rejected along with zero and negative lengths
    // before the division.
    if (!segment || !(segment->worldLength() > 0)) return;
    const float r = tm->currentSegmentDistance() / segment->worldLength();
    const auto index = static_cast<std::size_t>(std::max(0, m_CurrentSegmentObstacleIndex));
    // Past the last obstacle the position becomes the largest float, so neither test below can
    // succeed until the next segment.
    const float p = index < segment->obstaclePositions.size() ? segment->obstaclePositions[index]
                                                              : std::numeric_limits<float>::max();

    CharacterCollider* body = character->characterCollider.get();
    // Positions are fractions of the segment. For an obstacle at 0.5 the overlay opens once r
    // exceeds 0.4, and the obstacle counts as passed once r exceeds 0.55.
    if (m_CountObstacles && r > p + 0.05f) {
        m_CurrentSegmentObstacleIndex += 1;
        // A hit spoils only the obstacle just passed: the count keeps its value and the flag is
        // cleared for the next one.
        if (body && !body->m_TutorialHitObstacle) {
            m_TutorialClearedObstacle += 1;
            ShowTutorialCounter(m_TutorialClearedObstacle);
        }
        if (body) body->m_TutorialHitObstacle = false;
        if (m_TutorialClearedObstacle == k_ObstacleToClear) {
            // Counting pauses until the donut reaches the new zone, because the segments already
            // laid still belong to the old lesson.
            m_CountObstacles = false;
            m_TutorialClearedObstacle = 0;
            m_NextValidSegment = nullptr;
            tm->ChangeZone();
            if (platform::Text* counter = tutorialValidatedObstacles.get()) counter->text = "Passed!";
            // Being back at zone 0 after the change means the lessons are through, so the closing
            // overlay appears at once.
            if (tm->currentZone() == 0) {
                character->currentTutorialLevel = 3;
                DisplayTutorial(true);
            }
        }
    } else if (r > p - 0.1f && m_DisplayTutorial) {
        DisplayTutorial(true);
    }
}

void GameState::OnTutorialSegmentCreated(TrackSegment* segment) {
    const TrackManager* tm = trackManager.get();
    // Only the first segment created after a zone change is remembered; later ones are ignored
    // until it has been reached.
    if (!tm || tm->currentZone() == 0 || m_CountObstacles || m_NextValidSegment) return;
    m_NextValidSegment = segment;
}

void GameState::OnTutorialSegmentChanged(TrackSegment* segment) {
    // Obstacle indices are counted per segment, so each new segment starts at its first obstacle.
    m_CurrentSegmentObstacleIndex = 0;
    // The next lesson begins when the donut enters the remembered segment, not when the zone was
    // changed further ahead.
    if (m_CountObstacles || !segment || segment != m_NextValidSegment.get()) return;
    TrackManager* tm = trackManager.get();
    if (CharacterInputController* character = tm ? tm->characterController.get() : nullptr)
        character->currentTutorialLevel += 1;
    m_NextValidSegment = nullptr;
    m_CountObstacles = true;
    m_DisplayTutorial = true;
    ShowTutorialCounter(m_TutorialClearedObstacle);
}

void GameState::FinishTutorial() {
    if (PlayerData* profile = PlayerData::instance()) {
        // StartGame reads this flag, so the next run is a normal one with the pause button and the
        // record flag.
        profile->tutorialStep1Done = true;
        profile->Save();
    }
    QuitToLoadout();
}

}  // namespace game
