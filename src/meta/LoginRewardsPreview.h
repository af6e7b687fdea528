#pragma once
// A stand-in for the menu, for looking at the daily login popup on its own (the "preview_login"
// scene): it loads the profile, makes it read as a player who opened the game on each of the last
// `streakDays` days and on every day of this week so far (in memory only), and shows the popup.
#include "platform/Component.h"
#include "platform/Object.h"

namespace game {

class LoginRewards;

class LoginRewardsPreview : public platform::Component {
public:
    platform::Ref<LoginRewards> loginRewards;
    // Consecutive days before today; the popup then offers streak day streakDays + 1.
    int streakDays = 13;

protected:
    void Start() override;
};

}  // namespace game
