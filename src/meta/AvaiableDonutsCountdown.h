#pragma once
// Run energy: every run costs a donut, the pantry holds ten, and a spent donut bakes back one at a
// time, also while the game is closed. The menu and the game-over screen both hold this one
// counter: they ask it whether a run may start and take the donut through it.
//
// The counter keeps a checkpoint in the profile - the live count, the seconds of the donut in the
// oven and the clock time - and writes it whenever the count changes (a donut taken, baked or
// given by a video), when the application pauses or quits, and after the start-up credit. The
// next start credits the time since that checkpoint, so a game that is killed instead of quit
// loses nothing and gains nothing. A clock set back since the checkpoint credits no time and
// never lowers the count.
//
// Put the counter on an object that stays active on every screen (beside the states): it bakes in
// game time, and while it is inactive it catches up with the game time that passed when it is
// enabled again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "services/RewardedAdGate.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace game {

class AvaiableDonutsCountdown : public platform::Component {
public:
    static constexpr int k_MaxDonuts = 10;

    int secondsToBake = 300;
    // Seconds left until the donut in the oven is done.
    int currentTimeToBake = 300;
    // Start-up working values, kept for a look in tests and tools.
    int remainder = 0;
    int passedSeconds = 0;
    std::string savedSystemTimeString;
    std::optional<std::int64_t> savedSystemTime;  // UTC ticks of the checkpoint read at start-up
    bool countdownStarted = false;

    platform::Ref<platform::Text> avaiableDonutsNumberText;
    platform::Ref<platform::Text> avaiableDonutsTimerText;
    std::vector<platform::Ref<platform::Button>> startButtons;
    std::vector<platform::Ref<platform::Button>> adButtons;
    std::string placementId = "AccelerateDonutBake";

    // --- for the menu and the game-over screen ---------------------------------------------
    // Refreshes the labels and buttons; the screens call it each time they are shown.
    void UpdateAvaiableDonuts();
    // Donuts available now (the live count).
    int avaiableDonuts();
    // Whether a run may start: at least one donut. The run buttons read it.
    bool CanStartRun() { return avaiableDonuts() > 0; }
    // The run buttons' blocked state: no donut left (the video buttons are shown instead).
    bool runBlocked() { return !CanStartRun(); }
    // Takes the donut a run costs and writes the checkpoint. False, and nothing taken, when none
    // is left. The screens call it right after switching to the run.
    bool TakeDonut();
    // The video buttons: at 0 donuts, shows the "AccelerateDonutBake" video; otherwise nothing.
    void StartAccelerateBakingAD();
    // One donut more, up to a full pantry (a developer button).
    void AddDonut();

    const RewardedAdGate& gate() const { return m_Gate; }

    // The counter last enabled in the scene (the menu's); null when there is none.
    static AvaiableDonutsCountdown* instance() { return s_Instance.get(); }

    // The saved clock format: the decimal text of a signed 64-bit value whose two top bits hold 2
    // (a local time) and whose other bits hold the instant as UTC ticks since 0001-01-01.
    static std::string EncodeSavedTime(std::int64_t utcTicks);
    // Nullopt when the text is not in that form.
    static std::optional<std::int64_t> DecodeSavedTime(std::string_view text);

    // What the timer label reads with so many seconds left ("baked in 4:05").
    static std::string TimerText(int secondsLeft);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

public:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // The start-up credit; false while there is no profile to read yet.
    bool EnsureStarted();
    void SetupAvaiableDonuts();
    void CommonUpdate();
    // Moves the oven on by so many seconds, baking donuts up to a full pantry.
    void Bake(int seconds);
    // Writes the live count, the oven's progress and now into the profile, and saves.
    void Checkpoint();
    void PrepareAdOffer();
    void GrantVideoDonut();
    void ShowCount();
    void ShowTimer();
    void SetTimerVisible(bool visible);
    platform::Routine BakeCountdown();

    int m_avaiableDonuts = k_MaxDonuts;
    bool m_Started = false;
    bool m_OfferPrepared = false;
    platform::RoutineHandle m_Countdown;
    // Game time at which the counter was disabled with the oven on; caught up on enabling.
    std::optional<double> m_DisabledAt;
    double m_CarriedFraction = 0;
    RewardedAdGate m_Gate;
    std::string m_TimerLabel;  // reused: the label changes every second
    static inline platform::Ref<AvaiableDonutsCountdown> s_Instance;
};

}  // namespace game
