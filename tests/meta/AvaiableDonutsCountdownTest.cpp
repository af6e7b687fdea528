// Run energy: the count and timer labels, baking over game time, the credit across a quit or a
// kill with a pinned clock, a clock set back, and the video donut at an empty pantry.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "meta/AvaiableDonutsCountdown.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Advertisement.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "profile/ProfileTestSupport.h"
#include "services/ADSupport.h"
#include "support/EngineTest.h"

using game::AvaiableDonutsCountdown;
using game::PlayerData;
using platform::AdNetwork;
using platform::AdScreen;
using platform::AdScript;
using platform::Clock;
using platform::ShowResult;

namespace {

constexpr std::int64_t kSecond = platform::kTicksPerSecond;
const std::int64_t kT0 = Clock::TicksFromCivil(2026, 3, 14, 9, 0, 0);

class RunEnergyFixture : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        PinAt(0);
        AdNetwork::SetInitDelay(0.1f);
        AdNetwork::SetScript("AccelerateDonutBake", AdScript().ReadyAfter(0.2f).Lasting(1.0f, 0.5f));
        PlayerData::Create();
    }
    void TearDown() override {
        scene.reset();
        AdNetwork::Reset();
        Clock::Pin(std::nullopt);
        GameTest::TearDown();
    }

    static void PinAt(std::int64_t secondsFromT0) { Clock::Pin(kT0 + secondsFromT0 * kSecond); }
    static PlayerData& Profile() { return *PlayerData::instance(); }

    // The menu's part of the screen: the counter with its two labels, a run button and a video button.
    void Open() {
        scene = std::make_unique<platform::Scene>();
        auto* support = scene->CreateObject("ADSupport")->AddComponent<game::ADSupport>();
        support->unitAdPercentage = 0;  // the placement-based service, with its result callback
        platform::GameObject* root = scene->CreateObject("RunEnergy");
        number = Child(root, "Count")->AddComponent<platform::Text>();
        timer = Child(root, "Timer")->AddComponent<platform::Text>();
        run = Child(root, "Roll")->AddComponent<platform::Button>();
        video = Child(root, "Video")->AddComponent<platform::Button>();
        counter = root->AddComponent<AvaiableDonutsCountdown>();
        counter->avaiableDonutsNumberText = number;
        counter->avaiableDonutsTimerText = timer;
        counter->startButtons = {run};
        counter->adButtons = {video};
        Step();
    }
    platform::GameObject* Child(platform::GameObject* parent, const char* name) {
        platform::GameObject* o = scene->CreateObject(name);
        o->transform().SetParent(&parent->transform(), false);
        return o;
    }
    // The application ends: cleanly (the quit step runs) or killed (nothing more runs), and the
    // next start reads the profile from its file.
    void Close(bool quit) {
        if (quit) scene->SendApplicationQuit();
        scene.reset();
        PlayerData::ResetInstanceForTests();
    }
    void Restart(std::int64_t atSeconds) {
        PinAt(atSeconds);
        PlayerData::Create();
        Open();
    }
    // Game time and the pinned clock move on together.
    void Advance(int seconds, std::int64_t& clock) {
        for (int s = 0; s < seconds; ++s) {
            PinAt(++clock);
            backend.Step(*scene, 30);
        }
    }
    void Step(int frames = 1) { backend.Step(*scene, frames); }
    // A profile as the last checkpoint left it.
    static void SaveCheckpoint(int donuts, int partial, std::int64_t atSeconds) {
        Profile().avaiableDonuts = donuts;
        Profile().partialBakeTime = partial;
        Profile().savedSystemTime = AvaiableDonutsCountdown::EncodeSavedTime(kT0 + atSeconds * kSecond);
        ASSERT_TRUE(Profile().Save());
        PlayerData::ResetInstanceForTests();
    }
    bool TimerShown() const { return timer->gameObject().activeSelf(); }

    std::unique_ptr<platform::Scene> scene;
    platform::HeadlessBackend backend;
    AvaiableDonutsCountdown* counter = nullptr;
    platform::Text* number = nullptr;
    platform::Text* timer = nullptr;
    platform::Button* run = nullptr;
    platform::Button* video = nullptr;
};

using RunEnergyLabels = RunEnergyFixture;
using RunEnergyBake = RunEnergyFixture;
using RunEnergyCredit = RunEnergyFixture;
using RunEnergyVideo = RunEnergyFixture;

}  // namespace

TEST(RunEnergyFormat, TimerShowsTwoDigitSecondsAndTheClockTextRoundTrips) {
    struct Case {
        int seconds;
        const char* text;
    };
    for (const Case c : {Case{245, "baked in 4:05"}, Case{9, "baked in 0:09"}, Case{299, "baked in 4:59"},
                         Case{300, "baked in 5:00"}, Case{60, "baked in 1:00"}, Case{0, "baked in 0:00"}}) {
        EXPECT_EQ(AvaiableDonutsCountdown::TimerText(c.seconds), c.text) << c.seconds;
    }

    const std::int64_t ticks = Clock::TicksFromCivil(2026, 3, 14, 9, 0, 0);
    const std::string saved = AvaiableDonutsCountdown::EncodeSavedTime(ticks);
    // A local instant: the top bits hold 2, so the text is a negative number.
    EXPECT_EQ(saved.front(), '-');
    EXPECT_EQ(AvaiableDonutsCountdown::DecodeSavedTime(saved), ticks);
    for (const char* bad : {"", "soon", "12x", "99999999999999999999999", "-1"}) {
        EXPECT_EQ(AvaiableDonutsCountdown::DecodeSavedTime(bad), std::nullopt) << bad;
    }
}

TEST_F(RunEnergyLabels, NewProfileShowsAFullPantryWithTheRunButton) {
    Open();
    EXPECT_EQ(number->text, "10/10");
    EXPECT_FALSE(TimerShown());
    EXPECT_TRUE(run->gameObject().activeSelf());
    EXPECT_FALSE(video->gameObject().activeSelf());
    EXPECT_TRUE(counter->CanStartRun());
    EXPECT_FALSE(counter->runBlocked());
    // The first start sets the clock checkpoint.
    EXPECT_EQ(AvaiableDonutsCountdown::DecodeSavedTime(Profile().savedSystemTime), kT0);
}

TEST_F(RunEnergyBake, ASpentDonutBakesBackIn300SecondsWithOneCountdown) {
    Open();
    std::int64_t clock = 0;
    ASSERT_TRUE(counter->TakeDonut());
    EXPECT_EQ(counter->avaiableDonuts(), 9);
    EXPECT_EQ(Profile().avaiableDonuts, 9);  // written at once, not at the next bake
    EXPECT_EQ(number->text, "9/10");
    EXPECT_TRUE(TimerShown());
    EXPECT_EQ(timer->text, "baked in 4:59");

    Advance(150, clock);
    counter->UpdateAvaiableDonuts();  // the menu entered again: still one oven
    EXPECT_EQ(timer->text, "baked in 2:29");
    Advance(148, clock);
    EXPECT_EQ(counter->avaiableDonuts(), 9);
    EXPECT_EQ(timer->text, "baked in 0:01");
    Advance(2, clock);
    EXPECT_EQ(number->text, "10/10");
    EXPECT_FALSE(TimerShown());
    EXPECT_EQ(Profile().avaiableDonuts, 10);
    EXPECT_EQ(Profile().partialBakeTime, 0);
    Advance(400, clock);
    EXPECT_EQ(counter->avaiableDonuts(), 10);  // baking never goes past a full pantry
}

TEST_F(RunEnergyBake, TheOvenKeepsBakingWhileTheCounterIsHidden) {
    Open();
    std::int64_t clock = 0;
    ASSERT_TRUE(counter->TakeDonut());
    ASSERT_TRUE(counter->TakeDonut());
    counter->gameObject().SetActive(false);
    Advance(350, clock);
    counter->gameObject().SetActive(true);
    EXPECT_EQ(counter->avaiableDonuts(), 9);
    EXPECT_NEAR(counter->currentTimeToBake, 249, 2);
}

TEST_F(RunEnergyCredit, StartUpCreditsTheTimeSinceTheCheckpoint) {
    struct Case {
        int donuts, partial;
        std::int64_t later;
        int expectDonuts, expectTimeToBake;
    };
    // The time to bake is as shown, after the countdown's first step (which runs at once).
    for (const Case c : {Case{7, 100, 1200, 10, 300}, Case{7, 100, 250, 8, 249}, Case{0, 0, 298, 0, 1},
                         Case{9, 299, 1, 10, 300}, Case{3, 0, 100000000, 10, 300}}) {
        SCOPED_TRACE(testing::Message() << c.donuts << " donuts, " << c.partial << " s baked, " << c.later << " s later");
        PinAt(0);
        PlayerData::Create();
        SaveCheckpoint(c.donuts, c.partial, 0);
        Restart(c.later);
        EXPECT_EQ(counter->avaiableDonuts(), c.expectDonuts);
        EXPECT_EQ(counter->passedSeconds, static_cast<int>(std::min<std::int64_t>(c.later, 3300)) + c.partial);
        EXPECT_EQ(counter->currentTimeToBake, c.expectTimeToBake);
        EXPECT_EQ(TimerShown(), c.expectDonuts < 10);
        Close(false);
    }
}

TEST_F(RunEnergyCredit, QuitAndRestartCreditsTheTimeClosedOnTopOfTheOven) {
    Open();
    std::int64_t clock = 0;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(counter->TakeDonut());
    Advance(40, clock);
    const int baked = 300 - counter->currentTimeToBake;
    Close(true);
    Restart(clock + 600);  // ten minutes closed
    const int passed = 600 + baked;
    // The credit becomes the new checkpoint.
    EXPECT_EQ(Profile().partialBakeTime, passed % 300);
    EXPECT_EQ(AvaiableDonutsCountdown::DecodeSavedTime(Profile().savedSystemTime), kT0 + (clock + 600) * kSecond);
    EXPECT_EQ(counter->passedSeconds, passed);
    EXPECT_EQ(counter->avaiableDonuts(), 7 + passed / 300);
    EXPECT_EQ(counter->currentTimeToBake, 300 - passed % 300 - 1);
}

// The game saves in the background; a phone may end it any time after it is paused.
TEST_F(RunEnergyCredit, APausedGameHasItsCheckpointOnDisk) {
    const cwtest::SavesInBackground background;
    Open();
    std::int64_t clock = 0;
    ASSERT_TRUE(counter->TakeDonut());
    Advance(100, clock);
    scene->SendApplicationPause(true);

    PlayerData onDisk;
    const std::vector<std::uint8_t> bytes = cwtest::ReadFile(Profile().saveFile);
    ASSERT_EQ(PlayerData::ReadFromBytes(bytes, onDisk).status, game::SaveReadResult::Status::Loaded);
    EXPECT_EQ(onDisk.avaiableDonuts, counter->avaiableDonuts());
    EXPECT_EQ(onDisk.partialBakeTime, Profile().partialBakeTime);
    EXPECT_EQ(onDisk.savedSystemTime, Profile().savedSystemTime);
}

TEST_F(RunEnergyCredit, AKilledGameLosesAndGainsNothing) {
    Open();
    std::int64_t clock = 0;
    ASSERT_TRUE(counter->TakeDonut());  // a run starts...
    Close(false);                        // ...and the game is killed
    Restart(0);
    EXPECT_EQ(counter->avaiableDonuts(), 9) << "the donut stays spent";

    // Killed mid-bake: the restart continues the oven where the kill left it.
    ASSERT_TRUE(counter->TakeDonut());
    Advance(100, clock);
    const int donutsAtKill = counter->avaiableDonuts();
    const int leftAtKill = counter->currentTimeToBake;
    Close(false);
    Restart(clock);
    EXPECT_EQ(counter->avaiableDonuts(), donutsAtKill);
    EXPECT_NEAR(counter->currentTimeToBake, leftAtKill - 1, 1);

    // Killed again and again without the counter changing: each start credits from the same
    // checkpoint, never twice.
    Close(false);
    Restart(clock + 50);
    Close(false);
    Restart(clock + 100);
    EXPECT_EQ(counter->avaiableDonuts(), donutsAtKill);
    EXPECT_NEAR(counter->currentTimeToBake, leftAtKill - 101, 2);
}

TEST_F(RunEnergyCredit, AClockSetBackCreditsNothingAndKeepsTheCount) {
    SaveCheckpoint(6, 50, 0);
    platform::LogCapture log;
    Restart(-3600);
    EXPECT_EQ(counter->avaiableDonuts(), 6);
    EXPECT_EQ(counter->passedSeconds, 50);  // the part already baked is kept
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "The clock is earlier than when run energy was last saved; no baking time is credited."));
    // Baking goes on from the device's new now.
    Close(false);
    Restart(-3600 + 260);
    EXPECT_EQ(counter->avaiableDonuts(), 7);

    // A saved time that can't be read credits nothing either.
    Close(false);
    PlayerData::Create();
    Profile().savedSystemTime = "yesterday";
    Profile().avaiableDonuts = 4;
    ASSERT_TRUE(Profile().Save());
    PlayerData::ResetInstanceForTests();
    Restart(5000);
    EXPECT_EQ(counter->avaiableDonuts(), 4);
    EXPECT_EQ(AvaiableDonutsCountdown::DecodeSavedTime(Profile().savedSystemTime), kT0 + 5000 * kSecond);
}

TEST_F(RunEnergyVideo, AnEmptyPantryOffersTheVideoForExactlyOneDonut) {
    Open();
    while (counter->TakeDonut()) {
    }
    EXPECT_EQ(counter->avaiableDonuts(), 0);
    EXPECT_TRUE(counter->runBlocked());
    EXPECT_FALSE(counter->TakeDonut());
    EXPECT_EQ(counter->avaiableDonuts(), 0);
    EXPECT_EQ(number->text, "0/10");
    EXPECT_FALSE(run->gameObject().activeSelf());
    EXPECT_TRUE(video->gameObject().activeSelf());

    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return video->interactable; }, 300));
    counter->StartAccelerateBakingAD();
    ASSERT_TRUE(backend.StepUntil(*scene, [] { return AdScreen::showing(); }, 30));
    ASSERT_TRUE(backend.StepUntil(*scene, [] { return !AdScreen::showing(); }, 300));
    Step(3);
    EXPECT_EQ(counter->avaiableDonuts(), 1);
    EXPECT_EQ(Profile().avaiableDonuts, 1);
    EXPECT_TRUE(run->gameObject().activeSelf());
    EXPECT_FALSE(video->gameObject().activeSelf());
    EXPECT_TRUE(counter->CanStartRun());

    // With a donut in hand the video button does nothing.
    counter->StartAccelerateBakingAD();
    Step(5);
    EXPECT_FALSE(AdScreen::showing());
    EXPECT_EQ(counter->avaiableDonuts(), 1);
}

TEST_F(RunEnergyVideo, ASkippedVideoGivesNothing) {
    AdNetwork::SetScript("AccelerateDonutBake", AdScript().ReadyAfter(0.2f).Lasting(1.0f, 0.2f).Outcome(ShowResult::Skipped));
    Open();
    while (counter->TakeDonut()) {
    }
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return video->interactable; }, 300));
    counter->StartAccelerateBakingAD();
    ASSERT_TRUE(backend.StepUntil(*scene, [] { return AdScreen::showing(); }, 30));
    ASSERT_TRUE(backend.StepUntil(*scene, [] { return !AdScreen::showing(); }, 300));
    Step(3);
    EXPECT_EQ(counter->avaiableDonuts(), 0);
    EXPECT_TRUE(video->gameObject().activeSelf());
}
