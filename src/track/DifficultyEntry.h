#pragma once
// One row of the difficulty panel: what the preset asks of the player, what it gives back, and the
// frame that marks the selected row.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/ui/Text.h"

namespace game {

class DifficultyEntry : public platform::Component {
public:
    platform::Ref<platform::Text> gameChallenges;
    platform::Ref<platform::Text> gameBonuses;
    platform::Ref<platform::GameObject> selectedBorder;
};

}  // namespace game
