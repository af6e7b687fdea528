/*
 * Makes the profile look as if yesterday's rewards had been accepted, then opens the popup through
 * GetTime, GetIfLoggedToday and Show. IsDue is not asked, so an unfinished tutorial does not stop
 * it.
 */
#include "meta/LoginRewardsPreview.h"

#include <string>

#include "meta/LoginRewards.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "profile/PlayerData.h"

namespace game {

void LoginRewardsPreview::Start() {
    LoginRewards* popup = loginRewards.get();
    if (!popup) {
        platform::Log::Error("The login preview names no login popup.");
        return;
    }
    if (!PlayerData::instance()) PlayerData::Create();
    PlayerData* profile = PlayerData::instance();
    if (!profile) return;

    popup->GetTime();
    // With 0 or less, the profile's own login record is left as it is.
    if (streakDays > 0) {
        // Yesterday, as an accepted login recorded it.
        const platform::LocalDateTime now = platform::Clock::Now();
        const platform::LocalDateTime yesterday =
            platform::Clock::ToLocal(platform::Clock::UtcNowTicks() - 86400 * platform::kTicksPerSecond);
        profile->dayOfLastLogin = yesterday.dayOfYear;
        profile->yearOfLastLogin = yesterday.year;
        profile->weekDayOflastLogin = std::string(yesterday.DayOfWeekName());
        profile->consecutiveLoginDays = streakDays;
        // Monday is slot 1: every earlier day of this week was a login.
        profile->loginsThisWeek = (now.dayOfWeek + 6) % 7;
    }
    // Recomputes loggedToday from the date just written; a flag left true would make AcceptRewards
    // pay nothing.
    popup->GetIfLoggedToday();
    popup->Show();
}

}  // namespace game
