#pragma once
// One row of a high-score table: its rank label, the name, and the score. The row that shows the
// run just finished also carries a name input, so the player can type the name it is saved under.
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class InputField;
class Text;
}  // namespace platform

namespace game {

class HighscoreUI : public platform::Component {
public:
    platform::Ref<platform::Text> number;
    platform::Ref<platform::Text> playerName;
    // Only the player's row of the game-over table has one.
    platform::Ref<platform::InputField> inputName;
    platform::Ref<platform::Text> score;
};

}  // namespace game
