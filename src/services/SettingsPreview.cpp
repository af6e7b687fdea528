/*
 * Opens the referenced popup through SettingPopup::Open, so its sliders and captions are refreshed
 * too.
 */
#include "services/SettingsPreview.h"

#include "platform/Log.h"

namespace game {

void SettingsPreview::Start() {
    if (SettingPopup* settings = popup.get())
        settings->Open();
    else
        platform::Log::Error("The settings preview has no settings popup to open.");
}

}  // namespace game
