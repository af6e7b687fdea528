/*
 * Plays whole runs through the game's own screens, from the menu to the game-over table, mostly by
 * posting finger touches to the widgets; steering on the track is left to the AutoplayBot it
 * configures. LateUpdate is the driver: it notices when the top state changes, lets OnStateChanged
 * open or close a run, then hands the frame to the handler of the current phase. Handlers do one
 * small step and return, and a tap sets a cooldown in frames so the screen can react before the
 * next step. One AutoplayRun record is filled between BeginRun and EndRun and handed to the
 * runEnded callback.
 */
#include "flow/AutoplayPlayer.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "flow/AutoplayBot.h"
#include "flow/GameManager.h"
#include "flow/GameOverState.h"
#include "flow/GameState.h"
#include "flow/LoadoutState.h"
#include "meta/AvaiableDonutsCountdown.h"
#include "meta/LoginRewards.h"
#include "platform/assets/SceneManager.h"
#include "platform/ui/Text.h"
#include "track/SelectDifficulty.h"
#include "missions/MissionEntry.h"
#include "missions/MissionUI.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/services/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "powerups/Consumable.h"
#include "profile/PlayerData.h"
#include "services/GameServices.h"
#include "track/TrackManager.h"

namespace game {

using platform::GameObject;
using platform::Log;

namespace {

// The local score table keeps the ten best runs.
constexpr int k_TableRows = 10;
// Room for every power-up kind at once and then some; reserved once so run frames never allocate.
constexpr std::size_t k_PowerupSlots = 16;
// Frames a tutorial gesture is given to be read before it is made again.
constexpr int k_GestureFrames = AutoplayBot::k_SwipeFrames + 3;
// Frames left to a video's result after its card has closed (results come a frame or more later).
constexpr int k_VideoResultFrames = 10;

// Accepts null, so callers can pass the result of an unchecked lookup; an object under a hidden
// parent does not count as shown.
bool Shown(const GameObject* object) { return object && object->activeInHierarchy(); }

// Walks up the parents from the node; the root itself counts as within, and a null node gives
// false.
bool IsWithin(const platform::Transform* node, const platform::Transform& root) {
    for (; node; node = node->parent())
        if (node == &root) return true;
    return false;
}

}  // namespace

// Run n gets firstTrackSeed + n, so a session can be repeated from its first seed. The sum is made
// in 64 bits so that it cannot overflow before it is wrapped: 2147483646 with index 3 gives
// 2147483649, and the remainder by 2147483648 is 1.
int AutoplayPlayer::SeedFor(int index) const {
    // Past the largest seed the count wraps to 0 rather than into -1, which would mean "the clock".
    const std::int64_t seed = static_cast<std::int64_t>(firstTrackSeed) + index;
    return static_cast<int>(seed % (static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1));
}

void AutoplayPlayer::Start() {
    // Both lists need the room because CountStartedPowerups swaps them every time, and it treats
    // the capacity as a hard limit.
    m_SeenPowerups.reserve(k_PowerupSlots);
    m_SeenScratch.reserve(k_PowerupSlots);
    // Unlocks made before the first run must not be reported as that run's.
    GameServices::ClearUnlockedThisRun();
    // Without the screens the player counts as failed and finished at once, so LateUpdate returns
    // at its first line and the pointers used below are never needed.
    if (!FindScreens()) {
        m_Failed = true;
        m_Finished = true;
        return;
    }
    TrackManager& tm = *m_Game->trackManager;
    // Before any state's first tick, so the first run is seeded whenever the menu starts it.
    tm.SetTrackSeed(SeedFor(0));
    // References already set on the bot are kept; the scene's own run controller and character
    // only fill the gaps.
    if (AutoplayBot* steering = bot.get()) {
        if (!steering->trackManager) steering->trackManager = &tm;
        if (!steering->characterController) steering->characterController = tm.characterController;
    }
}

// Looks the states up by name and caches them. A state that is absent or of another type becomes
// null through dynamic_cast, and a single null among them fails the whole lookup.
bool AutoplayPlayer::FindScreens() {
    GameManager* gm = GameManager::instance();
    if (!gm) {
        Log::Error("The bot found no game manager in the scene; there are no screens to play through.");
        return false;
    }
    m_Manager = gm;
    m_Game = dynamic_cast<GameState*>(gm->FindState(GameState::k_Name));
    m_GameOver = dynamic_cast<GameOverState*>(gm->FindState(GameOverState::k_Name));
    m_Loadout = dynamic_cast<LoadoutState*>(gm->FindState(LoadoutState::k_Name));
    if (!m_Game || !m_GameOver || !m_Loadout || !m_Game->trackManager) {
        Log::Error("The bot needs the menu, the running game and game-over screens and a run controller; no run is "
                   "played.");
        return false;
    }
    return true;
}

// --- the frame -------------------------------------------------------------------------------

void AutoplayPlayer::LateUpdate() {
    if (m_Finished) return;
    GameManager* gm = m_Manager.get();
    GameState* game = m_Game.get();
    // Checked every frame because the handlers below dereference these without a check of their
    // own.
    if (!gm || !game || !m_GameOver || !game->trackManager) {
        Log::Error("The game's screens went away under the bot; no more runs are played.");
        m_Failed = true;
        m_Finished = true;
        return;
    }
    // A run's start and end are taken from changes of the top state and not from the taps, so a
    // tap that leads nowhere opens or closes no run.
    AState* top = gm->topState();
    if (top != m_Top.get()) {
        const AState* from = m_Top.get();
        m_Top = top;
        OnStateChanged(from, top);
        if (m_Finished) return;
    }
    // Each run is seeded before it starts; a revive carries on the same run and keeps its seed.
    if (top != game) game->trackManager->SetTrackSeed(SeedFor(m_RunsStarted));

    // Comes before the cooldown test: the run goes on while the bot waits between taps, and those
    // frames must be counted too.
    if (m_Phase == Phase::Running) CountRunFrame();
    if (m_Cooldown > 0) {
        --m_Cooldown;
        return;
    }
    // In Waiting, Leaving and Done there is nothing to press; the first two are left through
    // OnStateChanged when the next screen arrives.
    switch (m_Phase) {
        case Phase::Menu: PlayMenu(); break;
        case Phase::Running: PlayRun(); break;
        case Phase::Dead: PlayRevive(); break;
        case Phase::GameOver: PlayGameOver(); break;
        case Phase::Waiting:
        case Phase::Leaving:
        case Phase::Done: break;
    }
}

void AutoplayPlayer::OnStateChanged(const AState* from, const AState* to) {
    const AState* game = m_Game.get();
    const AState* gameOver = m_GameOver.get();
    const bool inRun = m_Phase == Phase::Running || m_Phase == Phase::Dead || m_Phase == Phase::GameOver ||
                       m_Phase == Phase::Leaving;
    // The run stays open on the game-over screen, since missions claimed and achievements unlocked
    // there still belong to it. CaptureRun must come before the phase changes, because it records
    // the death and rank only while the phase is still Dead.
    if (to == gameOver && from == game && inRun) {
        CaptureRun();
        m_Phase = Phase::GameOver;
        m_NameDone = false;
        m_Cooldown = k_SettleFrames;
        return;
    }
    // Every other change of state closes an open run, whether it was quit from the pause menu or
    // is leaving the game-over screen. If that was the last run asked for, m_Finished is now set
    // and no new one may begin.
    if (inRun) EndRun();
    if (m_Finished) return;
    if (to == game) BeginRun();
    else if (to == m_Loadout.get()) {
        m_Phase = Phase::Menu;
        m_Cooldown = k_SettleFrames;
        m_Shopper.NewVisit();
        // The purse on entering the menu is the baseline from which BeginRun works out what the
        // menu paid.
        if (const PlayerData* profile = PlayerData::instance()) {
            m_MenuCoins = profile->coins;
            m_MenuCandy = profile->premiumCandy;
            m_MenuStars = profile->premiumStar;
        }
    }
}

void AutoplayPlayer::BeginRun() {
    GameState& game = *m_Game;
    TrackManager& tm = *game.trackManager;
    m_Run = AutoplayRun{};
    // The index is the count before the increment, so it matches the seed LateUpdate has been
    // setting with SeedFor(m_RunsStarted). After this line that same call yields the next run's
    // seed, which is why it is made only while the game is not on top.
    m_Run.index = m_RunsStarted++;
    m_Run.seed = tm.trackSeed();
    m_Run.tutorial = game.isTutorial();
    // Must be taken before the sums below, which add the purchases back.
    m_Run.purchases = m_Shopper.TakePurchases();
    if (const PlayerData* profile = PlayerData::instance()) {
        // What the menu paid: the purse's rise, with what was spent in the fryer put back.
        m_Run.menuCoins = profile->coins - m_MenuCoins;
        m_Run.menuPremiumCandy = profile->premiumCandy - m_MenuCandy;
        m_Run.menuPremiumStar = profile->premiumStar - m_MenuStars;
        for (const AutoplayPurchase& bought : m_Run.purchases) {
            m_Run.menuCoins += bought.sprinkles;
            m_Run.menuPremiumCandy += bought.candies;
            m_Run.menuPremiumStar += bought.stars;
        }
    }
    m_Phase = Phase::Running;
    m_Captured = false;
    m_CapReached = false;
    m_Cooldown = 0;
    m_LessonsSeen = 0;
    m_VideoWait = 0;
    m_ReviveAsked = false;
    m_SeenPowerups.clear();
    // A new player knows no gesture until the tutorial shows it; everyone else knows them all.
    if (AutoplayBot* steering = bot.get()) steering->allowedMoves = m_Run.tutorial ? 0u : AutoplayBot::k_AllMoves;
    // Called last, so the listener finds the run's record and phase already set up.
    if (runStarting) runStarting(m_Run.index, m_Run.seed);
}

// Completes the record and reports it. Figures captured earlier are kept, because by now the game
// may have left the run they came from.
void AutoplayPlayer::EndRun() {
    if (!m_Captured) CaptureRun();
    // Read here and not in CaptureRun, so that unlocks made on the game-over screen are included;
    // clearing them straight afterwards keeps them out of the next run.
    m_Run.achievementsUnlocked = GameServices::unlockedThisRun();
    GameServices::ClearUnlockedThisRun();
    ++m_RunsReported;
    m_Phase = Phase::Waiting;
    // The listener runs before m_Finished is set, so during the last run's report the player does
    // not yet count as finished.
    if (runEnded) runEnded(m_Run);
    if (m_RunsReported >= runs) {
        m_Phase = Phase::Done;
        m_Finished = true;
    }
}

// Copies the run's figures while the track and character still hold them. It may run twice for one
// run: a change to the game-over screen captures again, which is why death and rank are reset
// first.
void AutoplayPlayer::CaptureRun() {
    m_Captured = true;
    const GameState& game = *m_Game;
    const TrackManager* tm = game.trackManager.get();
    const CharacterInputController* controller = tm ? tm->characterController.get() : nullptr;
    if (tm) {
        m_Run.distance = tm->worldDistance();
        m_Run.score = tm->score();
        m_Run.zone = tm->currentZone() + 1;
    }
    if (controller) {
        m_Run.coins = controller->m_Coins;
        m_Run.premiumCandy = controller->m_PremiumCandy;
        m_Run.premiumStar = controller->m_PremiumStar;
    }
    m_Run.death.reset();
    m_Run.rank.reset();
    // Only a run that ended in its last death reaches the game-over screen.
    if (m_Phase != Phase::Dead) return;
    const CharacterCollider* body = controller ? controller->characterCollider.get() : nullptr;
    // With no body to ask, the death is still set, to an empty string, so a run that died stays
    // distinct from one that was quit.
    m_Run.death = body ? body->deathData().obstacleType : std::string();
    // The row the game-over table places the run in, as it will enter the table on leaving.
    if (const PlayerData* profile = PlayerData::instance()) {
        const int place = profile->GetScorePlace(m_Run.score);
        // Places count from 0 and ranks from 1: place 0 is rank 1, place 9 is rank 10, and place
        // 10 is off the table and leaves the rank unset.
        if (place >= 0 && place < k_TableRows) m_Run.rank = place + 1;
    }
}

void AutoplayPlayer::CountRunFrame() {
    const GameState& game = *m_Game;
    // Frames spent dead at the revive offer or past the cap are not play time and would inflate
    // the totals.
    if (game.finished() || m_CapReached || m_Top.get() != &game) return;
    m_Run.gameSeconds += platform::Time::deltaTime();
    ++m_Run.frames;
    // Must come before the test below, so that a power-up's first frame already counts towards
    // powerupSeconds.
    CountStartedPowerups();
    if (!m_SeenPowerups.empty()) m_Run.powerupSeconds += platform::Time::deltaTime();
    // The cap is only noted here; PlayRun acts on it once no cooldown is running. A maxRunSeconds
    // of 0 or less means no cap, and a tutorial has none either.
    if (!m_Run.tutorial && maxRunSeconds > 0 && m_Run.gameSeconds >= maxRunSeconds) m_CapReached = true;
}

// Compares the active consumables with those of the last counted frame, since a start is not
// announced to the player.
void AutoplayPlayer::CountStartedPowerups() {
    const TrackManager* tm = m_Game->trackManager.get();
    const CharacterInputController* controller = tm ? tm->characterController.get() : nullptr;
    if (!controller) return;
    m_SeenScratch.clear();
    for (const platform::Ref<Consumable>& ref : controller->m_ActiveConsumables) {
        const Consumable* c = ref.get();
        if (!c) continue;
        const auto before = std::find_if(m_SeenPowerups.begin(), m_SeenPowerups.end(),
                                         [c](const SeenPowerup& s) { return s.consumable.get() == c; });
        // A consumable already seen counts again when its time has gone backwards, which means it
        // was restarted: 3.2 seconds last frame and 0.1 now is a second power-up.
        if (before == m_SeenPowerups.end() || c->timeActive() < before->timeActive) ++m_Run.powerups;
        // Stopping at the capacity keeps push_back from allocating during a run.
        if (m_SeenScratch.size() < m_SeenScratch.capacity()) m_SeenScratch.push_back({ref, c->timeActive()});
    }
    m_SeenPowerups.swap(m_SeenScratch);
}

// --- the run screen --------------------------------------------------------------------------

void AutoplayPlayer::PlayRun() {
    GameState& game = *m_Game;
    if (m_Top.get() != &game) return;
    if (game.finished()) {
        // Dead covers everything from the crash until either the run goes on or the game-over
        // screen opens; PlayRevive takes over on the next frame.
        m_Phase = Phase::Dead;
        m_VideoWait = 0;
        return;
    }
    if (m_Run.tutorial) {
        PlayTutorialOverlay();
        return;
    }
    if (m_CapReached) LeaveAtTheCap();
}

void AutoplayPlayer::PlayTutorialOverlay() {
    GameState& game = *m_Game;
    // Checked before the lessons: once the closing overlay is up, the run's figures are taken and
    // there is no gesture left to make.
    if (GameObject* finish = game.finishTuto.get(); Shown(finish)) {
        if (!m_Captured) CaptureRun();
        if (Tap(Node(finish, "Go"))) m_Phase = Phase::Leaving;
        return;
    }
    // Each overlay teaches one gesture; the bot makes it, and from then on uses it.
    const GameObject* lessons[] = {game.sideSlideTuto.get(), game.upSlideTuto.get(), game.downSlideTuto.get()};
    for (int level = 0; level < 3; ++level) {
        if (!Shown(lessons[level])) continue;
        AutoplayBot* steering = bot.get();
        // The maximum keeps moves already learnt if an earlier overlay shows again. The third
        // lesson gives MovesTaught(3) = 1 + 2 + 4 = 7, every move.
        m_LessonsSeen = std::max(m_LessonsSeen, level + 1);
        if (steering) steering->allowedMoves = AutoplayBot::MovesTaught(m_LessonsSeen);
        BotMove gesture = level == 1 ? BotMove::Jump : level == 2 ? BotMove::Slide : BotMove::Right;
        // The first lesson accepts a side step, so the bot picks the side that stays clear;
        // without a bot the swipe goes right.
        if (level == 0 && steering) gesture = steering->SideStep();
        AutoplayBot::Swipe(gesture);
        // If the overlay is still up after these frames, the loop finds it again and repeats the
        // gesture.
        m_Cooldown = k_GestureFrames;
        return;
    }
}

// Takes two visits: the first taps the pause button, and a later one finds the pause menu open and
// taps Quit. The figures are captured before that tap because quitting may tear the run down.
void AutoplayPlayer::LeaveAtTheCap() {
    GameState& game = *m_Game;
    if (GameObject* menu = game.pauseMenu.get(); Shown(menu)) {
        if (!m_Captured) CaptureRun();
        if (Tap(Node(menu, "Panel/Quit"))) m_Phase = Phase::Leaving;
        return;
    }
    Tap(game.pauseButton.get());
}

// --- the revive offer ------------------------------------------------------------------------

void AutoplayPlayer::PlayRevive() {
    GameState& game = *m_Game;
    if (m_Top.get() != &game) return;
    if (!game.finished()) {
        // The run goes on: the revive was given.
        m_Run.revived = true;
        m_Phase = Phase::Running;
        return;
    }
    if (platform::AdScreen::showing()) {
        // The video plays to its end; its result reaches the game a little after the card closes.
        m_Cooldown = k_VideoResultFrames;
        return;
    }
    GameObject* popup = game.gameOverPopup.get();
    if (!Shown(popup)) return;

    if (revive == ReviveChoice::Candy && !m_Run.revived && !m_ReviveAsked) {
        const platform::Button* candy = game.premiumForLifeButton.get();
        if (candy && candy->IsInteractable() && Tap(&candy->gameObject())) {
            // Set only once the tap was posted. If the popup is still there on the next visit, the
            // revive was not granted and the bot gives up instead of asking forever.
            m_ReviveAsked = true;
            return;
        }
    }
    if (revive == ReviveChoice::Video && !m_Run.revived && !m_ReviveAsked) {
        const platform::Button* video = game.adsForLifeButton.get();
        if (video && Tap(&video->gameObject())) {
            m_ReviveAsked = true;
            // Replaces the shorter cooldown that Tap has just set.
            m_Cooldown = k_VideoResultFrames;
            return;
        }
        // The video may not have loaded yet: a player looks at the popup a moment before giving up.
        m_VideoWait += platform::Time::unscaledDeltaTime();
        if (m_VideoWait < k_VideoButtonPatience) return;
    }
    Tap(Node(popup, "Panel/GiveUp"));
}

// --- the game-over screen --------------------------------------------------------------------

void AutoplayPlayer::PlayGameOver() {
    GameOverState& screen = *m_GameOver;
    if (m_Top.get() != &screen || !screen.isShown()) return;
    // Missions come first, then the name, then leaving: the popup lies over the screen, and the
    // name has to be in place before the run is entered in the table.
    if (PlayMissionPopup()) return;
    if (!m_NameDone && TypeName()) return;
    LeaveGameOver();
}

// Returns true while the popup still needs attention, which holds back typing and leaving. Claims
// are tapped one per visit, with the tap's cooldown in between.
bool AutoplayPlayer::PlayMissionPopup() {
    MissionUI* popup = m_GameOver->missionPopup.get();
    if (!popup || !popup->isOpen()) return false;
    if (popup->isBuilding()) return true;
    const PlayerData* profile = PlayerData::instance();
    if (const GameObject* place = popup->missionPlace.get()) {
        const platform::Transform& slots = place->transform();
        for (std::size_t i = 0; i < slots.childCount(); ++i) {
            const MissionEntry* entry = slots.GetChild(i)->gameObject().GetComponent<MissionEntry>();
            const platform::Button* claim = entry ? entry->claimButton.get() : nullptr;
            if (!claim || !claim->IsInteractable() || !Tappable(&claim->gameObject())) continue;
            // The purse is noted just before the first claim. If that tap fails the count stays 0
            // and the baseline is simply taken again.
            if (m_Run.missionsClaimed == 0 && profile) {
                m_CoinsBeforeClaims = profile->coins;
                m_CandyBeforeClaims = profile->premiumCandy;
            }
            if (!Tap(&claim->gameObject())) continue;
            ++m_Run.missionsClaimed;
            return true;
        }
    }
    if (m_Run.missionsClaimed > 0 && profile) {
        // The claims are measured together as the purse's rise: 500 coins before the first and 560
        // after the last make 60.
        m_Run.missionCoins = profile->coins - m_CoinsBeforeClaims;
        m_Run.missionPremiumCandy = profile->premiumCandy - m_CandyBeforeClaims;
    }
    Tap(Node(&popup->gameObject(), "Card/Close"));
    return true;
}

// Returns true when it has used the frame. An unfocused field needs two visits, one to tap it and
// one to type.
bool AutoplayPlayer::TypeName() {
    GameObject* row = Node(m_GameOver->canvas.get(), "Panel/Table/You/Input");
    platform::InputField* field = row ? row->GetComponent<platform::InputField>() : nullptr;
    if (!field || !Tappable(row)) {
        // No field to type in: the run is saved under whatever name the screen holds.
        m_NameDone = true;
        return false;
    }
    if (field->text == playerName) {
        m_NameDone = true;
        return false;
    }
    if (!field->isFocused()) {
        Tap(row);
        return true;
    }
    // The keyboard: clear what the field held, type the name, press Enter.
    platform::UISystem& ui = platform::UISystem::For(gameObject().scene());
    // The count is taken once, before the first Backspace shortens the text, and in characters,
    // since one key press removes one character.
    for (std::size_t n = platform::InputField::CountCharacters(field->text); n > 0; --n) ui.Backspace();
    ui.TypeText(playerName);
    ui.Submit();
    m_NameDone = true;
    m_Cooldown = k_SettleFrames;
    return true;
}

void AutoplayPlayer::LeaveGameOver() {
    // Back to the menu, where the next run starts from "Roll!" like every player's.
    if (Tap(Node(Node(m_GameOver->canvas.get(), "Panel"), "Menu"))) m_Phase = Phase::Leaving;
}

// --- the menu --------------------------------------------------------------------------------

void AutoplayPlayer::PlayMenu() {
    LoadoutState* menu = m_Loadout.get();
    if (!menu) return;
    // Each of these returns true when it has used the frame, and the short circuit then keeps the
    // later ones, and the run button, from being touched in the same frame.
    if (AnswerMenuPopups() || Shop() || PlayMenuTutorials()) return;
    if (AvaiableDonutsCountdown* energy = AvaiableDonutsCountdown::instance()) {
        if (unlimitedEnergy) {
            while (energy->avaiableDonuts() < AvaiableDonutsCountdown::k_MaxDonuts) energy->AddDonut();
        } else if (!energy->CanStartRun()) {
            Log::Error(Log::Format("Run energy is out (0/{0} donuts); the bot stops after {1} runs. "
                                   "With --energy unlimited the pantry is filled before every run.",
                                   AvaiableDonutsCountdown::k_MaxDonuts, m_RunsReported));
            // Running out is kept apart from a failure: m_Failed stays as it was, and the runs
            // already reported stand.
            m_OutOfEnergy = true;
            m_Phase = Phase::Done;
            m_Finished = true;
            return;
        }
    }
    if (!menu->runButtonReady()) return;
    // The first run of a new player is the tutorial, whatever was asked: the menu offers nothing else.
    const PlayerData* profile = PlayerData::instance();
    if (!challenge.empty() && profile && profile->tutorialStep1Done) {
        StartChallenge();
        return;
    }
    platform::Button* roll = menu->runButton.get();
    const auto* label = roll ? roll->gameObject().GetComponentInChildren<platform::Text>(true) : nullptr;
    // The label is compared because a button that reads anything else would not start a run; the
    // bot then waits and looks again next frame.
    if (label && label->text == "Roll!") Tap(&roll->gameObject());
}

bool AutoplayPlayer::Shop() {
    const PlayerData* profile = PlayerData::instance();
    // Until the menu's tutorials are over the fryer is theirs; they close it again.
    if (!shop || !profile || !profile->tutorialStep1Done || !profile->tutorialStep3Done) return false;
    if (Shown(m_Loadout->tutorial2Blocker.get()) || Shown(m_Loadout->tutorial3Blocker.get())) return false;
    return m_Shopper.Play(*m_Loadout, gameObject().scene());
}

// Returns true for as long as a popup is shown, even when the tap could not be made yet, so
// nothing behind it is played.
bool AutoplayPlayer::AnswerMenuPopups() {
    LoadoutState& menu = *m_Loadout;
    // What a player does with each: takes the day's reward, says no to rating, keeps the suggested
    // difficulty.
    if (LoginRewards* login = menu.loginRewards.get(); login && login->isShown()) {
        Tap(Named(&login->gameObject(), "Take"));
        return true;
    }
    if (GameObject* rate = menu.rateUsPopUp.get(); Shown(rate)) {
        Tap(Named(rate, "Never"));
        return true;
    }
    if (SelectDifficulty* difficulty = menu.selectDifficulty.get(); difficulty && Shown(&difficulty->gameObject())) {
        Tap(Named(&difficulty->gameObject(), "Confirm"));
        return true;
    }
    return false;
}

bool AutoplayPlayer::PlayMenuTutorials() {
    LoadoutState& menu = *m_Loadout;
    platform::SceneManager* scenes = platform::SceneManager::current();
    if (scenes) {
        for (const char* name : {LoadoutState::k_ShopSceneName, LoadoutState::k_FryerSceneName}) {
            if (!scenes->IsLoaded(name)) continue;
            // Shown over the menu: look round and close it again.
            for (const auto& object : gameObject().scene().objects())
                if (object->name == "Close" && Shown(object.get()) && scenes->SceneOf(object.get()) == name) {
                    Tap(object.get());
                    break;
                }
            // Still true when no such button was found: the menu must wait until the scene is
            // gone.
            return true;
        }
    }
    if (Shown(menu.tutorial2Blocker.get())) {
        Tap(Named(menu.inventoryCanvas.get(), "Shop"));
        return true;
    }
    if (Shown(menu.tutorial3Blocker.get())) {
        Tap(Named(menu.inventoryCanvas.get(), "Fryer"));
        return true;
    }
    return false;
}

// Takes two visits, one to open the panel and one to press its button. Any name other than
// "weekly" or "onelife" starts the sprint.
bool AutoplayPlayer::StartChallenge() {
    GameObject* canvas = m_Loadout->inventoryCanvas.get();
    GameObject* panel = Node(canvas, "Challenges");
    if (!Shown(panel)) return Tap(Named(canvas, "ChallengesButton"));
    const char* button = challenge == "weekly" ? "Weekly/Play" : challenge == "onelife" ? "OneLife" : "Sprint";
    return Tap(Node(Node(panel, "Card"), button));
}

// Searches depth first and returns the first exact match. Hidden branches are skipped whole, so a
// hidden twin of a button is never returned.
GameObject* AutoplayPlayer::Named(const GameObject* root, std::string_view name) {
    if (!Shown(root)) return nullptr;
    if (root->name == name) return const_cast<GameObject*>(root);
    for (const platform::Transform* child : root->transform().children())
        if (GameObject* found = Named(&child->gameObject(), name)) return found;
    return nullptr;
}

// --- fingers on the screen -------------------------------------------------------------------

GameObject* AutoplayPlayer::Node(const GameObject* root, const char* path) const {
    // Passing null through lets calls be nested, as in Node(Node(canvas, "Panel"), "Menu"), with
    // one check at the end in Tappable.
    if (!root) return nullptr;
    platform::Transform* node = root->transform().Find(path);
    return node ? &node->gameObject() : nullptr;
}

bool AutoplayPlayer::Tappable(const GameObject* widget) const {
    if (!Shown(widget) || platform::AdScreen::showing()) return false;
    if (const auto* button = widget->GetComponent<platform::Button>(); button && !button->IsInteractable()) return false;
    const platform::RectTransform* rect = widget->GetComponent<platform::RectTransform>();
    if (!rect) return false;
    platform::UISystem& ui = platform::UISystem::For(widget->scene());
    const platform::Graphic* hit = ui.Raycast(rect->GetScreenRect().center());
    // The topmost graphic at the centre must be the widget or something inside it. A label on the
    // button passes; a popup lying over it does not, so a tap cannot land on the wrong thing.
    return hit && IsWithin(&hit->transform(), widget->transform());
}

// True means that the touch was posted, not that the widget has answered; callers learn the
// outcome from the screen later.
bool AutoplayPlayer::Tap(const GameObject* widget) {
    if (!Tappable(widget)) return false;
    const platform::Vector2 at = widget->GetComponent<platform::RectTransform>()->GetScreenRect().center();
    // One phase per frame, as a finger's: down, then lifted where it went down.
    platform::Input::FingerDown(k_TapFinger, at);
    platform::Input::FingerUp(k_TapFinger, at);
    // The two extra frames are for the down and the lift, so the settling time starts once the
    // touch is over.
    m_Cooldown = k_SettleFrames + 2;
    return true;
}

}  // namespace game
