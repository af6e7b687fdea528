#pragma once
// Opens the settings popup on the first frame of a scene that shows it on its own (the preview
// scene and its screenshot test), as the menu's settings button would.
#include "platform/Component.h"
#include "platform/Object.h"
#include "services/SettingPopup.h"

namespace game {

class SettingsPreview : public platform::Component {
public:
    platform::Ref<SettingPopup> popup;

protected:
    void Start() override;
};

}  // namespace game
