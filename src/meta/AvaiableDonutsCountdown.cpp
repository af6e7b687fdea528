/*
 * Counts the donuts that pay for runs, bakes new ones second by second, and credits the baking
 * time that passed while the game was closed. Calls from the screens pass through EnsureStarted
 * first, which reads the profile once and turns the elapsed clock time into donuts. After that the
 * live count and currentTimeToBake are the shared state: BakeCountdown lowers the timer through
 * Bake, and CommonUpdate brings labels, buttons, countdown and video offer in line with the count.
 * Checkpoint copies count, progress and clock time back to the profile for the next start to read.
 */
#include "meta/AvaiableDonutsCountdown.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/services/AdSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

namespace {
// The kind takes the top two bits and the ticks the low 62. Kind 2 sets the sign bit, so saved
// values read as negative decimals: 5 ticks become "-9223372036854775803".
constexpr std::uint64_t kKindMask = 3ull << 62;
constexpr std::uint64_t kLocalKind = 2ull << 62;
constexpr std::uint64_t kTicksMask = ~kKindMask;

void SetButtonsVisible(const std::vector<platform::Ref<platform::Button>>& buttons, bool visible) {
    for (const auto& ref : buttons)
        if (platform::Button* button = ref.get()) button->gameObject().SetActive(visible);
}

void SetButtonsUsable(const std::vector<platform::Ref<platform::Button>>& buttons, bool usable) {
    for (const auto& ref : buttons)
        if (platform::Button* button = ref.get()) button->interactable = usable;
}
}  // namespace

// --- the saved clock format ------------------------------------------------------------------

std::string AvaiableDonutsCountdown::EncodeSavedTime(std::int64_t utcTicks) {
    const std::uint64_t bits = kLocalKind | (static_cast<std::uint64_t>(std::max<std::int64_t>(utcTicks, 0)) & kTicksMask);
    return std::to_string(static_cast<std::int64_t>(bits));
}

// The whole text must be one decimal number. Empty text, a leading space or plus, trailing
// characters and a value beyond 64 bits all give nullopt, as does kind 3.
std::optional<std::int64_t> AvaiableDonutsCountdown::DecodeSavedTime(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    const auto bits = static_cast<std::uint64_t>(value);
    // A value without a kind (an unspecified or UTC time) still names an instant in its low bits.
    if ((bits & kKindMask) == kKindMask) return std::nullopt;
    return static_cast<std::int64_t>(bits & kTicksMask);
}

// Negative input reads as 0:00. For 245, 245 / 60 is 4 and 245 % 60 is 5, which is below ten and
// gets a padding zero: "4:05".
std::string AvaiableDonutsCountdown::TimerText(int secondsLeft) {
    const int left = std::max(secondsLeft, 0);
    const int seconds = left % 60;
    // Built by appending: GCC's -O3 sees a false overlap in "literal" + std::to_string(...).
    std::string text("baked in ");
    text.append(std::to_string(left / 60)).append(seconds < 10 ? ":0" : ":").append(std::to_string(seconds));
    return text;
}

// --- start-up ---------------------------------------------------------------------------------

void AvaiableDonutsCountdown::Start() {
    if (EnsureStarted()) CommonUpdate();
}

// Runs its body once, from Start or from whichever screen call comes earlier. Without a profile it
// changes nothing and returns false, so a later call tries again.
bool AvaiableDonutsCountdown::EnsureStarted() {
    if (m_Started) return true;
    PlayerData* profile = PlayerData::instance();
    if (!profile) return false;
    // Set ahead of the Checkpoint below, which writes nothing while this is false.
    m_Started = true;
    // The bake time is a divisor in SetupAvaiableDonuts, and secondsToBake - 1 is the upper bound
    // of clamps that start at 0, so it has to be at least 1.
    if (secondsToBake < 1) {
        Log::Warning(Log::Format("The run energy's bake time {0} is not a positive number of seconds; 300 is used.", secondsToBake));
        secondsToBake = 300;
    }

    const std::int64_t now = platform::Clock::UtcNowTicks();
    savedSystemTimeString = profile->savedSystemTime;
    savedSystemTime.reset();
    passedSeconds = 0;
    if (!savedSystemTimeString.empty()) {
        savedSystemTime = DecodeSavedTime(savedSystemTimeString);
        if (!savedSystemTime) {
            Log::Warning(Log::Format("The run energy's saved clock time \"{0}\" can't be read; no baking time is credited.",
                                     savedSystemTimeString));
        } else {
            const std::int64_t elapsed = (now - *savedSystemTime) / platform::kTicksPerSecond;
            if (elapsed < 0) {
                Log::Warning("The clock is earlier than when run energy was last saved; no baking time is credited.");
            }
            // A full pantry is reached after ten bakes; anything longer changes nothing, and the
            // bound keeps the sum inside an int.
            const std::int64_t cap = static_cast<std::int64_t>(secondsToBake) * (k_MaxDonuts + 1);
            const std::int64_t partial = std::clamp<std::int64_t>(profile->partialBakeTime, 0, secondsToBake - 1);
            // Seconds already in the oven at the checkpoint count on top of the time away, and are
            // kept even when a clock set back makes the elapsed part 0. With 290 seconds away and
            // 100 in the oven, passedSeconds is 390.
            passedSeconds = static_cast<int>(std::clamp<std::int64_t>(elapsed, 0, cap) + partial);
        }
    }

    m_avaiableDonuts = std::max(profile->avaiableDonuts, 0);
    if (m_avaiableDonuts != profile->avaiableDonuts) {
        Log::Warning(Log::Format("The profile holds {0} run-energy donuts; it now holds 0.", profile->avaiableDonuts));
    }
    SetupAvaiableDonuts();
    // The credit becomes the new checkpoint: a later kill counts from here, and a clock that was
    // set back bakes on from its own now.
    Checkpoint();
    return true;
}

// Turns passedSeconds into whole donuts and an oven position. With a 300-second bake, 390 gives
// one donut and a remainder of 90, so 210 seconds are left. A pantry that is or becomes full is
// held at ten, and its oven waits with a whole bake ahead.
void AvaiableDonutsCountdown::SetupAvaiableDonuts() {
    if (m_avaiableDonuts <= k_MaxDonuts - 1) m_avaiableDonuts += passedSeconds / secondsToBake;
    if (m_avaiableDonuts >= k_MaxDonuts) {
        m_avaiableDonuts = k_MaxDonuts;
        currentTimeToBake = secondsToBake;
    } else {
        remainder = passedSeconds % secondsToBake;
        currentTimeToBake = secondsToBake - remainder;
    }
    remainder = 0;
}

// --- the screens' calls ------------------------------------------------------------------------

void AvaiableDonutsCountdown::UpdateAvaiableDonuts() {
    if (!EnsureStarted()) return;
    CommonUpdate();
}

int AvaiableDonutsCountdown::avaiableDonuts() {
    EnsureStarted();
    return m_avaiableDonuts;
}

bool AvaiableDonutsCountdown::TakeDonut() {
    if (!EnsureStarted() || m_avaiableDonuts <= 0) return false;
    // The oven's timer is left alone, so a donut half baked keeps its progress. Taking one from a
    // full pantry starts a whole bake, and CommonUpdate below gets the countdown going again.
    --m_avaiableDonuts;
    Checkpoint();
    CommonUpdate();
    return true;
}

void AvaiableDonutsCountdown::AddDonut() {
    if (!EnsureStarted()) return;
    if (m_avaiableDonuts < k_MaxDonuts) {
        ++m_avaiableDonuts;
        if (m_avaiableDonuts >= k_MaxDonuts) currentTimeToBake = secondsToBake;
        Checkpoint();
    }
    CommonUpdate();
}

void AvaiableDonutsCountdown::StartAccelerateBakingAD() {
    if (!EnsureStarted() || m_avaiableDonuts > 0) return;
    if (!m_Gate.isSetUp()) PrepareAdOffer();
    m_Gate.ShowRewardedAd();
}

// Called by the gate's reward callback. It needs no EnsureStarted, since PrepareAdOffer, which
// hooks it up, is reached only after start-up has run.
void AvaiableDonutsCountdown::GrantVideoDonut() {
    // The result can only come for a video shown at 0 donuts; a donut baked meanwhile still
    // leaves the video's donut owed.
    if (m_avaiableDonuts < k_MaxDonuts) ++m_avaiableDonuts;
    Checkpoint();
    CommonUpdate();
}

void AvaiableDonutsCountdown::PrepareAdOffer() {
    m_Gate.onReward = [this] { GrantVideoDonut(); };
    m_Gate.onReadyChanged = [this](bool ready) { SetButtonsUsable(adButtons, ready); };
    RewardedAdGate::Config config;
    config.adsPlacementId = placementId;
    config.adUnitId = std::string(platform::kAdSettings.accelerateBakeUnitId);
    config.requiresSupport = false;
    config.registerListener = false;
    config.initialiseOnlyWhenSupported = true;
    config.pollInterval = 0.5f;
    config.resultTexts = RewardedAdGate::ResultTexts::RunEnergy;
    m_Gate.SetUp(*this, std::move(config));
    // The callback above reports changes, so the state at this moment is applied to the buttons
    // directly.
    SetButtonsUsable(adButtons, m_Gate.ready());
    m_OfferPrepared = true;
}

// --- refresh and the oven ------------------------------------------------------------------------

void AvaiableDonutsCountdown::CommonUpdate() {
    // Clearing m_OfferPrepared here lets the next time the count drops to 0 prepare a new offer.
    if (m_avaiableDonuts > 0) {
        SetButtonsVisible(adButtons, false);
        SetButtonsVisible(startButtons, true);
        m_OfferPrepared = false;
    }
    if (m_avaiableDonuts >= k_MaxDonuts) {
        ShowCount();
        SetTimerVisible(false);
    } else {
        SetTimerVisible(true);
        ShowCount();
        // At most one countdown: a refresh while one runs leaves it running.
        if (!m_Countdown.running()) {
            // BakeCountdown returns at once when it finds this flag set, so a leftover true would
            // keep the new countdown from baking.
            countdownStarted = false;
            if (isActiveAndEnabled()) m_Countdown = StartRoutine(BakeCountdown());
        }
    }
    if (m_avaiableDonuts <= 0) {
        SetButtonsVisible(adButtons, true);
        SetButtonsVisible(startButtons, false);
        // Once per time the pantry runs empty; the offer stays prepared while it is.
        if (!m_OfferPrepared && isActiveAndEnabled()) PrepareAdOffer();
    }
}

platform::Routine AvaiableDonutsCountdown::BakeCountdown() {
    if (countdownStarted) co_return;
    countdownStarted = true;
    for (;;) {
        // The pantry may have been filled from outside between two ticks, by AddDonut or a video;
        // the countdown notices here and ends itself.
        if (m_avaiableDonuts >= k_MaxDonuts) {
            countdownStarted = false;
            currentTimeToBake = secondsToBake;
            SetTimerVisible(false);
            co_return;
        }
        Bake(1);
        co_await platform::WaitForSeconds(1.0f);
    }
}

void AvaiableDonutsCountdown::Bake(int seconds) {
    if (m_avaiableDonuts >= k_MaxDonuts || seconds <= 0) return;
    currentTimeToBake -= seconds;
    ShowTimer();
    bool baked = false;
    // One call can finish several donuts. With 2 donuts, 40 seconds left and a 300-second bake,
    // Bake(700) takes the timer to -660, then through -360 and -60 to 240: 5 donuts, with 240
    // seconds left on the next.
    while (currentTimeToBake <= 0 && m_avaiableDonuts < k_MaxDonuts) {
        ++m_avaiableDonuts;
        currentTimeToBake += secondsToBake;
        baked = true;
    }
    // Most ticks end here, so the profile is saved when a donut is done and not every second.
    if (!baked) return;
    // Time left over once the pantry is full is dropped: 9 donuts with 40 seconds left and
    // Bake(700) stop at 10 with the timer at -360, which goes back to 300.
    if (m_avaiableDonuts >= k_MaxDonuts || currentTimeToBake <= 0) currentTimeToBake = secondsToBake;
    ShowCount();
    if (m_avaiableDonuts > 0) {
        SetButtonsVisible(adButtons, false);
        SetButtonsVisible(startButtons, true);
        m_OfferPrepared = false;
    }
    Checkpoint();
}

void AvaiableDonutsCountdown::Checkpoint() {
    PlayerData* profile = PlayerData::instance();
    // Before start-up the live count still holds its default of ten, and writing it would replace
    // the player's real count.
    if (!profile || !m_Started) return;
    profile->avaiableDonuts = m_avaiableDonuts;
    // Stores the seconds already baked, not those left: 210 left of 300 is saved as 90, which
    // EnsureStarted adds to the time away. Count, progress and clock time describe one instant and
    // must be written together, or the next start would credit the wrong time.
    profile->partialBakeTime = m_avaiableDonuts >= k_MaxDonuts ? 0 : std::clamp(secondsToBake - currentTimeToBake, 0, secondsToBake - 1);
    profile->savedSystemTime = EncodeSavedTime(platform::Clock::UtcNowTicks());
    profile->Save();
}

// --- labels ----------------------------------------------------------------------------------------

void AvaiableDonutsCountdown::ShowCount() {
    platform::Text* label = avaiableDonutsNumberText.get();
    if (!label) return;
    const int shown = std::min(m_avaiableDonuts, k_MaxDonuts);
    // The ten is spelled out here apart from k_MaxDonuts, so a change to the limit has to be made
    // in both places.
    label->text = std::to_string(shown).append("/10");
}

void AvaiableDonutsCountdown::ShowTimer() {
    platform::Text* label = avaiableDonutsTimerText.get();
    if (!label) return;
    m_TimerLabel = TimerText(currentTimeToBake);
    label->text = m_TimerLabel;
}

void AvaiableDonutsCountdown::SetTimerVisible(bool visible) {
    if (platform::Text* label = avaiableDonutsTimerText.get()) label->gameObject().SetActive(visible);
}

// --- the application's life ----------------------------------------------------------------------

void AvaiableDonutsCountdown::OnEnable() {
    s_Instance = this;
    // Empty on the first enable, and when the counter was disabled before start-up or with a full
    // pantry; there is nothing to catch up then.
    if (!m_DisabledAt) return;
    // The oven went on while the counter was out of sight.
    const double elapsed = std::max(0.0, platform::Time::time() - *m_DisabledAt) + m_CarriedFraction;
    m_DisabledAt.reset();
    // Bake takes whole seconds, so the fraction waits for the next time: 12.7 seconds bake 12 and
    // carry 0.7, and a later gap of 5.5 then counts as 6.2.
    const double whole = std::floor(elapsed);
    m_CarriedFraction = elapsed - whole;
    const double bound = static_cast<double>(secondsToBake) * (k_MaxDonuts + 1);
    // Limited while still a double, because converting a value too large for an int is undefined.
    // Eleven bakes are enough to fill an empty pantry.
    Bake(static_cast<int>(std::min(whole, bound)));
    CommonUpdate();
}

void AvaiableDonutsCountdown::OnDisable() {
    // The engine stops the countdown with the object; remember when, to catch up later.
    countdownStarted = false;
    if (m_Started && m_avaiableDonuts < k_MaxDonuts) m_DisabledAt = platform::Time::time();
}

void AvaiableDonutsCountdown::OnApplicationPause(bool paused) {
    // A phone often ends a paused game without a quit: keep the checkpoint current, and on disk
    // before the game sleeps rather than still with the profile's writer.
    if (!paused || !m_Started) return;
    // Goes before the Flush so that what reaches the disk includes this checkpoint.
    Checkpoint();
    if (PlayerData* profile = PlayerData::instance()) profile->Flush();
}

void AvaiableDonutsCountdown::OnApplicationQuit() {
    if (m_Started) Checkpoint();
}

}  // namespace game
