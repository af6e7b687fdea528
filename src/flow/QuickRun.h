#pragma once
// Plays runs straight away, without the menu: the quick way into a run for `--scene run`, the
// autoplay bot, tests and benchmarks. It does what the menu and the running game state do around
// a run: makes the profile, waits for the catalogues, applies the profile's loadout (character,
// icing, theme, difficulty, and an equipped power-up from the stock), starts the run controller,
// ticks the power-ups in effect, notices the last life going, waits two seconds, ends the run
// (which writes the statistics and saves) and starts the next one.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/content/Reflection.h"

namespace game {

class CharacterInputController;
class Consumable;
class TrackManager;

// How one run went, as the run controller and the character counted it.
struct QuickRunResult {
    int index = 0;       // 0 for the first run this component played
    int seed = -1;       // the run controller's trackSeed (-1: from the clock)
    float distance = 0;  // world units
    int score = 0;
    int coins = 0;
    int premiumCandy = 0;
    int premiumStar = 0;
    int powerups = 0;          // power-ups that started during the run
    float gameSeconds = 0;     // from the run's start to the death (or the cap)
    int frames = 0;            // frames over the same stretch
    // The obstacle type of the death record; none when the run was still alive at the cap.
    std::optional<std::string> death;
};

class QuickRun : public platform::Component {
public:
    static constexpr float k_DeathWait = 2;

    platform::Ref<TrackManager> trackManager;
    platform::Ref<CharacterInputController> characterController;
    // The power-up catalogue, loaded by key so that the run still plays (without power-ups) when
    // it can't be loaded.
    platform::AssetRef consumableDatabase{"ConsumableDatabase"};
    // The power-up equipped for each run (a ConsumableType number; 0 none), as the menu equips
    // one: the menu's choice is not part of the profile, so a quick run takes it from here. Each
    // run start takes one from the profile's stock (saved) and gives the character an inactive
    // copy as its reserve; a reserve left unused goes back to the stock when the run ends. Once
    // the stock has run out the power-up is unequipped (0).
    int powerupToUse = 0;
    // Runs to play; -1 plays on until the scene closes.
    int runs = -1;
    // Run i is seeded with firstTrackSeed + i; -1 lets every run take its seed from the clock
    // (or from the command line's --seed, when one was given).
    int firstTrackSeed = -1;
    // The command line's --seed: a scene that leaves its runs to the clock plays the same runs for
    // the same seed, as the option promises.
    static void SetCommandLineSeed(std::optional<int> seed) { s_CommandLineSeed = seed; }
    // A run still alive after this many game seconds is ended there; 0 never ends a living run.
    float maxRunSeconds = 0;
    float deathWait = k_DeathWait;

    // Called after each run's End, with what the run did.
    std::function<void(const QuickRunResult&)> runEnded;
    // Called just before each run starts, once its seed is set (the bot reseeds itself here).
    std::function<void(int index, int seed)> runStarting;

    // Every run asked for has been played, or a run could not start.
    bool finished() const { return m_Finished; }
    // A run could not start (a missing character, theme or track); the reason is in the log.
    bool failed() const { return m_Failed; }
    int runsEnded() const { return m_RunsEnded; }
    // True from a run's start until its End.
    bool runInProgress() const { return m_RunInProgress; }
    // The character's last life is gone and the run waits to end.
    bool dead() const { return m_Dead; }
    float runSeconds() const { return m_RunSeconds; }

protected:
    void Start() override;
    void Update() override;

private:
    platform::Routine Play();
    platform::Routine LoadConsumables();
    platform::Routine EquipPowerup();
    // The loadout's steps: character and icing modifiers to both controllers.
    void ApplyLoadout();
    // Part of the running game state's frame: power-ups ticked, those that ended removed.
    void TickPowerups();
    void CountStartedPowerups();
    void OnDeath();
    QuickRunResult Result(int index, int seed) const;
    // Seed of run i: firstTrackSeed + i, kept within the seed's range.
    int SeedFor(int index) const;
    bool Ready() const;

    bool m_Finished = false;
    bool m_Failed = false;
    bool m_RunInProgress = false;
    bool m_Dead = false;
    // This run's Begin has finished: the character is in place with its lives.
    bool m_Begun = false;
    bool m_Capped = false;
    int m_RunsEnded = 0;
    float m_RunSeconds = 0;
    int m_RunFrames = 0;
    int m_PowerupsStarted = 0;
    // The power-ups seen in effect last frame, with their time then: a new entry, or one whose
    // timer went back (a second pickup of a kind in effect), is a power-up that started.
    struct SeenPowerup {
        platform::Ref<Consumable> consumable;
        float timeActive = 0;
    };
    std::vector<SeenPowerup> m_SeenPowerups;
    std::vector<SeenPowerup> m_SeenScratch;
    std::vector<platform::Ref<Consumable>> m_EndedPowerups;
    static inline std::optional<int> s_CommandLineSeed;
};

}  // namespace game
