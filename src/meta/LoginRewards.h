#pragma once
// The daily login popup. Once a day it pays two rewards with one button: a streak reward that grows
// with the number of consecutive days the game was opened, and today's slot of a seven-slot weekly
// calendar. A rewarded video can double both first, once.
//
// The menu asks it on every entry:
//
//     loginRewards->GetTime();
//     loginRewards->GetIfLoggedToday();
//     if (loginRewards->IsDue()) loginRewards->Show();
//
// The figures are worked out once, the first time the popup starts in an application run; showing
// it again later in the same run shows and pays those figures. Nothing reaches the profile until the
// player takes the rewards, so closing the game with the popup open loses nothing.
//
// Dates are compared as whole calendar days (year included), so a streak carries over New Year's
// Eve and a gap of a year never reads as "yesterday". The calendar week starts on Monday.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "services/RewardedAdGate.h"

namespace platform {
class Button;
class Image;
class Slider;
class Text;
}  // namespace platform

namespace game {

class PlayerData;

class LoginRewards : public platform::Component {
public:
    static constexpr const char* k_DoubledText = "rewards doubled!!!";
    static constexpr const char* k_TomorrowStarDraw = "who knows";
    static constexpr const char* k_WaitingForAdText = "loading AD...";
    static constexpr int k_CalendarSlots = 7;

    // --- settings
    int maxConsecutiveDays = 20;
    int day0Sprinkles = 50;
    int dayIncreaseSprinkles = 10;
    int candiesFromDay = 15;
    int candiesQuantity = 1;
    int starsFromDay = 20;
    int starsQuantity = 1;
    float starPercentage = 20;
    // The calendar's amounts, slot 1 to slot 7 (slots 1-5 sprinkles, 6 candies, 7 stars).
    std::vector<int> daysAmounts{50, 75, 100, 150, 200, 2, 1};
    std::string adsPlacementId = "LoginDoublerVideo";

    // --- display
    std::vector<platform::Ref<platform::Image>> dayDaysImages;  // one per streak day
    platform::Ref<platform::Slider> daySlider;
    platform::Ref<platform::Text> dayNumberText;
    platform::Ref<platform::Text> todaySprinklesText;
    platform::Ref<platform::Text> tomorrowSprinklesText;
    platform::Ref<platform::Text> todayCandiesText;
    platform::Ref<platform::Text> tomorrowCandiesText;
    platform::Ref<platform::Text> todayStarsText;
    platform::Ref<platform::Text> tomorrowStarsText;
    std::vector<platform::Ref<platform::Image>> daysImages;  // the seven calendar slots
    std::vector<platform::Ref<platform::Text>> daysText;
    platform::Ref<platform::Button> adsButton;
    platform::Ref<platform::Text> adText;
    platform::Color dailyAlreadyGrabbedColor{1.0f, 0.55f, 0.70f, 1};
    platform::Color dailyTodayColor{1.0f, 0.36f, 0.58f, 1};
    platform::Color weeklyAlreadyGrabbedColor{1.0f, 0.55f, 0.70f, 1};
    platform::Color weeklyTodayColor{1.0f, 0.36f, 0.58f, 1};

    // --- working values
    int dayOfYear = 1;      // today, 1..366
    std::string dayOfWeek;  // today's weekday, "Sunday".."Saturday"
    int year = 1;           // today's year; recorded with an accepted login
    int consecutiveLoginDays = 0;
    int todaySprinkles = 0;
    int todayCandies = 0;
    int todayStars = 0;
    int tomorrowSprinkles = 0;
    int tomorrowCandies = 0;
    int tomorrowStars = 0;
    int loginsThisWeek = 0;  // today's calendar slot, 1..7
    int weekSprinkles = 0;
    int weekCandies = 0;
    int weekStars = 0;
    bool adRewClaimed = false;

    // --- the menu's calls
    // Today's date from the local clock.
    void GetTime();
    // Sets the profile's `loggedToday` (in memory) from today's date and the last accepted login.
    void GetIfLoggedToday();
    // Whether the menu should show the popup: today's rewards are not taken and the shop's
    // tutorial is done.
    bool IsDue() const;
    void Show();
    void Hide();
    bool isShown() const;

    // --- the popup's buttons
    void AcceptRewards();
    // The doubling offer's button.
    void ShowAd();
    // The doubling video was watched to the end.
    void DoubleLoginRewards();

    // The figures have been worked out (the popup has started once).
    bool computed() const { return m_Computed; }
    const RewardedAdGate& doubleAd() const { return m_DoubleAd; }

    // A calendar day as a count of days since 1970-01-01, for comparing dates across years.
    static std::int64_t DayNumber(int year, int dayOfYear);
    // The day of the last accepted login in the profile, or nothing for a profile that never took
    // one. A profile written before the year was kept holds the default year; its weekday name
    // then picks the latest matching year.
    std::optional<std::int64_t> LastLoginDay(const PlayerData& profile) const;

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    // Works out the rewards the first time the popup starts.
    void Compute();
    void ComputeStreak(const PlayerData& profile, std::optional<std::int64_t> lastLogin);
    void ComputeWeek(const PlayerData& profile, std::optional<std::int64_t> lastLogin);
    void ShowToday() const;
    void ShowCalendar() const;
    void SetUpAds();
    int DayAmount(int slot) const;  // 0-based; 0 when content gave fewer amounts
    std::int64_t Today() const { return DayNumber(year, dayOfYear); }

    RewardedAdGate m_DoubleAd;
    std::string m_OfferText;  // the caption content gave the offer, shown once a video is ready
    bool m_Computed = false;
};

// Registers the popup and its preview as content types (called with the other meta types).
void RegisterLoginRewardsTypes();

}  // namespace game
