#pragma once
// The screen controller of the shop ("shop") and, with isFryerAlternative set, of the upgrade
// shop ("fryer"). Both open as scenes over the game scene; closing one unloads it and has the
// menu below show what the player now owns.
#include <string>

#include "platform/Component.h"

namespace game {

class ShopUI : public platform::Component {
public:
    static constexpr const char* k_ShopSceneName = "shop";
    static constexpr const char* k_FryerSceneName = "fryer";

    bool isFryerAlternative = false;
    // The scene this screen last loaded or closed.
    std::string sceneName;

    // Loads `scene` in place of every loaded scene.
    void LoadScene(const std::string& scene);
    // Unloads this screen's own scene and refreshes the menu when it is the state on top.
    void CloseScene();
    // The menu's tutorial step of this screen is done (the shop's, or the fryer's with
    // isFryerAlternative), saved at once.
    void CompleteShopTutorial();
    void CompleteFryerTutorial();
};

}  // namespace game
