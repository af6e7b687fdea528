/*
 * Checks the weekly challenge from the calendar up to a played run. Pinned dates drive the week's
 * seed and its days left, and the record file keeps one best distance for one year and seed. The
 * panel tests read that record back as label text on a bare scene, then press the challenge
 * buttons in the real game scene to see which modifier reaches the run. The last test ends runs by
 * hand to see which distances are recorded. Pinned clock, record file and profile carry over
 * between steps of a test, so the order of steps matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/ShowcaseScene.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/LoadoutState.h"
#include "meta/AvaiableDonutsCountdown.h"
#include "meta/ChallengesPanel.h"
#include "meta/WeeklyRecord.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "support/EngineTest.h"
#include "track/Modifier.h"
#include "track/TrackManager.h"

using game::ChallengesPanel;
using game::WeeklyBest;
using game::WeeklyRecord;
using platform::Clock;

namespace {

// Pins noon on the given local date, far from midnight on either side. The clock takes a UTC
// instant, so the offset is subtracted: at +60 minutes, local noon is pinned as 11:00 UTC.
void PinLocal(int year, int month, int day, int utcOffsetMinutes = 0) {
    const std::int64_t offset = std::int64_t{utcOffsetMinutes} * 60 * platform::kTicksPerSecond;
    Clock::Pin(Clock::TicksFromCivil(year, month, day, 12, 0, 0) - offset, utcOffsetMinutes);
}

// A file that can't be read gives an empty text, so a comparison with the expected content fails
// instead of stopping the test.
std::string ReadText(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    if (!platform::Files::ReadAll(path, bytes)) return {};
    return {bytes.begin(), bytes.end()};
}

using WeeklyRecordTest = cwtest::GameTest;

TEST_F(WeeklyRecordTest, TheSeedAndItsDaysLeftFollowTheLocalCalendarToTheYearsEnd) {
    struct Case {
        int year, month, day, seed, daysLeft;
    };
    // The seed is the day of the year divided by 7, rounded down, and 7 minus the remainder is the
    // days left, cut off at the year's end. Day 358 gives seed 51 with remainder 1, so 6 days; day
    // 364 would have 7 but only 2 remain in the year.
    const Case cases[] = {
        {2026, 1, 1, 0, 6},     // days 1-6 share seed 0, a short first week
        {2026, 1, 6, 0, 1},     //
        {2026, 1, 7, 1, 7},     // day 7 starts seed 1
        {2026, 12, 24, 51, 6},  // day 358
        {2026, 12, 29, 51, 1},  // day 363, the last of seed 51
        {2026, 12, 30, 52, 2},  // day 364: seed 52 lasts only to 31 December
        {2026, 12, 31, 52, 1},  //
        {2027, 1, 1, 0, 6},     // a new year starts seed 0 again
        {2028, 2, 29, 8, 3},    // leap day is day 60
        {2028, 12, 29, 52, 3},  // a leap year's seed 52 has three days
        {2028, 12, 31, 52, 1},  // day 366
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        PinLocal(c.year, c.month, c.day);
        EXPECT_EQ(WeeklyRecord::Seed(), c.seed);
        EXPECT_EQ(WeeklyRecord::DaysLeft(), c.daysLeft);
        // A newly made run takes its seed from the same pinned date as the panel's figures.
        EXPECT_EQ(game::SeededRun().m_Seed, c.seed) << "the panel and the run agree on the week";
    }
    // The local day counts, not the UTC one: 11:00 UTC on 31 December is already 1 January at UTC+14.
    Clock::Pin(Clock::TicksFromCivil(2026, 12, 31, 11, 0, 0), 14 * 60);
    // At UTC+14 it is 01:00 on day 1. Counting by the UTC date, day 365, would give seed 52 and
    // one day left.
    EXPECT_EQ(WeeklyRecord::Seed(), 0);
    EXPECT_EQ(WeeklyRecord::DaysLeft(), 6);
}

TEST_F(WeeklyRecordTest, TheBestIsKeptWithinAWeekAndStartsAgainInANewWeekOrYear) {
    PinLocal(2026, 3, 4);  // day 63, seed 9
    EXPECT_EQ(WeeklyRecord::Best(), 0);
    // Best only reads: a player who has no record yet gets 0 without a file being created.
    EXPECT_FALSE(platform::Files::Exists(WeeklyRecord::FilePath())) << "asking writes nothing";

    EXPECT_TRUE(WeeklyRecord::Offer(812.9f));
    EXPECT_EQ(WeeklyRecord::Best(), 812) << "whole metres, rounded down";
    // A new best must be larger in whole metres, so 812.99 only equals 812 and is refused. NaN has
    // to be turned away before the conversion, since making an integer of it is undefined in C++.
    for (const float worse : {500.0f, 812.0f, 812.99f, 0.0f, -40.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(WeeklyRecord::Offer(worse)) << worse;
        EXPECT_EQ(WeeklyRecord::Best(), 812) << worse;
    }

    PinLocal(2026, 3, 10);  // day 69, still seed 9
    EXPECT_EQ(WeeklyRecord::Best(), 812);
    // A better distance later in the same week replaces the old one.
    EXPECT_TRUE(WeeklyRecord::Offer(1500));
    EXPECT_EQ(WeeklyRecord::Best(), 1500);

    PinLocal(2026, 3, 11);  // day 70: a new week's track
    EXPECT_EQ(WeeklyRecord::Best(), 0);
    PinLocal(2027, 3, 10);  // seed 9 again, a year later
    // The seed alone doesn't identify a week, as it comes round again each year. The stored year
    // has to match too.
    EXPECT_EQ(WeeklyRecord::Best(), 0);
    EXPECT_TRUE(WeeklyRecord::Offer(300)) << "a small run is the best of a fresh week";
    EXPECT_EQ(WeeklyRecord::Best(), 300);
    PinLocal(2026, 3, 10);
    // The offer in 2027 replaced the record of 1500, so going back to that week finds nothing.
    EXPECT_EQ(WeeklyRecord::Best(), 0) << "only the latest week is kept";
}

TEST_F(WeeklyRecordTest, TheFileReadsBackAndADamagedOneGivesZeroWithOneWarning) {
    PinLocal(2026, 12, 24);
    ASSERT_TRUE(WeeklyRecord::Offer(1234));
    const std::string written = ReadText(WeeklyRecord::FilePath());
    WeeklyBest read;
    // The text is read back by the parser itself, so writer and parser have to agree on the
    // format.
    ASSERT_TRUE(WeeklyRecord::FromText(written, read)) << written;
    EXPECT_EQ(read, (WeeklyBest{2026, 51, 1234}));

    // Each text fails in its own way: no known keys, a missing key, a value out of range, trailing
    // letters after a number, or one byte more than the size limit.
    const std::string damaged[] = {
        "garbage",
        "year=2026\nseed=51\n",             // no best
        "year=2026\nseed=51\nbest=-5\n",    // no negative distance
        "year=2026\nseed=51\nbest=12abc\n", //
        "year=2026\nseed=53\nbest=12\n",    // no year has a seed 53
        std::string(WeeklyRecord::k_MaxFileBytes + 1, '#'),
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text.substr(0, 40));
        ASSERT_TRUE(platform::Files::WriteAtomic(WeeklyRecord::FilePath(), text));
        // The capture is made anew in each round, so the count of warnings starts from zero for
        // each damaged text.
        platform::LogCapture log;
        EXPECT_EQ(WeeklyRecord::Best(), 0);
        // Asked a second time on purpose: the damaged file must be dealt with by the first read,
        // or the warning would repeat.
        EXPECT_EQ(WeeklyRecord::Best(), 0);
        EXPECT_EQ(log.CountContaining("weekly run record"), 1u) << "reported once";
        EXPECT_EQ(ReadText(WeeklyRecord::FilePath().string() + ".bad"), text) << "kept aside for a look";
        // The damaged record counts as 0, so even 10 metres is a new best. The next round then
        // overwrites this good file with its own damage.
        EXPECT_TRUE(WeeklyRecord::Offer(10)) << "a new best starts a clean file";
        EXPECT_EQ(WeeklyRecord::Best(), 10);
    }
}

// The panel's texts, on a bare scene: it needs no menu to show them.
class ChallengesPanelTextTest : public cwtest::GameTest {
protected:
    platform::Text* AddText(const char* name) { return scene.CreateObject(name)->AddComponent<platform::Text>(); }
    platform::Scene scene;
};

TEST_F(ChallengesPanelTextTest, OpeningShowsTheWeekItsDaysLeftAndTheBest) {
    auto* challenges = scene.CreateObject("Challenges")->AddComponent<ChallengesPanel>();
    platform::GameObject* panel = scene.CreateObject("Panel");
    // Hidden to begin with, so that the check after Open shows it was the call that made it
    // visible.
    panel->SetActive(false);
    challenges->panel = panel;
    platform::Text* seed = AddText("Seed");
    platform::Text* days = AddText("DaysLeft");
    platform::Text* best = AddText("Best");
    challenges->weeklySeedText = seed;
    challenges->weeklyDaysLeftText = days;
    challenges->weeklyBestText = best;

    PinLocal(2026, 12, 30);
    challenges->Open();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(seed->text, "Week 52");
    EXPECT_EQ(days->text, "2 days left");
    EXPECT_EQ(best->text, "No run yet this week");

    ASSERT_TRUE(WeeklyRecord::Offer(1234.6f));
    // Still seed 52, so the best stays valid while the days left drop from two to one. The texts
    // are checked after opening again, which is when they are refreshed.
    PinLocal(2026, 12, 31);
    challenges->Close();
    EXPECT_FALSE(panel->activeSelf());
    challenges->Open();
    EXPECT_EQ(days->text, "1 day left");
    // 1234.6 was rounded down when it was stored, and the label adds the thousands separator.
    EXPECT_EQ(best->text, "Your best: 1,234 m");

    // A layout with one label for the week carries the days in it.
    challenges->weeklyDaysLeftText = nullptr;
    // With no separate days label the week label takes both parts, joined by a middle dot.
    challenges->Open();
    EXPECT_EQ(seed->text, "Week 52 \u00B7 1 day left");
}

TEST(ChallengesPanelLabels, DistancesAreGroupedByThousands) {
    struct Case {
        int metres;
        const char* label;
    };
    // Zero stands for no run at all. 999 and 1000 lie on either side of the first separator, and
    // 1234567 needs two.
    for (const Case c : {Case{0, "No run yet this week"}, Case{7, "Your best: 7 m"}, Case{999, "Your best: 999 m"},
                         Case{1000, "Your best: 1,000 m"}, Case{123456, "Your best: 123,456 m"},
                         Case{1234567, "Your best: 1,234,567 m"}})
        EXPECT_EQ(ChallengesPanel::BestLabel(c.metres), c.label);
}

// The panel in the game scene, in front of the real menu: each button hands its modifier to the run
// the menu starts.
class ChallengesMenuTest : public cwtest::GameSceneTest {
protected:
    // A fatal assertion in here leaves only this helper, not the test that called it, so callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    void Open(int donuts) {
        game::PlayerData::Create();
        game::PlayerData* profile = game::PlayerData::instance();
        profile->tutorialStep1Done = true;
        profile->avaiableDonuts = donuts;
        // The profile is saved before the scene loads, so the menu starts from the wanted number
        // of donuts.
        ASSERT_TRUE(profile->Save());
        std::string error;
        ASSERT_TRUE(crumblewick::LoadSceneByName(*scene, "main", error)) << error;
        gm = game::GameManager::instance();
        ASSERT_NE(gm, nullptr);
        menu = dynamic_cast<game::LoadoutState*>(gm->FindState(game::LoadoutState::k_Name));
        run = dynamic_cast<game::GameState*>(gm->FindState(game::GameState::k_Name));
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(run, nullptr);
        // The menu's own panel, as its layout binds it.
        platform::GameObject* screen = scene->Find("MenuScreen");
        ASSERT_NE(screen, nullptr);
        challenges = screen->GetComponentInChildren<ChallengesPanel>(true);
        ASSERT_NE(challenges, nullptr);
        ASSERT_EQ(challenges->loadout.get(), menu);
        panelObject = challenges->panel.get();
        ASSERT_NE(panelObject, nullptr);
        EXPECT_FALSE(panelObject->activeSelf()) << "the panel waits for its button";
        // The menu's own counter comes first; the global instance is used only when the menu has
        // none bound.
        energy = menu->avaiableDonutsCountdown ? menu->avaiableDonutsCountdown.get()
                                               : game::AvaiableDonutsCountdown::instance();
        ASSERT_NE(energy, nullptr);
        ASSERT_TRUE(WaitForMenu());
    }
    // On the menu, with "Roll!" usable.
    bool WaitForMenu() {
        // Being on top isn't enough, because the run button can become usable later. The wait
        // gives up after 600 steps and returns false.
        return backend.StepUntil(*scene, [&] { return gm->topState() == menu && menu->runButtonReady(); }, 600);
    }
    bool OnTheRun() const { return gm->topState() == run; }

    platform::HeadlessBackend backend;
    // These pointers are null until Open has run. They refer to objects of the loaded game and own
    // nothing.
    game::GameManager* gm = nullptr;
    game::LoadoutState* menu = nullptr;
    game::GameState* run = nullptr;
    platform::GameObject* panelObject = nullptr;
    ChallengesPanel* challenges = nullptr;
    game::AvaiableDonutsCountdown* energy = nullptr;
};

TEST_F(ChallengesMenuTest, EachChallengeHandsItsModifierToTheRunItStarts) {
    // Pinned before the scene loads, so menu and panel see day 358 from the start: seed 51 with 6
    // days left.
    PinLocal(2026, 12, 24);
    ASSERT_NO_FATAL_FAILURE(Open(10));
    struct Case {
        const char* name;
        std::function<void(ChallengesPanel&)> play;
        // Looks at the modifier the run really received: first its type, then the value that sets
        // the challenge apart, such as the seed or the length.
        std::function<bool(game::Modifier&)> handed;
    };
    const Case cases[] = {
        {"weekly", [](ChallengesPanel& p) { p.PlayWeekly(); },
         [](game::Modifier& m) {
             auto* seeded = dynamic_cast<game::SeededRun*>(&m);
             return seeded && seeded->m_Seed == 51;
         }},
        {"one life", [](ChallengesPanel& p) { p.PlayOneLife(); },
         [](game::Modifier& m) { return dynamic_cast<game::SingleLifeRun*>(&m) != nullptr; }},
        {"sprint", [](ChallengesPanel& p) { p.PlaySprint(); },
         [](game::Modifier& m) {
             auto* sprint = dynamic_cast<game::LimitedLengthRun*>(&m);
             return sprint && sprint->distance == 1000;
         }},
    };
    challenges->Open();
    ASSERT_TRUE(challenges->weeklySeedText && challenges->weeklyDaysLeftText && challenges->weeklyBestText);
    EXPECT_EQ(challenges->weeklySeedText->text, "Week 51");
    EXPECT_EQ(challenges->weeklyDaysLeftText->text, "6 days left");
    EXPECT_EQ(challenges->weeklyBestText->text, "No run yet this week");
    // Kept in step with the game by the decrement below: 9, 8 and 7 donuts after the three runs.
    int donuts = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        challenges->Open();
        ASSERT_TRUE(panelObject->activeSelf());
        c.play(*challenges);
        EXPECT_FALSE(panelObject->activeSelf());
        // Checked without stepping the scene, so pressing the button has to switch to the run at
        // once.
        ASSERT_TRUE(OnTheRun());
        EXPECT_TRUE(c.handed(run->currentModifier()));
        EXPECT_EQ(energy->avaiableDonuts(), --donuts) << "a donut like any run";
        run->QuitToLoadout();
        // The next challenge can only start from a ready menu, so each round goes back there
        // first.
        ASSERT_TRUE(WaitForMenu());
    }
    // The next plain run is plain again.
    ASSERT_TRUE(menu->StartGame());
    // typeid asks for exactly the base type. A dynamic_cast to Modifier would also accept a
    // leftover challenge, since those derive from it.
    EXPECT_EQ(typeid(run->currentModifier()), typeid(game::Modifier));
}

TEST_F(ChallengesMenuTest, WithoutADonutNoRunStartsAndTheChallengeDoesNotLinger) {
    ASSERT_NO_FATAL_FAILURE(Open(0));
    ASSERT_EQ(energy->avaiableDonuts(), 0);
    // Pointers to the three Play methods are wrapped so that the loop can call each one on the
    // panel.
    for (const std::function<void(ChallengesPanel&)>& play :
         {std::function<void(ChallengesPanel&)>(&ChallengesPanel::PlayWeekly), {&ChallengesPanel::PlayOneLife},
          {&ChallengesPanel::PlaySprint}}) {
        challenges->Open();
        play(*challenges);
        EXPECT_EQ(gm->topState(), menu);
        // A refused start must not take a donut either, so the count stays at 0.
        EXPECT_EQ(energy->avaiableDonuts(), 0);
    }
    // One donut makes a plain start possible, and a challenge still waiting from the refused
    // attempts would show up in that run.
    energy->AddDonut();
    ASSERT_TRUE(menu->StartGame());
    ASSERT_TRUE(OnTheRun());
    EXPECT_EQ(typeid(run->currentModifier()), typeid(game::Modifier)) << "the refused challenge stayed behind";
}

// A weekly run's end, as the running game state calls it after the death wait.
class WeeklyRunEndTest : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A bare scene with a track manager is enough here: the tests set the distance on it and
        // call OnRunEnd themselves instead of playing a run.
        scene = std::make_unique<platform::Scene>();
        tm = scene->CreateObject("TrackManager")->AddComponent<game::TrackManager>();
    }
    void TearDown() override {
        GameTest::TearDown();
        scene.reset();
    }
    std::unique_ptr<platform::Scene> scene;
    game::TrackManager* tm = nullptr;
    game::GameState state;
};

TEST_F(WeeklyRunEndTest, TheEndOfASeededRunRecordsItsDistanceForItsOwnWeekOnly) {
    PinLocal(2026, 12, 24);
    tm->m_TotalWorldDistance = 2345.7f;
    // Its distance of 2345.7 would beat the empty record, so the 0 below shows that a sprint
    // offers nothing.
    game::LimitedLengthRun sprint(1000);
    sprint.OnRunEnd(state);
    EXPECT_EQ(WeeklyRecord::Best(), 0) << "only the weekly run counts";

    game::SeededRun weekly;
    EXPECT_FALSE(weekly.OnRunEnd(state));
    // 2345.7 is stored as 2345, rounded down as with any offered distance.
    EXPECT_EQ(WeeklyRecord::Best(), 2345);

    // Begun on the year's last track, ended on the new year's first: it is no record of the new week.
    PinLocal(2026, 12, 31);
    // The run takes its seed when it is made, here 52. By the time it ends the calendar says seed
    // 0, so the two no longer match.
    game::SeededRun lastOfTheYear;
    PinLocal(2027, 1, 1);
    // Far enough to beat an empty record, so a best of 0 can only mean that the distance was not
    // accepted for the new week.
    tm->m_TotalWorldDistance = 5000;
    lastOfTheYear.OnRunEnd(state);
    EXPECT_EQ(WeeklyRecord::Best(), 0);
}

}  // namespace
