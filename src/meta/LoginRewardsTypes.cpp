/*
 * Registers the login popup and its preview under string names, pairing each name with a member of
 * the class. The popup's settings, display references and colours become fields, and the methods
 * its buttons use become handlers.
 */
#include "meta/LoginRewards.h"
#include "meta/LoginRewardsPreview.h"
#include "platform/content/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

using platform::TypeRegistry;

void RegisterLoginRewardsTypes() {
    // The working values are left out because Compute derives them on each run. DoubleLoginRewards
    // is no handler either: it runs from the advert gate's onReward callback, so a button reaches
    // it only by way of ShowAd. The compiler checks the member pointers but not the strings, so
    // renaming a member leaves its registered name unchanged.
    TypeRegistry::Register<LoginRewards>("LoginRewards")
        .Field("maxConsecutiveDays", &LoginRewards::maxConsecutiveDays)
        .Field("day0Sprinkles", &LoginRewards::day0Sprinkles)
        .Field("dayIncreaseSprinkles", &LoginRewards::dayIncreaseSprinkles)
        .Field("candiesFromDay", &LoginRewards::candiesFromDay)
        .Field("candiesQuantity", &LoginRewards::candiesQuantity)
        .Field("starsFromDay", &LoginRewards::starsFromDay)
        .Field("starsQuantity", &LoginRewards::starsQuantity)
        .Field("starPercentage", &LoginRewards::starPercentage)
        .Field("daysAmounts", &LoginRewards::daysAmounts)
        .Field("adsPlacementId", &LoginRewards::adsPlacementId)
        .Field("dayDaysImages", &LoginRewards::dayDaysImages)
        .Field("daySlider", &LoginRewards::daySlider)
        .Field("dayNumberText", &LoginRewards::dayNumberText)
        .Field("todaySprinklesText", &LoginRewards::todaySprinklesText)
        .Field("tomorrowSprinklesText", &LoginRewards::tomorrowSprinklesText)
        .Field("todayCandiesText", &LoginRewards::todayCandiesText)
        .Field("tomorrowCandiesText", &LoginRewards::tomorrowCandiesText)
        .Field("todayStarsText", &LoginRewards::todayStarsText)
        .Field("tomorrowStarsText", &LoginRewards::tomorrowStarsText)
        .Field("daysImages", &LoginRewards::daysImages)
        .Field("daysText", &LoginRewards::daysText)
        .Field("adsButton", &LoginRewards::adsButton)
        .Field("adText", &LoginRewards::adText)
        .Field("dailyAlreadyGrabbedColor", &LoginRewards::dailyAlreadyGrabbedColor)
        .Field("dailyTodayColor", &LoginRewards::dailyTodayColor)
        .Field("weeklyAlreadyGrabbedColor", &LoginRewards::weeklyAlreadyGrabbedColor)
        .Field("weeklyTodayColor", &LoginRewards::weeklyTodayColor)
        .Handler("AcceptRewards", &LoginRewards::AcceptRewards)
        .Handler("ShowAd", &LoginRewards::ShowAd)
        .Handler("Show", &LoginRewards::Show)
        .Handler("Hide", &LoginRewards::Hide);

    // The preview has no handlers, as its work is done in Start. A streakDays of 13 makes the
    // popup offer day 14.
    TypeRegistry::Register<LoginRewardsPreview>("LoginRewardsPreview")
        .Field("loginRewards", &LoginRewardsPreview::loginRewards)
        .Field("streakDays", &LoginRewardsPreview::streakDays);
}

}  // namespace game
