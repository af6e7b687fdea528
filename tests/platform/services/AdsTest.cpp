// The two advert services on the simulated network, scripted headless.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/AdSettings.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Advertisement.h"
#include "platform/services/MobileAds.h"
#include "support/EngineTest.h"

using namespace platform;

namespace {

constexpr const char* kRevive = "reviveVideo";

// Turns seconds into steps at 30 a second. Adding 0.5 before the truncating cast rounds to the
// nearest step, so a product that float arithmetic leaves just under 15 still gives 15.
int Frames(float seconds) { return static_cast<int>(seconds * 30.0f + 0.5f); }

// Flattens each callback into one tagged string, so a single vector comparison checks the kind,
// the arguments and the order of events. Tests may push entries of their own into the same vector
// to see how other callbacks interleave with these.
struct RecordingListener : IAdsListener {
    std::vector<std::string> heard;
    void OnAdsReady(std::string_view id) override { heard.push_back("ready:" + std::string(id)); }
    void OnAdsDidError(std::string_view message) override { heard.push_back("error:" + std::string(message)); }
    void OnAdsDidStart(std::string_view id) override { heard.push_back("start:" + std::string(id)); }
    void OnAdsDidFinish(std::string_view id, ShowResult r) override {
        heard.push_back("finish:" + std::string(id) + ":" + std::string(ShowResultName(r)));
    }
};

// A listener that lives and dies with a scene object, so a test can destroy it through the scene
// while it is still registered.
class ListenerComponent : public Component, public RecordingListener {};

// Gives each test a fresh scene and a reset network. The services are reached through static
// calls, so whatever a test registers with them has to be taken back in TearDown.
class AdsFixture : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AdNetwork::Reset();
        scene = std::make_unique<Scene>();
    }
    void TearDown() override {
        // The static service holds a pointer to this fixture member, so it comes off the list
        // before the fixture goes away. The scene is held by unique_ptr so that it can be
        // destroyed here, ahead of the network reset and the base class's teardown.
        Advertisement::RemoveListener(&listener);
        scene.reset();
        AdNetwork::Reset();
        EngineTest::TearDown();
    }
    void Step(int frames) { backend.Step(*scene, frames); }
    // The default limit of 600 frames is 20 seconds at 30 steps a second. The result is false if
    // the condition was not met by then, so callers have to check it.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        return backend.StepUntil(*scene, done, maxFrames);
    }
    void MakeReady(const char* placement) {
        Advertisement::Initialize(kAdSettings.gameId, true);
        // A failed ASSERT returns from this helper alone, not from the test that called it, so the
        // test's later checks still run.
        ASSERT_TRUE(StepUntil([&] { return Advertisement::IsReady(placement); }));
    }

    std::unique_ptr<Scene> scene;
    HeadlessBackend backend;
    RecordingListener listener;
};

using AdsPlacement = AdsFixture;
using AdsUnit = AdsFixture;

}  // namespace

TEST_F(AdsPlacement, BecomesReadyAfterInitialisationAndItsDelay) {
    AdNetwork::SetInitDelay(0.5f);
    AdNetwork::SetScript(kRevive, AdScript().ReadyAfter(1.0f));
    Advertisement::AddListener(&listener);

    EXPECT_EQ(PlacementStateName(Advertisement::GetPlacementState(kRevive)), "NotAvailable");
    Advertisement::Initialize(kAdSettings.gameId, true);
    EXPECT_FALSE(Advertisement::isInitialized());  // answers arrive in later frames
    Step(Frames(0.5f));
    EXPECT_TRUE(Advertisement::isInitialized());
    EXPECT_TRUE(Advertisement::testMode());
    EXPECT_EQ(Advertisement::GetPlacementState(kRevive), PlacementState::Waiting);

    // The 1 s load counts from the end of initialisation, not from the first query above: 29 more
    // frames are too few and the 30th brings the advert. Counted from the query, it would have
    // been ready 15 frames earlier.
    Step(Frames(1.0f) - 1);
    EXPECT_FALSE(Advertisement::IsReady(kRevive));
    EXPECT_TRUE(listener.heard.empty());
    Step(1);
    EXPECT_TRUE(Advertisement::IsReady(kRevive));
    EXPECT_EQ(listener.heard, std::vector<std::string>{"ready:reviveVideo"});
}

TEST_F(AdsPlacement, InitialisationRefusesAnEmptyOrSecondGameId) {
    LogCapture log;
    Advertisement::Initialize("", false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Advertisement cannot initialise without a game id."));
    // The refused empty id does not use up the one initialisation, so this id is accepted and the
    // next one is turned away.
    Advertisement::Initialize("1234567", false);
    Advertisement::Initialize("7654321", false);
    EXPECT_EQ(log.CountContaining("game 7654321 is ignored"), 1u);
    Step(Frames(1.0f));
    EXPECT_TRUE(Advertisement::isInitialized());
    EXPECT_TRUE(Advertisement::isSupported());
}

TEST_F(AdsPlacement, ShowOutcomesReachTheResultCallbackAndThenTheListener) {
    struct Case {
        ShowResult scripted;
        // Picks the frame to test: 4 s for a full run, 1.5 s for a skip, matching the two
        // arguments of Lasting below. Zero goes with the failed case, where no advert opens.
        float endsAfter;  // seconds of advert before the outcome
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {ShowResult::Finished, 4.0f, {"start:reviveVideo", "callback:Finished", "finish:reviveVideo:Finished"}},
        {ShowResult::Skipped, 1.5f, {"start:reviveVideo", "callback:Skipped", "finish:reviveVideo:Skipped"}},
        {ShowResult::Failed, 0.0f,
         {"error:Advert placement reviveVideo failed to show: no video", "callback:Failed", "finish:reviveVideo:Failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ShowResultName(c.scripted)));
        AdNetwork::Reset();
        AdScript script = AdScript().ReadyAfter(0.2f).Outcome(c.scripted).Lasting(4.0f, 1.5f);
        script.showError = "no video";
        AdNetwork::SetScript(kRevive, script);
        MakeReady(kRevive);
        // Added after the placement is ready, so the expected lists need no ready entry. The clear
        // drops what the previous round recorded.
        Advertisement::AddListener(&listener);
        listener.heard.clear();

        ShowResult result{};
        int calls = 0;
        Advertisement::Show(kRevive, ShowOptions{[&](ShowResult r) {
            result = r;
            ++calls;
            // The callback writes into the listener's vector, which is what lets the table fix its
            // place between the start and finish events.
            listener.heard.push_back("callback:" + std::string(ShowResultName(r)));
        }, nullptr});
        // The screen changes inside Show itself, while the result comes in a later frame.
        EXPECT_EQ(AdScreen::showing(), c.scripted != ShowResult::Failed);
        EXPECT_FALSE(Advertisement::IsReady(kRevive));  // spent while it plays
        if (c.scripted != ShowResult::Failed) {
            EXPECT_EQ(AdScreen::state().id, kRevive);
            EXPECT_EQ(AdScreen::state().service, AdService::Placement);
            EXPECT_TRUE(AdScreen::state().testMode);
            // For Finished, 4 s is 120 frames: after 119 the advert must still be up with no
            // result given. The three frames that follow cover its end and the delivery of the
            // outcome.
            Step(Frames(c.endsAfter) - 1);
            EXPECT_TRUE(AdScreen::showing());
            EXPECT_EQ(calls, 0);
        }
        Step(3);
        EXPECT_FALSE(AdScreen::showing());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result, c.scripted);
        EXPECT_EQ(listener.heard, c.heard);

        // The placement loads its next advert, so the offer can come again.
        EXPECT_TRUE(StepUntil([] { return Advertisement::IsReady(kRevive); }));
        EXPECT_EQ(listener.heard.back(), "ready:reviveVideo");
        // Must come off before the next round, whose MakeReady would otherwise be heard as well.
        Advertisement::RemoveListener(&listener);
    }
}

TEST_F(AdsPlacement, AnUnreadyPlacementShowsNothingAndReportsItsStateName) {
    struct Case {
        const char* name;
        bool initialise;
        AdScript script;
        const char* state;
    };
    // Each round runs for one second before Show. That is long enough for the 0.1 s load to fail
    // and far too short for the 100 s load to end, so the placement rests in the named state.
    const Case cases[] = {
        {"uninitialised", false, AdScript{}, "NotAvailable"},
        {"loading", true, AdScript().ReadyAfter(100.0f), "Waiting"},
        {"disabled", true, AdScript().Disabled(), "Disabled"},
        {"no fill", true, AdScript().ReadyAfter(0.1f).FailToLoad("no fill today"), "NoFill"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdNetwork::Reset();
        AdNetwork::SetScript(kRevive, c.script);
        Advertisement::AddListener(&listener);
        listener.heard.clear();
        if (c.initialise) Advertisement::Initialize(kAdSettings.gameId, false);
        // The answer is ignored: the call is here so that the placement has been asked for before
        // the frames run.
        Advertisement::IsReady(kRevive);
        Step(Frames(1.0f));
        EXPECT_EQ(PlacementStateName(Advertisement::GetPlacementState(kRevive)), c.state);

        LogCapture log;
        std::vector<ShowResult> results;
        Advertisement::Show(kRevive, ShowOptions{[&](ShowResult r) { results.push_back(r); }, nullptr});
        EXPECT_FALSE(AdScreen::showing());
        EXPECT_TRUE(results.empty());  // told in a later frame, never from inside Show
        EXPECT_EQ(log.Count(LogLevel::Warning, std::string("Advert placement reviveVideo is not ready to show: ") + c.state + "."), 1u);
        Step(1);
        EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
        // Looks at the last entry alone, because the no fill round has already heard a load error
        // by now. A show that never opened still ends with a finish event.
        EXPECT_EQ(listener.heard.back(), "finish:reviveVideo:Failed");
        Advertisement::RemoveListener(&listener);
    }
}

TEST_F(AdsPlacement, NoFillIsReportedToListenersAndRetriedLater) {
    AdNetwork::SetScript(kRevive, AdScript().ReadyAfter(0.1f).FailToLoad("no fill today"));
    Advertisement::AddListener(&listener);
    Advertisement::Initialize(kAdSettings.gameId, false);
    Advertisement::IsReady(kRevive);
    LogCapture log;
    Step(Frames(1.0f));
    // The exact one-entry list also shows that no second attempt failed within this first second.
    EXPECT_EQ(listener.heard, std::vector<std::string>{"error:Advert placement reviveVideo could not load: no fill today"});
    EXPECT_EQ(log.Count(LogLevel::Warning, "Advert placement reviveVideo could not load: no fill today"), 1u);

    // Swapping the script without a Reset keeps the service initialised, so the placement has to
    // recover through its own retry.
    AdNetwork::SetScript(kRevive, AdScript().ReadyAfter(0.1f));  // the network has adverts again
    // The extra half second, 15 frames, leaves room for the 0.1 s load that follows the retry.
    Step(Frames(Advertisement::k_NoFillRetrySeconds + 0.5f));
    EXPECT_TRUE(Advertisement::IsReady(kRevive));
}

TEST_F(AdsPlacement, TheCountdownRunsOnUnscaledTimeWhileTheGameIsPaused) {
    AdNetwork::SetScript(kRevive, AdScript().ReadyAfter(0.5f).Lasting(2.0f, 0.9f));
    Time::SetTimeScale(0);
    MakeReady(kRevive);  // loading ignores the pause too

    // Starts as Failed so that the final check cannot pass unless the callback really ran.
    ShowResult result = ShowResult::Failed;
    Advertisement::Show(kRevive, ShowOptions{[&](ShowResult r) { result = r; }, nullptr});
    Step(Frames(1.0f));
    EXPECT_NEAR(AdScreen::state().secondsLeft, 1.0f, 1e-4);
    // With 1 s of the 2 s advert played, the 0.9 s skip threshold has passed even though scaled
    // time stands still.
    EXPECT_TRUE(AdScreen::state().canSkip);
    Step(Frames(1.0f) + 3);
    EXPECT_FALSE(AdScreen::showing());
    EXPECT_EQ(result, ShowResult::Finished);
    // Game time never moved, which proves that the pause held through both the loading and the
    // advert.
    EXPECT_EQ(Time::time(), 0.0);
}

TEST_F(AdsPlacement, ThePlayerMaySkipOnlyOnceAllowedAndMayCloseAtAnyTime) {
    AdNetwork::SetScript(kRevive, AdScript().ReadyAfter(0.1f).Lasting(10.0f, 2.0f));
    MakeReady(kRevive);
    std::vector<ShowResult> results;
    const auto record = [&](ShowResult r) { results.push_back(r); };

    Advertisement::Show(kRevive, ShowOptions{record, nullptr});
    Step(Frames(1.0f));
    EXPECT_FALSE(AdScreen::state().canSkip);
    EXPECT_FALSE(AdScreen::Skip());
    EXPECT_TRUE(AdScreen::showing());
    // Skipping opens at 2 s, which is 60 frames. This brings the total to 61, one spare frame so
    // that rounding in the summed time steps cannot decide the result.
    Step(Frames(1.0f) + 1);
    EXPECT_TRUE(AdScreen::Skip());
    EXPECT_FALSE(AdScreen::showing());

    // A second advert cannot open over the first.
    ASSERT_TRUE(StepUntil([] { return Advertisement::IsReady(kRevive); }));
    Advertisement::Show(kRevive, ShowOptions{record, nullptr});
    AdNetwork::SetScript(std::string(kAdSettings.coinsUnitId), AdScript().ReadyAfter(0.1f));
    // This advert belongs to the other service, so the refusal below shows that both services
    // share one screen.
    RewardedAd other(std::string(kAdSettings.coinsUnitId));
    std::vector<std::string> otherErrors;
    other.OnAdFailedToShow().Subscribe([&](std::string_view m) { otherErrors.emplace_back(m); });
    other.LoadAd();
    ASSERT_TRUE(StepUntil([&] { return other.IsLoaded(); }));
    other.Show();
    Step(1);
    EXPECT_EQ(otherErrors, std::vector<std::string>{"Another advert is showing."});
    EXPECT_TRUE(other.IsLoaded());  // still there for later

    // Only a few frames into a 10 s advert, well before skipping is allowed, Finish still closes
    // it and the result counts as Finished.
    EXPECT_TRUE(AdScreen::Finish());
    Step(1);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished}));
}

TEST_F(AdsPlacement, DestroyedListenersAndOwnersAreSkipped) {
    AdNetwork::SetScript(kRevive, AdScript().ReadyAfter(0.1f).Lasting(0.5f, 3.0f));
    auto* object = scene->CreateObject("owner");
    auto* owner = object->AddComponent<ListenerComponent>();
    Advertisement::AddListener(owner);
    Advertisement::AddListener(owner);  // once only
    EXPECT_EQ(Advertisement::listenerCount(), 1u);
    MakeReady(kRevive);
    EXPECT_EQ(owner->heard, std::vector<std::string>{"ready:reviveVideo"});

    bool called = false;
    // The second option names the callback's owner. Destroying that component while the advert
    // plays must silence the callback as well as the listener entry.
    Advertisement::Show(kRevive, ShowOptions{[&](ShowResult) { called = true; }, owner});
    scene->Destroy(object);
    // The advert lasts 0.5 s, or 15 frames, so 30 frames carry it past its end. The owner pointer
    // must not be read after this, since its object has been destroyed.
    Step(Frames(1.0f));
    EXPECT_FALSE(called);
    EXPECT_EQ(Advertisement::listenerCount(), 0u);
}

TEST_F(AdsPlacement, BannerShowsAfterInitialisationAndHidesOrIsDestroyed) {
    AdNetwork::SetScript("MenuBannerAD", AdScript().ReadyAfter(0.5f));
    LogCapture log;
    // A Show before initialisation is dropped with a warning rather than remembered, so the test
    // has to ask again once the service is up.
    Advertisement::Banner::Show("MenuBannerAD");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Banner MenuBannerAD cannot show before the advert service is initialised."));
    EXPECT_FALSE(Advertisement::Banner::state().showing);

    Advertisement::Initialize(kAdSettings.gameId, false);
    Advertisement::Banner::SetPosition(BannerPosition::BottomCenter);
    ASSERT_TRUE(StepUntil([] { return Advertisement::isInitialized(); }));
    Advertisement::Banner::Show("MenuBannerAD");
    EXPECT_FALSE(Advertisement::Banner::isVisible());
    // The banner's 0.5 s load starts at the Show just above, so exactly 15 frames make it visible.
    Step(Frames(0.5f));
    EXPECT_TRUE(Advertisement::Banner::isVisible());
    ASSERT_EQ(AdScreen::banners().size(), 1u);
    EXPECT_EQ(AdScreen::banners()[0].id, "MenuBannerAD");
    EXPECT_EQ(AdScreen::banners()[0].position, BannerPosition::BottomCenter);

    Advertisement::Banner::Hide();
    EXPECT_FALSE(Advertisement::Banner::isVisible());
    EXPECT_TRUE(AdScreen::banners().empty());
    Advertisement::Banner::Show("MenuBannerAD");  // kept its advert: back at once
    EXPECT_TRUE(Advertisement::Banner::isVisible());

    // Passing true gives up the loaded advert as well. The next Show therefore waits another 15
    // frames, where a plain Hide let the banner return at once.
    Advertisement::Banner::Hide(true);
    EXPECT_FALSE(Advertisement::Banner::state().loaded);
    EXPECT_TRUE(AdScreen::banners().empty());
    Advertisement::Banner::Show("MenuBannerAD");
    EXPECT_FALSE(Advertisement::Banner::isVisible());  // loads afresh
    Step(Frames(0.5f));
    EXPECT_TRUE(Advertisement::Banner::isVisible());
}

TEST_F(AdsUnit, ARewardedAdvertRaisesLoadedOpeningEarnedClosedInOrder) {
    const std::string unit(kAdSettings.reviveUnitId);
    AdNetwork::SetScript(unit, AdScript().ReadyAfter(1.0f).Lasting(3.0f, 3.0f));
    RewardedAd ad(unit);
    std::vector<std::string> events;
    ad.OnAdLoaded().Subscribe([&] { events.push_back("loaded"); });
    ad.OnAdFailedToLoad().Subscribe([&](std::string_view m) { events.push_back("failedToLoad:" + std::string(m)); });
    ad.OnAdOpening().Subscribe([&] { events.push_back("opening"); });
    ad.OnAdFailedToShow().Subscribe([&](std::string_view m) { events.push_back("failedToShow:" + std::string(m)); });
    ad.OnUserEarnedReward().Subscribe([&](const Reward& r) {
        // The script sets no reward, so the expected "1 Reward" is what an advert grants by
        // default.
        events.push_back(Log::Format("earned:{0} {1}", r.amount, r.type));
    });
    ad.OnAdClosed().Subscribe([&] { events.push_back("closed"); });

    ad.LoadAd(AdRequest::Default());
    Step(Frames(1.0f) - 1);
    EXPECT_FALSE(ad.IsLoaded());
    Step(1);
    EXPECT_TRUE(ad.IsLoaded());
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});

    ad.Show();
    EXPECT_EQ(AdScreen::state().service, AdService::Unit);
    EXPECT_EQ(AdScreen::state().id, unit);
    // Show takes the screen immediately, but the opening event is raised in the next frame.
    Step(1);
    EXPECT_EQ(events.back(), "opening");
    Step(Frames(3.0f) + 1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "earned:1 Reward", "closed"}));
    EXPECT_FALSE(ad.IsLoaded());
    // Unlike a placement, which loads its next advert by itself, this object ends up spent after
    // one showing, and the owner has to make another.
    EXPECT_EQ(ad.status(), RewardedAd::Status::Spent);
}

TEST_F(AdsUnit, FailuresAndSkipsRaiseTheirEventsAndNoReward) {
    struct Case {
        const char* name;
        AdScript script;
        bool show;
        std::vector<std::string> events;
    };
    // Every load that can end does so at 0.2 s, inside the 15 frames run before Show. The skip
    // comes at 0.5 s, inside the 30 frames run after it. A skipped advert opens and closes but
    // earns nothing.
    const Case cases[] = {
        {"load fails", AdScript().ReadyAfter(0.2f).FailToLoad("No fill."), false, {"failedToLoad:No fill."}},
        {"show fails", AdScript().ReadyAfter(0.2f).FailToShow("Video broke."), true,
         {"loaded", "failedToShow:Video broke."}},
        {"skipped", AdScript().ReadyAfter(0.2f).Outcome(ShowResult::Skipped).Lasting(6.0f, 0.5f), true,
         {"loaded", "opening", "closed"}},
        {"never loaded", AdScript().ReadyAfter(100.0f), true,
         {"failedToShow:The rewarded advert for unit-test-coins is not loaded."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdNetwork::Reset();
        const std::string unit(kAdSettings.coinsUnitId);
        AdNetwork::SetScript(unit, c.script);
        RewardedAd ad(unit);
        std::vector<std::string> events;
        ad.OnAdLoaded().Subscribe([&] { events.push_back("loaded"); });
        ad.OnAdFailedToLoad().Subscribe([&](std::string_view m) { events.push_back("failedToLoad:" + std::string(m)); });
        ad.OnAdOpening().Subscribe([&] { events.push_back("opening"); });
        ad.OnAdFailedToShow().Subscribe([&](std::string_view m) { events.push_back("failedToShow:" + std::string(m)); });
        ad.OnUserEarnedReward().Subscribe([&](const Reward&) { events.push_back("earned"); });
        ad.OnAdClosed().Subscribe([&] { events.push_back("closed"); });
        ad.LoadAd();
        Step(Frames(0.5f));
        if (c.show) ad.Show();
        Step(Frames(1.0f));
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(AdScreen::showing());
    }
    // Without a unit id LoadAd still reports through the failure event, one frame later, so
    // callers need no separate check.
    RewardedAd nameless;
    std::string message;
    nameless.OnAdFailedToLoad().Subscribe([&](std::string_view m) { message = m; });
    nameless.LoadAd();
    Step(1);
    EXPECT_EQ(message, "No ad unit id was given.");
}

TEST_F(AdsUnit, UnsubscribingStopsEventsAndAHandlerMayReplaceItsAdvert) {
    const std::string unit(kAdSettings.reviveUnitId);
    AdNetwork::SetScript(unit, AdScript().ReadyAfter(0.2f).Lasting(0.5f, 3.0f));
    auto ad = std::make_unique<RewardedAd>(unit);
    int loaded = 0, opened = 0, closed = 0;
    const AdEventToken loadedToken = ad->OnAdLoaded().Subscribe([&] { ++loaded; });
    // A handler that takes itself off the list is still called this once, and never again.
    AdEventToken openingToken = 0;
    // The handler captures the token by reference because its value is known only once Subscribe
    // returns. That works as the event is raised later, after the assignment.
    openingToken = ad->OnAdOpening().Subscribe([&] {
        ++opened;
        ad->OnAdOpening().Unsubscribe(openingToken);
    });
    // Unsubscribe tells whether the token was still on the list, so a second call with the same
    // token returns false.
    EXPECT_TRUE(ad->OnAdLoaded().Unsubscribe(loadedToken));
    EXPECT_FALSE(ad->OnAdLoaded().Unsubscribe(loadedToken));

    // The game's pattern: on closed, drop the spent advert and load a fresh one.
    std::function<void()> subscribeClosed = [&] {
        ad->OnAdClosed().Subscribe([&] {
            ++closed;
            // This destroys the advert whose closed event is being raised, so the service has to
            // cope with losing it in the middle of the call.
            ad = std::make_unique<RewardedAd>(unit);
            // The new advert starts with no handlers, so it is subscribed before it loads.
            // Otherwise a later close would go unseen.
            subscribeClosed();
            ad->LoadAd();
        });
    };
    subscribeClosed();
    ad->LoadAd();
    ASSERT_TRUE(StepUntil([&] { return ad->IsLoaded(); }));
    EXPECT_EQ(loaded, 0);
    ad->Show();
    ASSERT_TRUE(StepUntil([&] { return closed == 1; }));
    EXPECT_EQ(opened, 1);
    // The lambda captures the pointer by reference, so this waits for the replacement made in the
    // closed handler.
    ASSERT_TRUE(StepUntil([&] { return ad->IsLoaded(); }));

    // Dropping the last handle drops the events still on their way.
    ad->Show();
    ad.reset();
    // 60 frames go well past the 15-frame advert, so a closed event that had survived the reset
    // would have raised the count to 2.
    Step(Frames(2.0f));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdScreen::showing());
}

TEST_F(AdsUnit, InitialiseCallsBackInALaterFrame) {
    int calls = 0;
    // Counts only calls that report ready, so the final 1 means a single successful answer.
    MobileAds::Initialize([&](const InitializationStatus& status) { calls += status.ready ? 1 : 0; });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(MobileAds::isInitialized());
    Step(Frames(1.0f));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(MobileAds::isInitialized());
}

TEST_F(AdsUnit, BannerLoadsAtTheBottomAndIsDestroyed) {
    const std::string unit(kAdSettings.menuBannerUnitId);
    AdNetwork::SetScript(unit, AdScript().ReadyAfter(0.5f));
    BannerView banner(unit, AdSize::Banner(), BannerPosition::BottomCenter);
    // No separate Show is needed: the banner appears by itself when its 0.5 s load ends.
    banner.LoadAd(AdRequest::Default());
    EXPECT_FALSE(banner.isVisible());
    Step(Frames(0.5f));
    EXPECT_TRUE(banner.isVisible());
    ASSERT_EQ(AdScreen::banners().size(), 1u);
    const BannerInfo info = AdScreen::banners()[0];
    EXPECT_EQ(info.service, AdService::Unit);
    EXPECT_EQ(info.position, BannerPosition::BottomCenter);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 50);

    banner.Destroy();
    EXPECT_TRUE(banner.isDestroyed());
    EXPECT_FALSE(banner.isVisible());
    EXPECT_TRUE(AdScreen::banners().empty());
    // A destroyed view stays destroyed: 30 frames are twice what the load needs, and still no
    // banner comes back.
    banner.LoadAd();
    Step(Frames(1.0f));
    EXPECT_TRUE(AdScreen::banners().empty());
}
