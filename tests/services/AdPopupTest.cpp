// The menu banner on both advert services, and its absence when adverts were removed.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Advertisement.h"
#include "profile/PlayerData.h"
#include "profile/ProfileTestSupport.h"
#include "services/ADSupport.h"
#include "services/AdPopup.h"

using game::ADSupport;
using game::AdPopup;
using platform::AdNetwork;
using platform::AdScreen;
using platform::AdScript;
using platform::AdService;

namespace {

// Runs the real banner component in a scene against scripted adverts, and steps frames by hand, so
// the delays pass in frames and not in waiting time.
class AdPopupFixture : public cwtest::ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        scene = std::make_unique<platform::Scene>();
        AdNetwork::SetInitDelay(0.1f);
        // Both services get a script, each under its own id, because which one a banner uses is
        // settled only when it is made.
        AdNetwork::SetScript("MenuBannerAD", AdScript().ReadyAfter(0.2f));
        AdNetwork::SetScript(std::string(platform::kAdSettings.menuBannerUnitId), AdScript().ReadyAfter(0.2f));
    }
    void TearDown() override {
        // The scene goes first, so that its components are destroyed while the advert state they
        // use is still there. The reset then keeps scripts and delays from reaching the next test.
        scene.reset();
        AdNetwork::Reset();
        ProfileFixture::TearDown();
    }
    // Reuses an ADSupport that is already there, so a second call only changes its percentage.
    // That has to be set before the AdPopup is added, since the banner picks its service at that
    // moment.
    AdPopup* Banner(float unitPercentage) {
        ADSupport* support = ADSupport::instance();
        if (!support) support = scene->CreateObject("ADSupport")->AddComponent<ADSupport>();
        support->unitAdPercentage = unitPercentage;
        return scene->CreateObject("Banner")->AddComponent<AdPopup>();
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 120) {
        return backend.StepUntil(*scene, done, maxFrames);
    }

    std::unique_ptr<platform::Scene> scene;
    platform::HeadlessBackend backend;
};

using AdPopupBanner = AdPopupFixture;

}  // namespace

TEST_F(AdPopupBanner, ShowsAtTheBottomOnEitherServiceAndGoesWhenDisabled) {
    ASSERT_TRUE(game::PlayerData::Create());
    // The two ends of the range leave nothing to chance: 0 always gives the placement service and
    // 100 the unit one.
    for (const float percentage : {0.0f, 100.0f}) {
        SCOPED_TRACE(percentage);
        AdPopup* banner = Banner(percentage);
        const AdService service = percentage > 0 ? AdService::Unit : AdService::Placement;
        EXPECT_EQ(banner->usingUnitAds, service == AdService::Unit);
        ASSERT_TRUE(StepUntil([] { return !AdScreen::banners().empty(); }));
        // A copy of the list, taken before the banner is disabled and the list empties.
        const auto banners = AdScreen::banners();
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_EQ(banners[0].service, service);
        EXPECT_EQ(banners[0].position, platform::BannerPosition::BottomCenter);
        EXPECT_EQ(banners[0].id, service == AdService::Placement ? std::string("MenuBannerAD")
                                                                  : std::string(platform::kAdSettings.menuBannerUnitId));
        // Disabling must take the banner down at once; no frame is stepped before the check.
        banner->SetEnabled(false);
        EXPECT_TRUE(AdScreen::banners().empty());
        scene->Destroy(&banner->gameObject());
        // Lets a frame pass after Destroy, so the old banner is gone before the next round makes
        // its own.
        backend.Step(*scene);
    }
}

TEST_F(AdPopupBanner, NoBannerWhenThePlayerRemovedAdverts) {
    ASSERT_TRUE(game::PlayerData::Create());
    // Set before the banner is made, because the component takes the setting from the profile at
    // the start.
    Profile().adsRemoved = true;
    AdPopup* banner = Banner(0);
    // Sixty frames give a wrongly requested banner time to appear before its absence is checked.
    backend.Step(*scene, 60);
    EXPECT_TRUE(banner->m_adsRemoved);
    EXPECT_FALSE(banner->bannerRequested());
    EXPECT_TRUE(AdScreen::banners().empty());
    // With adverts removed the service isn't even started, which is more than just showing
    // nothing.
    EXPECT_FALSE(platform::Advertisement::isInitialized());
}

TEST_F(AdPopupBanner, WithoutAProfileItSaysSoAndKeepsItsOwnSetting) {
    platform::LogCapture log;
    // No profile has been created here. The capture has to exist first, as the message comes while
    // the component is being added.
    AdPopup* banner = Banner(0);
    EXPECT_EQ(log.Count(platform::LogLevel::Info, "PlayerData not found"), 1u);
    EXPECT_TRUE(banner->bannerRequested());
    EXPECT_TRUE(StepUntil([] { return !AdScreen::banners().empty(); }));
}
