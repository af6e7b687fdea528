/*
 * Shows a bottom banner from one of two services while enabled and takes it down when disabled.
 * OnEnable picks the service and records the choice, which OnDisable relies on to undo the right
 * one.
 */
#include "services/AdPopup.h"

#include "platform/Log.h"
#include "platform/services/Advertisement.h"
#include "profile/PlayerData.h"
#include "services/ADSupport.h"

namespace game {

using platform::Advertisement;

void AdPopup::OnEnable() {
    // Without a profile, m_adsRemoved keeps the value it had.
    if (const PlayerData* profile = PlayerData::instance()) m_adsRemoved = profile->adsRemoved;
    else platform::Log::Info("PlayerData not found");
    if (m_adsRemoved) return;

    m_unitAdPercentage = ADSupport::UnitAdPercentage();
    f = ADSupport::DrawFor();
    // At 50, draws 0 to 49 pick the unit-based service and 50 to 99 the other; 0 turns it off and
    // 100 takes every draw.
    usingUnitAds = f < m_unitAdPercentage;
    m_Requested = true;

    if (usingUnitAds) {
        platform::MobileAds::Initialize();
        bannerView.emplace(adUnitId, platform::AdSize::Banner(), platform::BannerPosition::BottomCenter);
        bannerView->LoadAd(platform::AdRequest::Default());
        return;
    }
    Advertisement::Initialize(gameId, testMode);
    Advertisement::Banner::SetPosition(platform::BannerPosition::BottomCenter);
    m_ShowRoutine = StartRoutine(ShowBannerWhenReady());
}

platform::Routine AdPopup::ShowBannerWhenReady() {
    while (!Advertisement::isInitialized()) {
        // A device without the service never initialises it (its warning is already logged).
        if (!Advertisement::isSupported()) co_return;
        co_await platform::WaitForSeconds(0.5f);
    }
    Advertisement::Banner::Show(placementId);
}

void AdPopup::OnDisable() {
    if (!m_Requested) return;
    m_Requested = false;
    // Stopped before the hide below, so a routine still waiting cannot show the banner after the
    // component is disabled.
    if (m_ShowRoutine) StopRoutine(m_ShowRoutine);
    m_ShowRoutine = {};
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    if (!usingUnitAds) Advertisement::Banner::Hide(/*destroy=*/true);
}

}  // namespace game
