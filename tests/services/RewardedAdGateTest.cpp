// The rewarded-video gate on the local advert services, scripted headless.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Advertisement.h"
#include "platform/services/Analytics.h"
#include "services/ADSupport.h"
#include "services/RewardedAdGate.h"
#include "support/EngineTest.h"

using game::ADSupport;
using game::RewardedAdGate;
using platform::AdNetwork;
using platform::AdScreen;
using platform::AdScript;
using platform::Advertisement;
using platform::Analytics;
using platform::LogCapture;
using platform::LogLevel;
using platform::ShowResult;

namespace {

// One id for each advert service. A test can script them apart, and a gate configured with both
// can be sent to either.
constexpr const char* kPlacement = "DoubleRunRewardsVideo";
constexpr const char* kUnit = "unit-test-gate";

// A screen that owns one offer, as the game's screens do.
class OfferOwner : public platform::Component {
public:
    RewardedAdGate gate;
    int rewards = 0;
    std::vector<bool> readyAnswers;
    std::vector<ShowResult> results;

    // The callbacks are set before the gate is set up, because the setup already reports the
    // button's first state without waiting for a frame.
    void SetUpGate(RewardedAdGate::Config config) {
        gate.onReward = [this] { ++rewards; };
        gate.onReadyChanged = [this](bool ready) { readyAnswers.push_back(ready); };
        gate.onShowResult = [this](ShowResult r) { results.push_back(r); };
        gate.SetUp(*this, std::move(config));
    }
};

// Adds up the recorded events of one name. The tests use exact counts to catch an event that is
// sent twice for one video.
std::size_t CountEvents(std::string_view name) {
    std::size_t n = 0;
    for (const auto& e : Analytics::events()) n += e.name == name;
    return n;
}

class GateFixture : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = std::make_unique<platform::Scene>();
        // A placement is ready after the service's start (0.1 s) plus its own loading time (0.2
        // s), about 0.3 s or ten frames.
        AdNetwork::SetInitDelay(0.1f);
        AdNetwork::SetScript(kPlacement, AdScript().ReadyAfter(0.2f).Lasting(1.0f, 0.5f));
        AdNetwork::SetScript(kUnit, AdScript().ReadyAfter(0.2f).Lasting(1.0f, 0.5f));
    }
    void TearDown() override {
        // The scene goes first, so the owners and their gates are destroyed while the advert
        // services still have their state. The scene is held by pointer to make this order
        // possible.
        scene.reset();
        AdNetwork::Reset();
        GameTest::TearDown();
    }

    // The advert settings of the application: 0 sends every draw to the placement-based service,
    // 100 every draw to the unit-based one.
    ADSupport* Support(float unitPercentage, bool oneSession = false) {
        // A draw is a whole number from 0 to 99, and the unit-based service is taken when it is
        // below the percentage. So 0 can never pick that service, and 100 does so for every draw.
        auto* support = scene->CreateObject("ADSupport")->AddComponent<ADSupport>();
        support->unitAdPercentage = unitPercentage;
        support->oneNetworkSession = oneSession;
        return support;
    }
    // The gate is set up before this returns, and that is when it chooses its service. The tests
    // therefore call Support, and set any script they need, first.
    OfferOwner* Owner(RewardedAdGate::Config config, const char* name = "owner") {
        auto* owner = scene->CreateObject(name)->AddComponent<OfferOwner>();
        owner->SetUpGate(std::move(config));
        return owner;
    }
    // Both ids are filled in, so the same settings work whichever service the draw picks.
    static RewardedAdGate::Config Placement(RewardedAdGate::ResultTexts texts = RewardedAdGate::ResultTexts::Listener) {
        RewardedAdGate::Config c;
        c.adsPlacementId = kPlacement;
        c.adUnitId = kUnit;
        c.resultTexts = texts;
        return c;
    }
    void Step(int frames = 1) { backend.Step(*scene, frames); }
    // Gives up after maxFrames, 20 s at 30 frames a second, so that an advert that never comes
    // fails the test instead of hanging it.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        return backend.StepUntil(*scene, done, maxFrames);
    }
    // Plays the advert on screen until it ends and its reports have all arrived.
    void PlayOut() {
        // The advert has to be seen on screen first. Otherwise the wait for its end would be met
        // at once, before it had begun.
        ASSERT_TRUE(StepUntil([] { return AdScreen::showing(); }, 10));
        ASSERT_TRUE(StepUntil([] { return !AdScreen::showing(); }));
        // The reports may arrive in frames after the screen has closed. A few more frames also
        // give a wrong second report time to show up.
        Step(3);
    }

    std::unique_ptr<platform::Scene> scene;
    platform::HeadlessBackend backend;
};

using RewardedAdGatePlacement = GateFixture;
using RewardedAdGateUnit = GateFixture;
using RewardedAdGateLifetime = GateFixture;
using RewardedAdGateChoice = GateFixture;

}  // namespace

TEST_F(RewardedAdGatePlacement, ButtonWaitsForTheAdvertAndAFinishedVideoRewardsOnceThroughBothReports) {
    Support(0);
    // The revive form: the show has a result callback and the gate is also a listener, so the
    // service reports the one video twice.
    OfferOwner* owner = Owner(Placement(RewardedAdGate::ResultTexts::Revive));
    EXPECT_FALSE(owner->gate.usingUnitAds());
    // One answer before any frame has run: the button starts hidden and isn't left in whatever
    // state the screen had.
    ASSERT_EQ(owner->readyAnswers, std::vector<bool>{false});
    EXPECT_FALSE(owner->gate.ready());

    ASSERT_TRUE(StepUntil([&] { return owner->gate.ready(); }));
    EXPECT_EQ(owner->readyAnswers, (std::vector<bool>{false, true}));
    const auto* offer = Analytics::Last("ad_offer");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->GetString("placement_id"), kPlacement);
    EXPECT_EQ(offer->GetString("network"), game::k_AdsNetwork);
    EXPECT_TRUE(offer->GetBool("rewarded"));
    EXPECT_NE(offer->Find("level_index"), nullptr);
    // The fallback of -1 tells a missing distance from a real one of 0.
    EXPECT_EQ(offer->GetNumber("distance", -1), 0.0);

    owner->gate.ShowRewardedAd();
    owner->gate.ShowRewardedAd();  // a second tap while the video plays starts nothing
    EXPECT_EQ(CountEvents("ad_start"), 1u);
    PlayOut();
    // The video is reported through the callback and through the listener, yet it pays once and
    // leaves a single result. The gate has to drop the second report.
    EXPECT_EQ(owner->rewards, 1);
    EXPECT_EQ(CountEvents("ad_complete"), 1u);
    EXPECT_EQ(owner->results, std::vector<ShowResult>{ShowResult::Finished});
}

// Each row goes through one way of showing and one set of texts, then checks the reward, the
// single log line with its level, and the analytics event. The same skipped or failed outcome is
// logged at a different level or in other words depending on the texts.
TEST_F(RewardedAdGatePlacement, TheOutcomeDecidesTheRewardTheLogAndTheSkipEvent) {
    struct Case {
        const char* name;
        AdScript script;
        // True shows the video through ShowRewardedAd, false through ShowAd.
        bool viaCallback;
        RewardedAdGate::ResultTexts texts;
        int rewards;
        LogLevel level;
        const char* line;
        const char* skipError;  // null: no skip event; "": a skip event without data
    };
    const Case cases[] = {
        {"listener finished", AdScript().Lasting(1, 0.5f), false, RewardedAdGate::ResultTexts::Listener, 1,
         LogLevel::Info, "Video completed - Offer a reward to the player", nullptr},
        {"listener skipped", AdScript().Lasting(1, 0.5f).Outcome(ShowResult::Skipped), false,
         RewardedAdGate::ResultTexts::Listener, 0, LogLevel::Warning, "Video was skipped - Do NOT reward the player", ""},
        {"listener failed", AdScript().FailToShow("no"), false, RewardedAdGate::ResultTexts::Listener, 0,
         LogLevel::Warning, "The ad did not finish due to an error.", "failed"},
        {"revive skipped", AdScript().Lasting(1, 0.5f).Outcome(ShowResult::Skipped), true,
         RewardedAdGate::ResultTexts::Revive, 0, LogLevel::Info, "The ad was skipped before reaching the end.", ""},
        {"revive failed", AdScript().FailToShow("no"), true, RewardedAdGate::ResultTexts::Revive, 0, LogLevel::Error,
         "The ad failed to be shown.", "failed"},
        {"run energy failed", AdScript().FailToShow("no"), true, RewardedAdGate::ResultTexts::RunEnergy, 0,
         LogLevel::Error, "meh Video failed to show", "failed"},
    };
    Support(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is const, so its script is copied before the loading time is added. It must be
        // in place before the owner asks for the placement.
        AdNetwork::SetScript(kPlacement, AdScript(c.script).ReadyAfter(0.2f));
        // Forgets the events of earlier rows, so that Last can't find an old skip event for a row
        // that expects none.
        Analytics::ClearMemory();
        OfferOwner* owner = Owner(Placement(c.texts), c.name);
        ASSERT_TRUE(StepUntil([&] { return owner->gate.ready(); }));
        LogCapture log;
        if (c.viaCallback) owner->gate.ShowRewardedAd();
        else owner->gate.ShowAd();
        // Waits for the result and not for the screen, because an advert that fails to show never
        // appears there.
        ASSERT_TRUE(StepUntil([&] { return !owner->results.empty(); }));
        Step(3);
        EXPECT_EQ(owner->rewards, c.rewards);
        EXPECT_EQ(owner->results.size(), 1u);
        EXPECT_EQ(log.Count(c.level, c.line), 1u);
        // A completed event goes together with a reward: a skipped or failed video sends none.
        EXPECT_EQ(CountEvents("ad_complete"), c.rewards == 1 ? 1u : 0u);
        const auto* skip = Analytics::Last("ad_skip");
        if (!c.skipError) {
            EXPECT_EQ(skip, nullptr);
        } else {
            ASSERT_NE(skip, nullptr);
            // A missing value reads as an empty string, so this one check covers both the skip
            // event without data and the one that carries "failed".
            EXPECT_EQ(skip->GetString("error"), c.skipError);
            EXPECT_EQ(CountEvents("ad_skip"), 1u);
        }
        // The screen stays usable: a failed or skipped video leaves the button as it was.
        if (c.rewards == 0) {
            EXPECT_TRUE(owner->gate.ready());
        }
        // The owners of earlier rows stay in the scene, so each gate is closed before the next row
        // uses the same placement.
        owner->gate.Close();
        ASSERT_TRUE(StepUntil([] { return !AdScreen::showing(); }));
    }
}

TEST_F(RewardedAdGatePlacement, NotReadyMeansNoButtonAndARequestOnlyReportsTheState) {
    Support(0);
    // Thirty seconds is far longer than the 13 frames stepped here, so the placement is still
    // loading throughout.
    AdNetwork::SetScript(kPlacement, AdScript().ReadyAfter(30.0f));
    OfferOwner* owner = Owner(Placement(RewardedAdGate::ResultTexts::Revive));
    Step(10);
    EXPECT_FALSE(owner->gate.ready());
    EXPECT_EQ(owner->readyAnswers, std::vector<bool>{false});

    // The request sends ad_start although no video appears, and the state of the placement follows
    // as the error of an ad_skip. A count of starts is therefore a count of requests, not of
    // videos shown.
    owner->gate.ShowRewardedAd();
    Step(3);
    EXPECT_FALSE(AdScreen::showing());
    EXPECT_EQ(owner->rewards, 0);
    const auto* skip = Analytics::Last("ad_skip");
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->GetString("error"), "Waiting");
    EXPECT_EQ(CountEvents("ad_start"), 1u);
    // A refused request must not leave the gate believing that a video is on, which would block
    // the next tap.
    EXPECT_FALSE(owner->gate.showing());
}

TEST_F(RewardedAdGatePlacement, AnotherPlacementsReadyNoticeSendsThisOffersEventButEnablesNothing) {
    Support(0);
    AdNetwork::SetScript(kPlacement, AdScript().ReadyAfter(30.0f));
    AdNetwork::SetScript("coinVideo", AdScript().ReadyAfter(0.2f));
    OfferOwner* owner = Owner(Placement());
    // Asking about a placement is what starts its loading, so the notice for it arrives some
    // frames later.
    Advertisement::IsReady("coinVideo");  // another owner's placement starts loading
    ASSERT_TRUE(StepUntil([] { return Advertisement::IsReady("coinVideo"); }));
    Step();
    EXPECT_FALSE(owner->gate.ready());
    const auto* offer = Analytics::Last("ad_offer");
    ASSERT_NE(offer, nullptr);
    // The event carries this gate's own placement although the notice was for another. An ad_offer
    // event alone therefore doesn't mean that the button was shown.
    EXPECT_EQ(offer->GetString("placement_id"), kPlacement);
}

// Both gates listen to the same placement, so the one report concerns a placement they share. Only
// the gate that asked for the show may act on it; the other gets neither a reward nor a result.
TEST_F(RewardedAdGatePlacement, OfTwoOffersOfOnePlacementOnlyTheOneThatAskedIsRewarded) {
    Support(0);
    OfferOwner* first = Owner(Placement(), "first entry");
    OfferOwner* second = Owner(Placement(), "second entry");
    ASSERT_TRUE(StepUntil([&] { return first->gate.ready() && second->gate.ready(); }));
    second->gate.ShowAd();
    PlayOut();
    EXPECT_EQ(first->rewards, 0);
    EXPECT_EQ(second->rewards, 1);
    EXPECT_TRUE(first->results.empty());
}

TEST_F(RewardedAdGatePlacement, APollFindsTheAdvertAndAClaimedRewardKeepsTheButtonAway) {
    Support(0);
    RewardedAdGate::Config config = Placement();
    // Without the listener no ready notice reaches the gate, so the poll is its way to find the
    // advert.
    config.registerListener = false;
    config.pollInterval = 1.0f;
    OfferOwner* owner = Owner(config);
    EXPECT_FALSE(owner->gate.ready());
    // Ready after 0.3 s; the poll looks again each second.
    Step(20);
    EXPECT_FALSE(owner->gate.ready());
    Step(12);
    EXPECT_TRUE(owner->gate.ready());
    EXPECT_EQ(CountEvents("ad_offer"), 1u);

    owner->gate.ShowAd();  // without a listener the show's own result comes back
    PlayOut();
    EXPECT_EQ(owner->rewards, 1);
    // Claiming the reward hides the button at once, without waiting for a poll.
    owner->gate.SetRewardClaimed(true);
    EXPECT_FALSE(owner->gate.ready());
    owner->gate.TestAdReady();
    // Waits until the next advert has really loaded. The last check then shows that the claim
    // keeps the button away, and not a missing advert.
    ASSERT_TRUE(StepUntil([] { return Advertisement::IsReady(kPlacement); }));
    owner->gate.TestAdReady();
    EXPECT_FALSE(owner->gate.ready());
}

TEST_F(RewardedAdGatePlacement, WithoutTheServiceTheSetUpStopsAndTheButtonStaysAsItWas) {
    Support(0);
    Advertisement::SetSupported(false);
    OfferOwner* owner = Owner(Placement());
    Step(30);
    // Not even the first "not ready" answer is sent, so the screen's button keeps the state it
    // had, and no listener is left registered.
    EXPECT_TRUE(owner->readyAnswers.empty());
    EXPECT_EQ(Advertisement::listenerCount(), 0u);
    // The setting is static and would outlast this test's scene.
    Advertisement::SetSupported(true);
}

TEST_F(RewardedAdGateUnit, AWatchedAdvertRewardsOnceAndANewOneLoads) {
    Support(100);
    OfferOwner* owner = Owner(Placement());
    ASSERT_TRUE(owner->gate.usingUnitAds());
    EXPECT_EQ(owner->readyAnswers, std::vector<bool>{false});
    LogCapture log;
    // The loading line is counted over this wait, so the capture was opened before the first frame
    // was stepped.
    ASSERT_TRUE(StepUntil([&] { return owner->gate.ready(); }));
    EXPECT_EQ(log.Count(LogLevel::Info, "HandleRewardedAdLoaded event received"), 1u);

    // The general call goes to whichever service was chosen. Further down ShowUnitAd asks the
    // unit-based one directly, and both must end in a reward.
    owner->gate.ShowRewardedAd();
    PlayOut();
    EXPECT_EQ(owner->rewards, 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "HandleRewardedAdRewarded event received for 1 Reward"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Info, "HandleRewardedAdOpening event received"), 1u);
    EXPECT_EQ(owner->results, std::vector<ShowResult>{ShowResult::Finished});
    // The offer can be taken again once the next advert has loaded.
    EXPECT_FALSE(owner->gate.ready());
    ASSERT_TRUE(StepUntil([&] { return owner->gate.ready(); }));
    owner->gate.ShowUnitAd();
    PlayOut();
    EXPECT_EQ(owner->rewards, 2);
}

TEST_F(RewardedAdGateUnit, ASkippedOrFailedAdvertGrantsNothingAndTheOfferStaysUsable) {
    Support(100);
    for (const AdScript& script : {AdScript().Lasting(1, 0.3f).Outcome(ShowResult::Skipped), AdScript().FailToShow("broken")}) {
        // Set before the owner is made, since its gate starts loading this unit during setup.
        AdNetwork::SetScript(kUnit, AdScript(script).ReadyAfter(0.2f));
        OfferOwner* owner = Owner(Placement());
        ASSERT_TRUE(StepUntil([&] { return owner->gate.ready(); }));
        owner->gate.ShowUnitAd();
        ASSERT_TRUE(StepUntil([&] { return !owner->results.empty(); }));
        EXPECT_EQ(owner->rewards, 0);
        EXPECT_NE(owner->results[0], ShowResult::Finished);
        // After an unsuccessful advert the gate must become ready again by itself, with no new
        // setup by the screen.
        ASSERT_TRUE(StepUntil([&] { return owner->gate.ready(); }));
        owner->gate.Close();
    }
}

TEST_F(RewardedAdGateUnit, AnAdvertNotLoadedIsNotShownAndALoadFailureIsLogged) {
    Support(100);
    AdNetwork::SetScript(kUnit, AdScript().ReadyAfter(0.2f).FailToLoad("no fill"));
    LogCapture log;
    OfferOwner* owner = Owner(Placement());
    // Asked for before any frame has run, so nothing can have loaded. The request is dropped
    // without a result, and it isn't remembered for later either.
    owner->gate.ShowRewardedAd();
    Step(20);
    EXPECT_FALSE(AdScreen::showing());
    EXPECT_FALSE(owner->gate.ready());
    // Twenty frames are about 0.67 s, well past the 0.3 s at which the loading fails. The failure
    // is logged once in that time.
    EXPECT_EQ(log.Count(LogLevel::Info, "HandleRewardedAdFailedToLoad event received with message: no fill"), 1u);
    EXPECT_TRUE(owner->results.empty());
}

TEST_F(RewardedAdGateLifetime, AResultAfterTheOfferClosedChangesNothing) {
    Support(0);
    for (const bool unit : {false, true}) {
        SCOPED_TRACE(unit ? "unit" : "placement");
        // The percentage is read when a gate is set up, so changing it between rounds sends the
        // next owner to the other service.
        ADSupport::instance()->unitAdPercentage = unit ? 100.0f : 0.0f;
        OfferOwner* owner = Owner(Placement(RewardedAdGate::ResultTexts::Revive));
        ASSERT_TRUE(StepUntil([&] { return owner->gate.ready(); }));
        owner->gate.ShowRewardedAd();
        ASSERT_TRUE(StepUntil([] { return AdScreen::showing(); }, 10));
        // Closed while the video is on screen, so its result is still to come.
        owner->gate.Close();
        // The screen comes back and sets up a new offer before the old video ends.
        owner->SetUpGate(Placement());
        ASSERT_TRUE(StepUntil([] { return !AdScreen::showing(); }));
        Step(3);
        EXPECT_EQ(owner->rewards, 0);
        EXPECT_TRUE(owner->results.empty());
        owner->gate.Close();
    }
}

TEST_F(RewardedAdGateLifetime, AResultAfterTheOwnerWasDestroyedChangesNothing) {
    Support(0);
    int rewards = 0;
    OfferOwner* owner = Owner(Placement(RewardedAdGate::ResultTexts::Revive));
    // Replaces the owner's counter with one that lives in the test, because the owner can't be
    // read after it is destroyed.
    owner->gate.onReward = [&rewards] { ++rewards; };
    ASSERT_TRUE(StepUntil([&] { return owner->gate.ready(); }));
    owner->gate.ShowRewardedAd();
    ASSERT_TRUE(StepUntil([] { return AdScreen::showing(); }, 10));
    scene->Destroy(&owner->gameObject());
    // The destruction is complete after this frame. From here on owner dangles and is not used
    // again.
    Step();
    // The gate takes its listener away together with its owner, so the service is left with nobody
    // to call when the video ends.
    EXPECT_EQ(Advertisement::listenerCount(), 0u);
    ASSERT_TRUE(StepUntil([] { return !AdScreen::showing(); }));
    Step(3);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(CountEvents("ad_complete"), 0u);
}

TEST_F(RewardedAdGateChoice, TheDrawPicksTheServiceByThePercentage) {
    ADSupport* support = Support(30);
    constexpr std::uint64_t kSeed = 77;
    // Seeded after the settings object exists, so that anything drawn while creating it can't
    // shift the sequence.
    ADSupport::SeedDraws(kSeed);
    // A second generator with the same seed predicts each draw. The two stay in step as long as a
    // gate draws exactly once per setup.
    platform::Random expected(kSeed);
    int unitCount = 0;
    for (int i = 0; i < 40; ++i) {
        OfferOwner* owner = Owner(Placement(), "offer");
        const int draw = expected.Range(0, 99);
        EXPECT_EQ(owner->gate.f(), static_cast<float>(draw));
        // The comparison is strict: draws 0 to 29 pick the unit-based service, which is 30 values
        // out of 100, and 30 itself picks the other.
        EXPECT_EQ(owner->gate.usingUnitAds(), draw < 30);
        EXPECT_EQ(owner->gate.unitAdPercentage(), 30.0f);
        unitCount += owner->gate.usingUnitAds();
        owner->gate.Close();
    }
    // Both services have to turn up within the 40 draws. Otherwise the comparison above would have
    // tested one side only.
    EXPECT_GT(unitCount, 0);
    EXPECT_LT(unitCount, 40);

    // One draw for the whole application run: every gate follows the shared one.
    support->oneNetworkSession = true;
    // With 30 percent, a shared draw of 10 picks the unit-based service and one of 75 the
    // placement-based one. Three gates in a row must take the same value, so none of them draws
    // its own.
    for (const float shared : {10.0f, 75.0f}) {
        support->f = shared;
        for (int i = 0; i < 3; ++i) {
            OfferOwner* owner = Owner(Placement(), "session offer");
            EXPECT_EQ(owner->gate.f(), shared);
            EXPECT_EQ(owner->gate.usingUnitAds(), shared < 30);
            owner->gate.Close();
        }
    }
}

TEST_F(RewardedAdGateChoice, OneSettingsObjectPerApplication) {
    ADSupport* first = Support(40);
    first->testADMode = true;
    EXPECT_GE(first->f, 0.0f);
    EXPECT_LE(first->f, 99.0f);
    // The value survives being cut to an int, so the draw is a whole number, although it is stored
    // as a float.
    EXPECT_EQ(first->f, static_cast<float>(static_cast<int>(first->f)));
    ADSupport* second = Support(90);
    // Taken before the step in which the second settings object disappears, since the plain
    // pointer can't be asked afterwards.
    const platform::Ref<ADSupport> secondRef(second);
    Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(ADSupport::instance(), first);

    OfferOwner* owner = Owner(Placement());
    EXPECT_TRUE(owner->gate.adsTestMode());
    // The gate reads 40 from the first object. The 90 of the second one went with it and left no
    // trace.
    EXPECT_EQ(owner->gate.unitAdPercentage(), 40.0f);
}
