#pragma once
// The start-up screen's start button: records the player's first interaction, then opens the
// game scene.
#include "platform/Component.h"

namespace game {

class StartButton : public platform::Component {
public:
    static constexpr const char* k_GameScene = "main";

    void StartGame();
};

}  // namespace game
