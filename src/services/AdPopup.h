#pragma once
// The menu's banner advert: shown while the component is enabled, unless the profile says the
// player has removed adverts. It picks its service by the same draw as the rewarded offers.
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/services/AdSettings.h"
#include "platform/services/MobileAds.h"

namespace game {

class AdPopup : public platform::Component {
public:
    std::string gameId = std::string(platform::kAdSettings.gameId);
    std::string adUnitId = std::string(platform::kAdSettings.menuBannerUnitId);
    std::string placementId = "MenuBannerAD";
    bool testMode = false;

    // The unit-based banner while one is up.
    std::optional<platform::BannerView> bannerView;
    float m_unitAdPercentage = 50;
    float f = 0;
    bool m_adsRemoved = false;
    bool usingUnitAds = false;

    // Whether this banner is up now (asked of its service, or loading).
    bool bannerRequested() const { return m_Requested; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine ShowBannerWhenReady();

    bool m_Requested = false;
    platform::RoutineHandle m_ShowRoutine;
};

}  // namespace game
