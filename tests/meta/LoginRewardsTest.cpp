// The daily login popup built from its content, on a pinned clock: the streak ladder and the weekly
// calendar across days, weeks and a change of year, missed days, a second start on the same day,
// and the doubling video.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "flow/GameTypes.h"
#include "meta/LoginRewards.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Advertisement.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "services/ADSupport.h"
#include "support/EngineTest.h"

using game::LoginRewards;
using game::PlayerData;
using platform::AdNetwork;
using platform::AdScreen;
using platform::AdScript;
using platform::Clock;

namespace {

// The advert placement whose behaviour the tests script; the doubling offer becomes ready and
// plays according to that script.
constexpr const char* kDoubling = "LoginDoublerVideo";
// The calendar amounts of the popup's content.
constexpr int kWeek[7] = {50, 75, 100, 150, 200, 2, 1};

struct Date {
    int year, month, day;
};

// The scene and its ADSupport live through a whole test, while Open replaces the popup and reloads
// the profile. A test can thus play several days in a row, with the save file carrying the state
// from one to the next.
class LoginFixture : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game::RegisterGameTypes();
        // The network's delay and the advert's script are set before the scene exists, so they are
        // in place for whatever the scene starts.
        AdNetwork::SetInitDelay(0.1f);
        AdNetwork::SetScript(kDoubling, AdScript().ReadyAfter(0.2f).Lasting(1.0f, 0.5f));
        scene = std::make_unique<platform::Scene>();
        // Every advert comes from the placement-based service; one shared draw decides the star.
        support = scene->CreateObject("ADSupport")->AddComponent<game::ADSupport>();
        support->unitAdPercentage = 0;
        support->oneNetworkSession = true;
        // A draw of 0 never wins the star, so rewards are predictable unless a test sets another
        // value.
        support->f = 0;
        ASSERT_TRUE(PlayerData::Create());
        profile = PlayerData::instance();
        // The popup is not due before this step is done. It has to be saved because Open reads the
        // profile back from its file and would lose a change made just in memory.
        profile->tutorialStep2Done = true;
        ASSERT_TRUE(profile->Save());
    }
    void TearDown() override {
        // The scene goes first, while the advert network its objects use is still set up. The
        // clock is released afterwards so that a pinned day does not leak into other tests.
        scene.reset();
        AdNetwork::Reset();
        Clock::Pin(std::nullopt);
        GameTest::TearDown();
    }

    // The time of day is fixed at ten in the morning, so just the date differs between calls.
    static void Pin(Date d) { Clock::Pin(Clock::TicksFromCivil(d.year, d.month, d.day, 10, 0, 0)); }

    // A new application run on that day: the profile is read back from its file, the menu asks the
    // popup, and the popup starts when it is due.
    LoginRewards* Open(Date d) {
        // The earlier popup is destroyed at once, so two popups never share the scene.
        if (root) scene->DestroyImmediate(root);
        root = nullptr;
        Pin(d);
        // Replaces the profile with what the file holds. Tests must save their changes before
        // calling Open, and the profile pointer is fetched again because the old instance may be
        // gone.
        EXPECT_TRUE(PlayerData::Create());
        profile = PlayerData::instance();
        const platform::AsyncOperation op = platform::Assets::InstantiateAsync("ui/LoginPopup");
        EXPECT_TRUE(backend.StepUntil(*scene, [op] { return op.isDone(); }, 20));
        root = op.gameObject();
        if (!root) return nullptr;
        popup = root->transform().Find("Popup")->gameObject().GetComponent<LoginRewards>();
        // The order matters: the clock is read first, then that day is compared with the last
        // login, and IsDue answers from the result. A popup that is not due is still returned,
        // just not shown, so tests can check that case.
        popup->GetTime();
        popup->GetIfLoggedToday();
        if (popup->IsDue()) popup->Show();
        Step(2);
        return popup;
    }
    // Opens the game that day and takes what the popup offers.
    void LoginAndTake(Date d) {
        ASSERT_NE(Open(d), nullptr);
        ASSERT_TRUE(popup->isShown());
        popup->AcceptRewards();
    }

    // Paths start at the popup itself, not at the root of the loaded content. A wrong path or an
    // object without a text gives "<missing>", which fails the comparison instead of crashing.
    std::string Shown(const char* path) const {
        const platform::Transform* t = popup->transform().Find(path);
        const platform::Text* text = t ? t->gameObject().GetComponent<platform::Text>() : nullptr;
        return text ? text->text : "<missing>";
    }
    void Step(int frames = 1) { backend.Step(*scene, frames); }
    bool StepUntil(const std::function<bool()>& done, int frames = 600) { return backend.StepUntil(*scene, done, frames); }
    bool DoubleButtonShown() const { return popup->adsButton->gameObject().activeSelf(); }

    std::unique_ptr<platform::Scene> scene;
    platform::HeadlessBackend backend;
    game::ADSupport* support = nullptr;
    PlayerData* profile = nullptr;
    platform::GameObject* root = nullptr;
    LoginRewards* popup = nullptr;
};

// These paths follow the object names in the popup's content, so renaming an object there means
// changing it here too.
constexpr const char* kDay = "Panel/Streak/DayBubble/Value";
constexpr const char* kTodaySprinkles = "Panel/Today/Sprinkles/Value";
constexpr const char* kTodayCandies = "Panel/Today/Candies/Value";
constexpr const char* kTodayStars = "Panel/Today/Stars/Value";
constexpr const char* kTomorrowSprinkles = "Panel/Tomorrow/Sprinkles/Value";
constexpr const char* kTomorrowCandies = "Panel/Tomorrow/Candies/Value";
constexpr const char* kTomorrowStars = "Panel/Tomorrow/Stars/Value";
constexpr const char* kAdText = "Panel/Double/Caption";

}  // namespace

TEST_F(LoginFixture, ANewPlayersFirstDayPaysStreakDayOneAndCalendarSlotOneAndIsSaved) {
    ASSERT_NE(Open({2026, 3, 4}), nullptr);  // a Wednesday
    ASSERT_TRUE(popup->isShown());
    // 31 days of January, 28 of February and 4 of March make 63.
    EXPECT_EQ(popup->dayOfYear, 63);
    EXPECT_EQ(popup->dayOfWeek, "Wednesday");
    EXPECT_EQ(Shown(kDay), "day 1");
    // A streak day pays 50 sprinkles plus 10 for each day of the streak, so 60 on the first day
    // and 70 announced for the second.
    EXPECT_EQ(Shown(kTodaySprinkles), "60");
    EXPECT_EQ(Shown(kTomorrowSprinkles), "70");
    EXPECT_EQ(Shown(kTomorrowCandies), "0");
    EXPECT_EQ(Shown(kTomorrowStars), "0");
    EXPECT_FLOAT_EQ(popup->daySlider->value(), 1);
    EXPECT_EQ(popup->loginsThisWeek, 1);
    EXPECT_EQ(popup->weekSprinkles, kWeek[0]);
    EXPECT_EQ(popup->daysImages[0]->color, popup->weeklyTodayColor);
    EXPECT_EQ(popup->dayDaysImages[0]->color, popup->dailyTodayColor);
    for (int slot = 0; slot < 7; ++slot)
        EXPECT_EQ(popup->daysText[static_cast<std::size_t>(slot)]->text, std::to_string(kWeek[slot]));

    // Taken before the rewards so that the test does not depend on the coins a new profile starts
    // with. The streak's 60 and the calendar's 50 must then arrive together, once.
    const int coins = profile->coins;
    popup->AcceptRewards();
    EXPECT_FALSE(popup->isShown());
    popup->AcceptRewards();  // a second tap pays nothing
    EXPECT_EQ(profile->coins, coins + 60 + kWeek[0]);

    // What the next start reads from the file.
    ASSERT_TRUE(PlayerData::Create());
    profile = PlayerData::instance();
    EXPECT_EQ(profile->coins, coins + 60 + kWeek[0]);
    EXPECT_EQ(profile->consecutiveLoginDays, 1);
    EXPECT_EQ(profile->dayOfLastLogin, 63);
    EXPECT_EQ(profile->weekDayOflastLogin, "Wednesday");
    EXPECT_EQ(profile->yearOfLastLogin, 2026);
    EXPECT_EQ(profile->loginsThisWeek, 1);
}

TEST_F(LoginFixture, TheSameDayTwiceOffersNothingMoreAndAPopupLeftOpenLosesNothing) {
    // Started but not taken: the next start the same day offers the same again.
    ASSERT_NE(Open({2026, 5, 12}), nullptr);
    const int coins = profile->coins;
    // The first popup was shown but never accepted. The streak still reads 1 and the coins are
    // unchanged, so showing it neither saves the login nor pays anything.
    EXPECT_EQ(Open({2026, 5, 12})->consecutiveLoginDays, 1);
    EXPECT_TRUE(popup->isShown());
    EXPECT_EQ(profile->coins, coins);
    popup->AcceptRewards();

    ASSERT_NE(Open({2026, 5, 12}), nullptr);
    EXPECT_TRUE(profile->loggedToday);
    EXPECT_FALSE(popup->IsDue());
    EXPECT_FALSE(popup->isShown());
    popup->AcceptRewards();  // even pressed directly
    // Accepting while the popup is not shown must do nothing: 60 + 50 was paid once over the three
    // starts.
    EXPECT_EQ(profile->coins, coins + 60 + kWeek[0]);
    EXPECT_EQ(profile->consecutiveLoginDays, 1);
    EXPECT_EQ(profile->loginsThisWeek, 1);
}

TEST_F(LoginFixture, ThePopupWaitsForTheShopTutorial) {
    profile->tutorialStep2Done = false;
    ASSERT_TRUE(profile->Save());
    ASSERT_NE(Open({2026, 5, 12}), nullptr);
    // The day has not been claimed, so it is the unfinished tutorial step and not an earlier login
    // that keeps the popup away.
    EXPECT_FALSE(profile->loggedToday);
    EXPECT_FALSE(popup->IsDue());
    EXPECT_FALSE(popup->isShown());
}

TEST_F(LoginFixture, ConsecutiveDaysClimbTheLadderToTwentyAcrossWeeksAndNewYear) {
    struct Expect {
        int n, sprinkles, candies, tomorrowSprinkles;
        const char* tomorrowCandies;
        const char* tomorrowStars;
    };
    // Day k of the streak is 2026-12-12 + (k - 1) days; New Year's Day is streak day 21.
    auto expectFor = [](int n) -> Expect {
        // The streak stops at 20, so the daily sprinkles top out at 50 + 200 = 250, and streak
        // days 21 and 22 repeat day 20. Candy starts on day 15, and tomorrow's figures look one
        // day ahead: day 14 already announces a candy, and day 19 a possible star.
        const int s = 50 + 10 * std::min(n, 20);
        return {std::min(n, 20), s, n >= 15 ? 1 : 0, n < 20 ? s + 10 : s, n + 1 >= 15 ? "1" : "0",
                n + 1 >= 20 ? "who knows" : "0"};
    };
    support->f = 80;  // the star draw fails: 80 is not above 100 - 20
    for (int k = 1; k <= 22; ++k) {
        SCOPED_TRACE(k);
        // Days 1 to 20 are 12 to 31 December; 21 and 22 become 1 and 2 January. The streak has to
        // survive the day of the year falling from 365 to 1.
        const Date d = k <= 20 ? Date{2026, 12, 11 + k} : Date{2027, 1, k - 20};
        ASSERT_NE(Open(d), nullptr);
        ASSERT_TRUE(popup->isShown());
        const Expect e = expectFor(k);
        EXPECT_EQ(popup->consecutiveLoginDays, e.n);
        EXPECT_EQ(Shown(kDay), std::string("day ").append(std::to_string(e.n)));
        EXPECT_EQ(popup->todaySprinkles, e.sprinkles);
        EXPECT_EQ(popup->todayCandies, e.candies);
        EXPECT_EQ(Shown(kTodayCandies), std::to_string(e.candies));
        EXPECT_EQ(popup->todayStars, 0);
        EXPECT_EQ(Shown(kTomorrowSprinkles), std::to_string(e.tomorrowSprinkles));
        EXPECT_EQ(Shown(kTomorrowCandies), e.tomorrowCandies);
        EXPECT_EQ(Shown(kTomorrowStars), e.tomorrowStars);
        // The days before today are marked taken, today stands out, later days keep their look.
        const platform::Color untouched = popup->dayDaysImages[19]->color;
        // The colour of the twentieth day stands for a day not reached yet. Once the streak is at
        // 20 that image holds today's colour instead, but then no later day is left to compare
        // with it.
        for (int day = 1; day <= 20; ++day) {
            const platform::Color& c = popup->dayDaysImages[static_cast<std::size_t>(day - 1)]->color;
            const platform::Color& expected = day < e.n    ? popup->dailyAlreadyGrabbedColor
                                              : day == e.n ? popup->dailyTodayColor
                                                           : untouched;
            EXPECT_EQ(c, expected) << day;
        }
        // Accepting is what saves the login. Without it the next start would still see the older
        // date and begin the streak again.
        popup->AcceptRewards();
    }
    EXPECT_EQ(profile->consecutiveLoginDays, 20);
    EXPECT_EQ(profile->yearOfLastLogin, 2027);
}

TEST_F(LoginFixture, AtTheTopOfTheLadderTheSharedDrawDecidesTheStar) {
    // Saved as if the twentieth day had been taken on 10 April, so the next day stays at the top
    // of the ladder, where the star is drawn.
    profile->consecutiveLoginDays = 20;
    profile->dayOfLastLogin = 100;  // 2026-04-10, a Friday
    profile->yearOfLastLogin = 2026;
    profile->weekDayOflastLogin = "Friday";
    ASSERT_TRUE(profile->Save());
    // The star needs a draw above 80, so 80 itself fails and 81 wins. Nothing is accepted between
    // draws, so each start finds the same saved streak and just the draw differs.
    for (const auto& [draw, stars] : {std::pair{80.0f, 0}, std::pair{81.0f, 1}, std::pair{99.0f, 1}}) {
        SCOPED_TRACE(draw);
        support->f = draw;
        ASSERT_NE(Open({2026, 4, 11}), nullptr);
        EXPECT_EQ(popup->consecutiveLoginDays, 20);
        EXPECT_EQ(popup->todaySprinkles, 250);
        EXPECT_EQ(popup->todayCandies, 1);
        EXPECT_EQ(popup->todayStars, stars);
        EXPECT_EQ(Shown(kTodayStars), std::to_string(stars));
        EXPECT_EQ(Shown(kTomorrowStars), "who knows");
    }
}

TEST_F(LoginFixture, AMissedDayOrAYearsGapStartsTheStreakOver) {
    struct Case {
        const char* name;
        Date last;
        Date today;
        int expected;
    };
    // The last two cases need the year. Going from 9 June 2025 to 10 June 2026 moves from day 160
    // to day 161, which looks consecutive, and 10 June of both years is day 161, which would look
    // like a second start on the same day.
    const Case cases[] = {
        {"next day", {2026, 6, 9}, {2026, 6, 10}, 6},
        {"a day missed", {2026, 6, 8}, {2026, 6, 10}, 1},
        {"New Year's Eve to New Year's Day", {2026, 12, 31}, {2027, 1, 1}, 6},
        {"a leap year's last day", {2028, 12, 31}, {2029, 1, 1}, 6},
        {"the next day of the year, a year later", {2025, 6, 9}, {2026, 6, 10}, 1},
        {"the same day of the year, a year later", {2025, 6, 10}, {2026, 6, 10}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Day of the year and weekday are derived from the date, so the saved fields agree with
        // each other, in the leap year too, where 31 December is day 366.
        const platform::LocalDateTime last = Clock::FromCivil(c.last.year, c.last.month, c.last.day);
        profile->consecutiveLoginDays = 5;
        profile->dayOfLastLogin = last.dayOfYear;
        profile->yearOfLastLogin = last.year;
        profile->weekDayOflastLogin = std::string(last.DayOfWeekName());
        profile->loginsThisWeek = 1;
        ASSERT_TRUE(profile->Save());
        ASSERT_NE(Open(c.today), nullptr);
        // None of these starts counts as already logged in, including the one on the same day
        // number a year later.
        EXPECT_FALSE(profile->loggedToday);
        EXPECT_EQ(popup->consecutiveLoginDays, c.expected);
    }
}

TEST_F(LoginFixture, AProfileSavedWithoutTheYearStillKeepsYesterdaysStreak) {
    // Written before the year was kept: the default 2020 and yesterday's day and weekday.
    const platform::LocalDateTime yesterday = Clock::FromCivil(2026, 9, 14);  // a Monday
    profile->consecutiveLoginDays = 8;
    profile->dayOfLastLogin = yesterday.dayOfYear;
    // The saved year contradicts the other fields: day 257 is Monday 14 September in 2026, but in
    // 2020 it was a Sunday. The streak must still go from 8 to 9.
    profile->yearOfLastLogin = 2020;
    profile->weekDayOflastLogin = "Monday";
    profile->loginsThisWeek = 1;
    ASSERT_TRUE(profile->Save());
    ASSERT_NE(Open({2026, 9, 15}), nullptr);
    EXPECT_EQ(popup->consecutiveLoginDays, 9);
    EXPECT_EQ(popup->loginsThisWeek, 2);
    // The last login has to resolve to day 257 of 2026 and not of 2020. DayNumber turns year and
    // day into one count, so days can be compared across years.
    EXPECT_EQ(LoginRewards::DayNumber(2026, yesterday.dayOfYear), *popup->LastLoginDay(*profile));
}

TEST_F(LoginFixture, TheCalendarWalksItsSlotsThroughAWeekAndStartsOverOnMonday) {
    // 2026-12-28 is a Monday; its week runs into the new year.
    const Date week[7] = {{2026, 12, 28}, {2026, 12, 29}, {2026, 12, 30}, {2026, 12, 31},
                          {2027, 1, 1},   {2027, 1, 2},   {2027, 1, 3}};
    for (int slot = 1; slot <= 7; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_NE(Open(week[slot - 1]), nullptr);
        EXPECT_EQ(popup->loginsThisWeek, slot);
        // The first five slots pay sprinkles, the sixth candies and the seventh a star, so just
        // one of the three amounts is non-zero on any day of the week.
        EXPECT_EQ(popup->weekSprinkles, slot <= 5 ? kWeek[slot - 1] : 0);
        EXPECT_EQ(popup->weekCandies, slot == 6 ? kWeek[5] : 0);
        EXPECT_EQ(popup->weekStars, slot == 7 ? kWeek[6] : 0);
        const platform::Color untouched = popup->daysImages[6]->color;
        // Both halves of the condition end up covering all seven slots. In the seventh, the colour
        // kept as untouched is today's own, but no later slot uses it.
        for (int s = 1; s <= slot || (slot < 7 && s <= 7); ++s) {
            const platform::Color& c = popup->daysImages[static_cast<std::size_t>(s - 1)]->color;
            const platform::Color& expected = s < slot    ? popup->weeklyAlreadyGrabbedColor
                                              : s == slot ? popup->weeklyTodayColor
                                                          : untouched;
            EXPECT_EQ(c, expected) << s;
        }
        // Accepting adds the streak's reward and the calendar's together, so the balances are
        // noted first and the differences compared with both parts. On the sixth day that is 0 + 2
        // candies.
        const int candies = profile->premiumCandy, stars = profile->premiumStar;
        popup->AcceptRewards();
        EXPECT_EQ(profile->premiumCandy - candies, popup->todayCandies + popup->weekCandies);
        EXPECT_EQ(profile->premiumStar - stars, popup->todayStars + popup->weekStars);
    }
    ASSERT_NE(Open({2027, 1, 4}), nullptr);  // the next Monday
    // The streak runs on into an eighth day, but the calendar begins again at its first slot
    // because a new week has started.
    EXPECT_EQ(popup->loginsThisWeek, 1);
    EXPECT_EQ(popup->weekSprinkles, kWeek[0]);
}

TEST_F(LoginFixture, TheCalendarCountsLoginsNotDaysAndANewWeekStartsItOver) {
    LoginAndTake({2026, 7, 6});  // Monday
    ASSERT_NE(Open({2026, 7, 9}), nullptr);  // Thursday, days missed: the second login this week
    // Two days were missed, so the streak falls back to 1, while the calendar moves on to its
    // second slot and its 75 sprinkles. The two counts are independent.
    EXPECT_EQ(popup->loginsThisWeek, 2);
    EXPECT_EQ(popup->weekSprinkles, kWeek[1]);
    EXPECT_EQ(popup->consecutiveLoginDays, 1);
    popup->AcceptRewards();
    ASSERT_NE(Open({2026, 7, 14}), nullptr);  // Tuesday of the next week
    EXPECT_EQ(popup->loginsThisWeek, 1);
    popup->AcceptRewards();
    ASSERT_NE(Open({2026, 7, 19}), nullptr);  // Sunday ends the same week
    // Sunday belongs to the week that began on the Monday before, so this is still the second
    // login of that week and not the first of a new one.
    EXPECT_EQ(popup->loginsThisWeek, 2);
}

TEST_F(LoginFixture, TheDoublingVideoDoublesEveryFigureOnceAndIsPaidOnce) {
    ASSERT_NE(Open({2026, 3, 4}), nullptr);
    // The button stays hidden and the caption asks the player to wait until the advert is ready,
    // which by the script takes some frames after the popup opens.
    EXPECT_FALSE(DoubleButtonShown());
    EXPECT_EQ(Shown(kAdText), LoginRewards::k_WaitingForAdText);
    ASSERT_TRUE(StepUntil([this] { return popup->doubleAd().ready(); }));
    EXPECT_TRUE(DoubleButtonShown());
    EXPECT_EQ(Shown(kAdText), "double them!");

    popup->ShowAd();
    // First waits for the video to appear. Without this, the wait for its end would succeed at
    // once, before the video had started.
    ASSERT_TRUE(StepUntil([] { return AdScreen::showing(); }, 10));
    ASSERT_TRUE(StepUntil([] { return !AdScreen::showing(); }));
    // Gives the result of the video a few frames to reach the popup before the figures are read.
    Step(3);
    EXPECT_TRUE(popup->adRewClaimed);
    EXPECT_EQ(popup->todaySprinkles, 120);
    EXPECT_EQ(popup->weekSprinkles, 2 * kWeek[0]);
    EXPECT_EQ(Shown(kTodaySprinkles), "120");
    // Just today's slot shows the doubled amount, 100 instead of 50; tomorrow's slot keeps its 75.
    EXPECT_EQ(popup->daysText[0]->text, std::to_string(2 * kWeek[0]));
    EXPECT_EQ(popup->daysText[1]->text, std::to_string(kWeek[1]));
    EXPECT_EQ(Shown(kAdText), "rewards doubled!!!");
    EXPECT_FALSE(DoubleButtonShown());
    EXPECT_FALSE(popup->adsButton->interactable);

    // A late second report, or another tap, changes nothing.
    popup->DoubleLoginRewards();
    popup->ShowAd();
    Step(30);
    EXPECT_FALSE(AdScreen::showing());
    EXPECT_EQ(popup->todaySprinkles, 120);

    const int coins = profile->coins;
    popup->AcceptRewards();
    // The doubled figures are paid as shown, 120 + 100, with nothing added for the repeated call
    // or tap.
    EXPECT_EQ(profile->coins, coins + 120 + 2 * kWeek[0]);
}

TEST_F(LoginFixture, AVideoThatFailsOrIsSkippedPaysNothingAndKeepsTheOffer) {
    for (const auto& [name, script] : {std::pair{"failed", AdScript().FailToShow("no fill")},
                                       std::pair{"skipped", AdScript().Lasting(1, 0.5f).Outcome(platform::ShowResult::Skipped)}}) {
        SCOPED_TRACE(name);
        // Each case puts its own script in place of the fixture's before the popup opens. The copy
        // is needed because the loop's script is constant.
        AdNetwork::SetScript(kDoubling, AdScript(script).ReadyAfter(0.2f));
        ASSERT_NE(Open({2026, 3, 4}), nullptr);
        ASSERT_TRUE(StepUntil([this] { return popup->doubleAd().ready(); }));
        popup->ShowAd();
        // Lets the video come up, or fail, before the waits below, which would otherwise pass
        // straight away.
        Step(3);
        ASSERT_TRUE(StepUntil([] { return !AdScreen::showing(); }));
        // A video that failed to show may never have had a screen, so the offer's own state is
        // waited for as well as the screen's.
        ASSERT_TRUE(StepUntil([this] { return !popup->doubleAd().showing(); }));
        Step(3);
        EXPECT_FALSE(popup->adRewClaimed);
        EXPECT_EQ(popup->todaySprinkles, 60);
        EXPECT_EQ(popup->weekSprinkles, kWeek[0]);
        EXPECT_TRUE(DoubleButtonShown());
    }
    // Neither case accepted the rewards, so the day is still open, and taking it now pays the
    // plain 60 + 50.
    const int coins = profile->coins;
    popup->AcceptRewards();
    EXPECT_EQ(profile->coins, coins + 60 + kWeek[0]);
}

TEST_F(LoginFixture, ShownAgainLaterInTheSameRunItKeepsItsFiguresAndItsUsedOffer) {
    ASSERT_NE(Open({2026, 3, 4}), nullptr);
    ASSERT_TRUE(StepUntil([this] { return popup->doubleAd().ready(); }));
    popup->ShowAd();
    // Waits for the claimed flag and not for the screen, since the rewards have to be doubled
    // before they are accepted.
    ASSERT_TRUE(StepUntil([this] { return popup->adRewClaimed; }));
    popup->AcceptRewards();
    const int coins = profile->coins;

    // Past midnight, without a restart: the menu's next entry finds the new day.
    Pin({2026, 3, 5});
    // Repeats the calls Open makes, but on the same popup and the same profile in memory, as when
    // the menu is entered again without a restart.
    popup->GetTime();
    popup->GetIfLoggedToday();
    ASSERT_TRUE(popup->IsDue());
    popup->Show();
    Step(30);
    EXPECT_EQ(popup->dayOfYear, 64);
    // Showing the popup again does not work out new figures: the streak still reads 1 although a
    // day has passed, and the used offer stays hidden.
    EXPECT_EQ(popup->consecutiveLoginDays, 1);
    EXPECT_FALSE(DoubleButtonShown());
    popup->AcceptRewards();
    // The kept figures are the doubled ones, so 120 + 100 is paid again, and the login is saved
    // under the new day, 64.
    EXPECT_EQ(profile->coins, coins + 120 + 2 * kWeek[0]);
    EXPECT_EQ(profile->dayOfLastLogin, 64);
}
