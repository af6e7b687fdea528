#pragma once
// The bot's hands on the game's own screens. Where AutoplayBot steers the donut, this plays
// everything around a run as a player would, by touching what is on screen: it answers each
// tutorial overlay with the gesture it teaches and presses "Let's go!", declines or takes the
// revive offer, waits out a revive video, claims the missions the popup shows complete, types its
// name into the game-over field and leaves for the next run. Every button is pressed with a
// finger (down, then up a frame later, at the middle of the button on screen) through the engine's
// touch input and the UI's tap dispatch, and only once the UI would hand the tap to that button:
// a covered, hidden or greyed-out button is not pressed.
//
// Every run starts where a player's does, on the menu: the bot answers what the menu shows first (the
// daily login, the rating question, the difficulty choice, the shop and fryer tutorials), waits for
// "Roll!" and taps it, or opens the challenges and taps the one asked for. Run energy is spent as a
// player's is; with `unlimitedEnergy` the pantry is filled up again before each run, so long
// simulations never wait for the oven.
//
// A run still alive after `maxRunSeconds` of game time is left the way a player leaves one: the
// pause button, then "Quit to menu". Its distance and pick-ups count in the profile as any quit
// run's do; no death is made up for it, and it enters no score table. The tutorial is never cut
// short (it ends on its own final overlay).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/AutoplayShopper.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Button;
class GameObject;
class InputField;
}  // namespace platform

namespace game {

class AutoplayBot;
class AState;
class Consumable;
class GameManager;
class GameOverState;
class GameState;
class LoadoutState;

enum class ReviveChoice { Never, Candy, Video };

// One run as the bot played it, through its screens.
struct AutoplayRun {
    int index = 0;       // 0 for the first run played
    int seed = -1;       // the run controller's trackSeed
    bool tutorial = false;
    bool revived = false;
    float distance = 0;  // world units
    int score = 0;
    int coins = 0;
    int premiumCandy = 0;
    int premiumStar = 0;
    int powerups = 0;       // power-ups that started during the run
    float powerupSeconds = 0;  // game time with at least one power-up in effect
    int zone = 1;              // the zone the run was in when it ended, 1 for the first
    float gameSeconds = 0;  // game time the donut was alive (to the last death, or the cap)
    int frames = 0;         // frames over the same stretch
    // The obstacle type of the last death; none for a run left alive (the cap, the tutorial).
    std::optional<std::string> death;
    int missionsClaimed = 0;
    // What the claimed missions paid, as the currency counts rose on screen.
    int missionCoins = 0;
    int missionPremiumCandy = 0;
    // What the menu paid before the run (the daily login reward), as the purse rose there.
    int menuCoins = 0;
    int menuPremiumCandy = 0;
    int menuPremiumStar = 0;
    // Achievements newly unlocked during the run and its game-over screen, by internal name.
    std::vector<std::string> achievementsUnlocked;
    // The run's row in the local score table (1 = best); none when it did not enter the table.
    std::optional<int> rank;
    // The upgrades bought in the fryer on the menu before the run (with `shop`); what they cost is
    // not in the menu's rewards above.
    std::vector<AutoplayPurchase> purchases;
};

class AutoplayPlayer : public platform::Component {
public:
    // Frames between the end of one tap and the next action: the screen answers first.
    static constexpr int k_SettleFrames = 2;
    // Finger used for taps, apart from the steering's swipes.
    static constexpr int k_TapFinger = 1;
    // Unscaled seconds the revive popup is watched for its video button before giving up.
    static constexpr float k_VideoButtonPatience = 3;

    // The steering; its allowed moves follow the tutorial's lessons, and it is reseeded per run.
    platform::Ref<AutoplayBot> bot;
    int runs = 10;
    int firstTrackSeed = 1;  // run i is seeded with firstTrackSeed + i
    float maxRunSeconds = 600;
    ReviveChoice revive = ReviveChoice::Never;
    std::string playerName = "Bot";
    // "", "weekly", "onelife" or "sprint": the challenge each run is started as.
    std::string challenge;
    bool unlimitedEnergy = true;
    // Spends the purse in the fryer before each run: the cheapest upgrade the purse allows, again
    // and again (AutoplayShopper).
    bool shop = false;

    // Called just before each run's numbers start counting (the run controller was given its seed).
    std::function<void(int index, int seed)> runStarting;
    // Called once per run when its last screen has been left.
    std::function<void(const AutoplayRun&)> runEnded;

    // Every run asked for has been reported (the last one was left to the menu).
    bool finished() const { return m_Finished; }
    // The scene has no game manager or run screens to play through; the reason is in the log.
    bool failed() const { return m_Failed; }
    int runsReported() const { return m_RunsReported; }
    // The bot stopped on the menu because no donut was left to start a run with.
    bool outOfEnergy() const { return m_OutOfEnergy; }
    // Seed of run i: firstTrackSeed + i, kept within the seed's range.
    int SeedFor(int index) const;

protected:
    void Start() override;
    // After the UI's tap dispatch of the frame, so what it sees is what the frame ended with.
    void LateUpdate() override;

private:
    enum class Phase { Waiting, Menu, Running, Dead, GameOver, Leaving, Done };

    bool FindScreens();
    void OnStateChanged(const AState* from, const AState* to);
    void BeginRun();
    void EndRun();
    void CountRunFrame();
    void CountStartedPowerups();
    void CaptureRun();

    void PlayMenu();
    bool AnswerMenuPopups();
    bool Shop();
    bool PlayMenuTutorials();
    bool StartChallenge();
    void PlayRun();
    void PlayTutorialOverlay();
    void LeaveAtTheCap();
    void PlayRevive();
    void PlayGameOver();
    bool PlayMissionPopup();
    bool TypeName();
    void LeaveGameOver();

    // A tap on the widget (its object or a child receives it), when a finger there would reach it.
    bool Tap(const platform::GameObject* widget);
    bool Tappable(const platform::GameObject* widget) const;
    platform::GameObject* Node(const platform::GameObject* root, const char* path) const;
    // The first shown object of that name under the root (the root itself included).
    static platform::GameObject* Named(const platform::GameObject* root, std::string_view name);

    bool m_Finished = false;
    bool m_Failed = false;
    bool m_OutOfEnergy = false;
    Phase m_Phase = Phase::Waiting;
    platform::Ref<GameManager> m_Manager;
    platform::Ref<GameState> m_Game;
    platform::Ref<GameOverState> m_GameOver;
    platform::Ref<LoadoutState> m_Loadout;
    platform::Ref<AState> m_Top;

    int m_RunsStarted = 0;
    int m_RunsReported = 0;
    AutoplayRun m_Run;
    bool m_Captured = false;
    bool m_CapReached = false;
    int m_Cooldown = 0;  // frames until the next action
    int m_LessonsSeen = 0;
    float m_VideoWait = 0;
    bool m_ReviveAsked = false;  // the one revive button was pressed in this run
    bool m_NameDone = false;
    int m_CoinsBeforeClaims = 0;
    // The purse when the menu came up, to tell what the menu paid by the time the run starts.
    int m_MenuCoins = 0;
    int m_MenuCandy = 0;
    int m_MenuStars = 0;
    int m_CandyBeforeClaims = 0;

    // The power-ups in effect last frame and their time then: a new one, or one whose timer went
    // back (a second pickup of a kind in effect), is a power-up that started.
    struct SeenPowerup {
        platform::Ref<Consumable> consumable;
        float timeActive = 0;
    };
    std::vector<SeenPowerup> m_SeenPowerups;
    std::vector<SeenPowerup> m_SeenScratch;
    AutoplayShopper m_Shopper{[this](const platform::GameObject* widget) { return Tap(widget); }};
};

}  // namespace game
