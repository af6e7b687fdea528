/*
 * Turns the local date and the profile's last accepted login into a streak reward and a weekly
 * calendar reward, shows both, and pays them on request. Start runs Compute, which reads the
 * clock, fills the figures and draws the labels; SetUpAds then offers a video that doubles those
 * figures. The amounts stay in the component's own members until AcceptRewards adds them to the
 * profile and saves. GetTime has to run before anything that uses Today, because the date members
 * otherwise hold their defaults. The profile's loggedToday flag keeps a day from being paid twice.
 */
#include "meta/LoginRewards.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/services/AdSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "services/ADSupport.h"

namespace game {

using platform::Log;

namespace {

// Indexed by WeekdayOf's numbering, so Sunday stays first. The profile stores the name GetTime
// took from the clock, and WeekdayIndex finds it here by exact match.
constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                        "Thursday", "Friday", "Saturday"};

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInYear(int y) { return IsLeap(y) ? 366 : 365; }

// Days from 1970-01-01 to the first of January of `y` (proleptic Gregorian).
std::int64_t DaysToNewYear(int y) {
    // Counts the full years before `y` with their leap days, then subtracts the same count for
    // 1970. For 1973 that is 720258 - 719162 = 1096: three years plus the leap day of 1972.
    const std::int64_t yy = static_cast<std::int64_t>(y) - 1;
    const std::int64_t before = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    constexpr std::int64_t k1970 = 1969LL * 365 + 1969 / 4 - 1969 / 100 + 1969 / 400;
    return before - k1970;
}

// 0 = Sunday .. 6 = Saturday; 1970-01-01 was a Thursday.
int WeekdayOf(std::int64_t dayNumber) {
    // Adding 4 puts day 0 on Thursday. A C++ remainder keeps the dividend's sign, so days before
    // 1970 need the correction: day -5 gives -1, then 6, a Saturday.
    const std::int64_t w = (dayNumber + 4) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

int WeekdayIndex(std::string_view name) {
    for (int i = 0; i < 7; ++i)
        if (kWeekdays[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

// The Monday that starts the week of a day.
std::int64_t WeekStart(std::int64_t dayNumber) { return dayNumber - (WeekdayOf(dayNumber) + 6) % 7; }

void SetText(const platform::Ref<platform::Text>& label, std::string value) {
    if (platform::Text* text = label.get()) text->text = std::move(value);
}

void SetColor(const std::vector<platform::Ref<platform::Image>>& images, int index, const platform::Color& color) {
    // ShowToday and ShowCalendar pass positions that content may have no image for, so an index
    // outside the list is ignored.
    if (index < 0 || index >= static_cast<int>(images.size())) return;
    if (platform::Image* image = images[static_cast<std::size_t>(index)].get()) image->color = color;
}

}  // namespace

// The day of the year counts from 1, hence the -1: day 1 of 1970 gives 0.
std::int64_t LoginRewards::DayNumber(int y, int day) { return DaysToNewYear(y) + day - 1; }

std::optional<std::int64_t> LoginRewards::LastLoginDay(const PlayerData& profile) const {
    const int weekday = WeekdayIndex(profile.weekDayOflastLogin);
    const int day = profile.dayOfLastLogin;
    if (weekday < 0 || day < 1 || day > 366) return std::nullopt;  // never took a login reward
    const int storedYear = profile.yearOfLastLogin;
    // The stored year counts only if its weekday agrees with the stored name. Day 366 is refused
    // in a 365-day year, where it would run into the next January.
    if (day <= DaysInYear(storedYear) && WeekdayOf(DayNumber(storedYear, day)) == weekday)
        return DayNumber(storedYear, day);
    // The year was not kept: the latest year, up to today, in which that day fell on that weekday
    // (the calendar repeats within 28 years).
    for (int y = year; y > year - 29; --y) {
        if (day > DaysInYear(y)) continue;
        const std::int64_t candidate = DayNumber(y, day);
        // The bound matters in the current year, where the stored day may still lie ahead of
        // today.
        if (candidate <= Today() && WeekdayOf(candidate) == weekday) return candidate;
    }
    return std::nullopt;
}

void LoginRewards::GetTime() {
    const platform::LocalDateTime now = platform::Clock::Now();
    dayOfYear = now.dayOfYear;
    dayOfWeek = std::string(now.DayOfWeekName());
    year = now.year;
}

// Writes the flag both ways, so one left true from an earlier day is cleared once the date moves
// on. Today and the year search in LastLoginDay both read what GetTime stored.
void LoginRewards::GetIfLoggedToday() {
    PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    const std::optional<std::int64_t> last = LastLoginDay(*profile);
    profile->loggedToday = last && *last == Today();
}

bool LoginRewards::IsDue() const {
    const PlayerData* profile = PlayerData::instance();
    return profile && !profile->loggedToday && profile->tutorialStep2Done;
}

void LoginRewards::Show() { gameObject().SetActive(true); }

void LoginRewards::Hide() { gameObject().SetActive(false); }

bool LoginRewards::isShown() const { return gameObject().activeInHierarchy(); }

// Does nothing until Compute has succeeded, leaving the first set-up to Start. OnDisable closes
// the gate, so a later showing has to set it up again.
void LoginRewards::OnEnable() {
    // Shown again later in the same run: the figures stay, the offer comes back unless it was used.
    if (m_Computed) SetUpAds();
}

void LoginRewards::Start() {
    // Taken before SetUpAds replaces the caption with the waiting text; the ready callback puts it
    // back.
    if (platform::Text* caption = adText.get()) m_OfferText = caption->text;
    Compute();
    SetUpAds();
}

void LoginRewards::OnDisable() { m_DoubleAd.Close(); }

void LoginRewards::Compute() {
    if (m_Computed) return;
    GetTime();
    GetIfLoggedToday();
    PlayerData* profile = PlayerData::instance();
    // Leaving here keeps m_Computed false, which makes ShowAd, DoubleLoginRewards and
    // AcceptRewards do nothing.
    if (!profile) {
        Log::Error("The login rewards have no profile; nothing can be paid.");
        return;
    }
    if (static_cast<int>(daysAmounts.size()) < k_CalendarSlots)
        Log::Error(std::string("The login calendar needs 7 amounts but has ")
                       .append(std::to_string(daysAmounts.size()))
                       .append("; the missing slots pay nothing."));
    const std::optional<std::int64_t> last = LastLoginDay(*profile);
    ComputeStreak(*profile, last);
    ComputeWeek(*profile, last);
    m_Computed = true;
    ShowToday();
    ShowCalendar();
}

void LoginRewards::ComputeStreak(const PlayerData& profile, std::optional<std::int64_t> lastLogin) {
    const std::int64_t today = Today();
    int n = 0;
    // Only a login today or yesterday carries the stored streak on; a longer gap or a first login
    // starts from 0 and becomes day 1 below.
    if (lastLogin && (*lastLogin == today || *lastLogin + 1 == today)) n = profile.consecutiveLoginDays;
    if (n < 0) n = 0;
    if (n < maxConsecutiveDays) n += 1;
    consecutiveLoginDays = n;

    // With the default settings, day 14 gives 50 + 14 * 10 = 190 today and 200 tomorrow. From day
    // 20 the streak stops growing, so both show 250.
    todaySprinkles = day0Sprinkles + n * dayIncreaseSprinkles;
    tomorrowSprinkles = n < maxConsecutiveDays ? todaySprinkles + dayIncreaseSprinkles : todaySprinkles;

    if (n >= candiesFromDay) {
        todayCandies = tomorrowCandies = candiesQuantity;
    } else {
        todayCandies = 0;
        tomorrowCandies = n + 1 >= candiesFromDay ? candiesQuantity : 0;
    }

    todayStars = 0;
    if (n >= starsFromDay) {
        const float r = ADSupport::DrawFor();
        // With starPercentage at 20, a draw above 80 wins the star. The draw is made only once the
        // streak has reached starsFromDay.
        if (r > 100.0f - starPercentage) todayStars = starsQuantity;
    }
    tomorrowStars = 0;
}

void LoginRewards::ComputeWeek(const PlayerData& profile, std::optional<std::int64_t> lastLogin) {
    weekSprinkles = weekCandies = weekStars = 0;
    const std::int64_t today = Today();
    // A new week has begun when today lies in a later Monday-to-Sunday week than the last login
    // (or in an earlier one: a clock set back starts the calendar over rather than continuing it).
    const bool newWeek = !lastLogin || WeekStart(*lastLogin) != WeekStart(today);
    const int w = profile.loginsThisWeek;
    // `w` counts the slots already taken, so slots follow logins and not weekdays: a first login
    // on Wednesday still gets slot 1. A full or negative count also starts over.
    if (newWeek || w >= k_CalendarSlots || w < 0) {
        loginsThisWeek = 1;
        weekSprinkles = DayAmount(0);
        return;
    }
    loginsThisWeek = w + 1;
    // The slot's position decides the currency: with the default amounts, w = 4 pays 200
    // sprinkles, w = 5 pays 2 candies and w = 6 pays 1 star.
    if (w == 6) weekStars = DayAmount(6);
    else if (w == 5) weekCandies = DayAmount(5);
    else weekSprinkles = DayAmount(w);
}

int LoginRewards::DayAmount(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(daysAmounts.size())) return 0;
    return daysAmounts[static_cast<std::size_t>(slot)];
}

void LoginRewards::ShowToday() const {
    const int n = consecutiveLoginDays;
    SetText(todaySprinklesText, std::to_string(todaySprinkles));
    SetText(tomorrowSprinklesText, std::to_string(tomorrowSprinkles));
    SetText(todayCandiesText, std::to_string(todayCandies));
    SetText(tomorrowCandiesText, std::to_string(tomorrowCandies));
    SetText(todayStarsText, std::to_string(todayStars));
    // Tomorrow's star depends on a draw not yet made, so from the day before starsFromDay the
    // label shows a phrase in place of a number.
    SetText(tomorrowStarsText, n + 1 >= starsFromDay ? std::string(k_TomorrowStarDraw) : std::to_string(tomorrowStars));
    SetText(dayNumberText, std::string("day ").append(std::to_string(n)));
    if (platform::Slider* gauge = daySlider.get()) gauge->SetValueWithoutNotify(static_cast<float>(n));
    // Streak day d uses image d - 1: on day 3, images 0 and 1 are marked as taken and image 2 as
    // today.
    for (int day = 1; day < n; ++day) SetColor(dayDaysImages, day - 1, dailyAlreadyGrabbedColor);
    SetColor(dayDaysImages, n - 1, dailyTodayColor);
}

void LoginRewards::ShowCalendar() const {
    for (int slot = 0; slot < static_cast<int>(daysText.size()); ++slot) {
        // Only today's slot can be doubled; the others keep their plain amounts.
        const int factor = adRewClaimed && slot == loginsThisWeek - 1 ? 2 : 1;
        SetText(daysText[static_cast<std::size_t>(slot)], std::to_string(DayAmount(slot) * factor));
    }
    for (int slot = 0; slot < loginsThisWeek - 1; ++slot) SetColor(daysImages, slot, weeklyAlreadyGrabbedColor);
    SetColor(daysImages, loginsThisWeek - 1, weeklyTodayColor);
}

void LoginRewards::SetUpAds() {
    platform::Button* button = adsButton.get();
    if (adRewClaimed) {
        if (button) button->gameObject().SetActive(false);
        m_DoubleAd.Close();
        return;
    }
    // The button waits for an advert: hidden until one is ready, whichever service serves it.
    if (button) button->gameObject().SetActive(false);
    SetText(adText, k_WaitingForAdText);
    // Both callbacks are in place before SetUp runs, so a report made during it would already find
    // them.
    m_DoubleAd.onReward = [this] { DoubleLoginRewards(); };
    m_DoubleAd.onReadyChanged = [this](bool ready) {
        // A late report must not bring the button back after the doubling or while the popup is
        // hidden.
        if (adRewClaimed || !isShown()) return;
        if (platform::Button* b = adsButton.get()) {
            b->interactable = ready;
            b->gameObject().SetActive(ready);
        }
        SetText(adText, ready ? m_OfferText : std::string(k_WaitingForAdText));
    };
    RewardedAdGate::Config config;
    config.adsPlacementId = adsPlacementId;
    config.adUnitId = std::string(platform::kAdSettings.loginDoublerUnitId);
    // Nothing is reloaded after the video: the offer is taken once.
    config.reloadUnitAdOnClose = false;
    m_DoubleAd.SetUp(*this, std::move(config));
}

void LoginRewards::ShowAd() {
    if (adRewClaimed || !m_Computed) return;
    m_DoubleAd.ShowRewardedAd();
}

void LoginRewards::DoubleLoginRewards() {
    // A second report of the same video, or one arriving after the rewards were taken, pays nothing.
    if (adRewClaimed || !m_Computed) return;
    const PlayerData* profile = PlayerData::instance();
    if (profile && profile->loggedToday) return;
    adRewClaimed = true;
    m_DoubleAd.SetRewardClaimed(true);
    // Only the pending figures change here; AcceptRewards pays them later. A streak reward of 190
    // becomes 380, while tomorrow's figures stay single.
    todaySprinkles *= 2;
    todayCandies *= 2;
    todayStars *= 2;
    weekSprinkles *= 2;
    weekCandies *= 2;
    weekStars *= 2;
    SetText(todaySprinklesText, std::to_string(todaySprinkles));
    SetText(todayCandiesText, std::to_string(todayCandies));
    SetText(todayStarsText, std::to_string(todayStars));
    // Needs adRewClaimed already set, since ShowCalendar reads it to double today's slot.
    ShowCalendar();
    SetText(adText, k_DoubledText);
    if (platform::Button* button = adsButton.get()) {
        button->interactable = false;
        button->gameObject().SetActive(false);
    }
}

void LoginRewards::AcceptRewards() {
    PlayerData* profile = PlayerData::instance();
    if (!profile) {
        Log::Error("The login rewards have no profile; nothing can be paid.");
        Hide();
        return;
    }
    // A second tap, or a popup left open from a day already paid, pays nothing more.
    if (!m_Computed || profile->loggedToday) {
        Hide();
        return;
    }
    // The flag, the amounts and the date are all set before the single Save, so the payment and
    // the record that blocks a second one are written together.
    profile->loggedToday = true;
    profile->coins += todaySprinkles + weekSprinkles;
    profile->premiumCandy += todayCandies + weekCandies;
    profile->premiumStar += todayStars + weekStars;
    profile->consecutiveLoginDays = consecutiveLoginDays;
    profile->dayOfLastLogin = dayOfYear;
    profile->loginsThisWeek = loginsThisWeek;
    profile->weekDayOflastLogin = dayOfWeek;
    profile->yearOfLastLogin = year;
    profile->Save();  // logs its own failure
    Hide();
}

}  // namespace game
