/*
 * All three answers end by hiding the popup. The two final ones first write a flag to the player
 * profile and save it, so the choice is stored before the panel goes. A missing profile or panel
 * is logged and does not stop the remaining steps.
 */
#include "meta/RateUs.h"

#include <string>

#include "platform/Log.h"
#include "platform/services/Application.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

void RateUs::Rate() {
    // The package identifier is a build setting, so a renamed or test build opens its own page.
    platform::Application::OpenURL(std::string("market://details?id=").append(platform::Application::identifier));
    Remember(true);
    Hide();
}

void RateUs::Never() {
    Remember(false);
    Hide();
}

// Nothing is written to the profile, so neither flag keeps the popup from coming back.
void RateUs::Later() { Hide(); }

void RateUs::Remember(bool rated) {
    PlayerData* profile = PlayerData::instance();
    if (!profile) {
        Log::Error("The rating choice can't be kept: there is no player profile.");
        return;
    }
    if (rated)
        profile->hasRatedApp = true;
    else
        profile->hasDeniedRatingApp = true;
    profile->Save();
}

void RateUs::Hide() {
    if (platform::GameObject* panel = mainRatePanel.get())
        panel->SetActive(false);
    else
        Log::Warning("The rating popup has no panel to hide.");
}

}  // namespace game
