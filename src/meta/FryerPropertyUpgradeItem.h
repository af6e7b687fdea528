#pragma once
// One property row of the upgrade panel: name and description, the value now and the gain of the
// next level, the price in each currency, the upgrade button and one bar segment per level. The
// sprinkle, candy and star labels each sit in a group (their parent) shown or hidden whole.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace game {

class FryerPropertyUpgradeItem : public platform::Component {
public:
    platform::Ref<platform::Text> propertyNameText;
    platform::Ref<platform::Text> propertyDescriptionText;
    platform::Ref<platform::Text> propertyActualValueText;
    platform::Ref<platform::Text> propertyUpgradeValueText;
    platform::Ref<platform::Text> pricetext;
    platform::Ref<platform::Text> premiumText;
    platform::Ref<platform::Text> premium2Text;
    platform::Ref<platform::Button> buyButton;
    platform::Ref<platform::Text> buttonText;
    int maxLevel = 0;
    int currentLevel = 0;
    std::vector<platform::Ref<platform::Image>> levelsBar;

    // The object shown or hidden for a price label: its group, else the label itself.
    static platform::GameObject* PriceGroup(const platform::Ref<platform::Text>& label);
};

}  // namespace game
