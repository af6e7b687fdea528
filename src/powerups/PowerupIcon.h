#pragma once
// The run screen's icon of one running power-up: its picture, and a bar that empties as the
// power-up's time runs out. The running game state creates one per power-up and links it.
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Image;
class Slider;
}  // namespace platform

namespace game {

class Consumable;

class PowerupIcon : public platform::Component {
public:
    platform::Ref<Consumable> linkedConsumable;
    platform::Ref<platform::Image> icon;
    // Full (1) when the power-up starts, empty (0) when its time is up.
    platform::Ref<platform::Slider> slider;

    // The share of the power-up's time still left, 0 to 1.
    static float RemainingShare(const Consumable& consumable);

protected:
    void Start() override;
    void Update() override;

private:
    void ShowIcon(Consumable& consumable);

    // The power-up whose picture is shown; a link made after Start is picked up on the next frame.
    platform::Ref<Consumable> m_Shown;
};

}  // namespace game
