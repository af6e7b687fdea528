#pragma once
// Advert identifiers are build settings, not code: a release build passes its own values with
// -DCW_ADS_GAME_ID=... and friends; everything else (tests, desktop, the bot) gets the test values
// below, which every advert network treats as "serve test adverts". None of them is a secret.
#include <string_view>

#ifndef CW_ADS_GAME_ID
#define CW_ADS_GAME_ID "1234567"
#endif
#ifndef CW_ADS_UNIT_REVIVE
#define CW_ADS_UNIT_REVIVE "unit-test-revive"
#endif
#ifndef CW_ADS_UNIT_DOUBLE_RUN_REWARDS
#define CW_ADS_UNIT_DOUBLE_RUN_REWARDS "unit-test-double-run-rewards"
#endif
#ifndef CW_ADS_UNIT_LOGIN_DOUBLER
#define CW_ADS_UNIT_LOGIN_DOUBLER "unit-test-login-doubler"
#endif
#ifndef CW_ADS_UNIT_SWITCH_MISSION
#define CW_ADS_UNIT_SWITCH_MISSION "unit-test-switch-mission"
#endif
#ifndef CW_ADS_UNIT_NEW_MISSION
#define CW_ADS_UNIT_NEW_MISSION "unit-test-new-mission"
#endif
#ifndef CW_ADS_UNIT_COINS
#define CW_ADS_UNIT_COINS "unit-test-coins"
#endif
#ifndef CW_ADS_UNIT_ACCELERATE_BAKE
#define CW_ADS_UNIT_ACCELERATE_BAKE "unit-test-accelerate-bake"
#endif
#ifndef CW_ADS_UNIT_MENU_BANNER
#define CW_ADS_UNIT_MENU_BANNER "unit-test-menu-banner"
#endif

namespace platform {

struct AdSettings {
    // The placement-based service's game id, the same for every offer.
    std::string_view gameId = CW_ADS_GAME_ID;
    // One unit-based ad unit id per offer.
    std::string_view reviveUnitId = CW_ADS_UNIT_REVIVE;
    std::string_view doubleRunRewardsUnitId = CW_ADS_UNIT_DOUBLE_RUN_REWARDS;
    std::string_view loginDoublerUnitId = CW_ADS_UNIT_LOGIN_DOUBLER;
    std::string_view switchMissionUnitId = CW_ADS_UNIT_SWITCH_MISSION;
    std::string_view newMissionUnitId = CW_ADS_UNIT_NEW_MISSION;
    std::string_view coinsUnitId = CW_ADS_UNIT_COINS;
    std::string_view accelerateBakeUnitId = CW_ADS_UNIT_ACCELERATE_BAKE;
    std::string_view menuBannerUnitId = CW_ADS_UNIT_MENU_BANNER;
};

// The values this build was made with.
inline constexpr AdSettings kAdSettings{};

}  // namespace platform
