#pragma once
// One row of a shop list, built from the row template: the article's icon, name and
// description, its price in each currency, the owned count of a power-up and the buy button.
// The candy and star labels each sit in a group of their own (their parent), shown or hidden as a
// whole with its currency icon; the buy button's first child holds its caption.
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace game {

class ShopItemListItem : public platform::Component {
public:
    platform::Ref<platform::Image> icon;
    platform::Ref<platform::Text> nameText;
    platform::Ref<platform::Text> descriptionText;
    platform::Ref<platform::Text> pricetext;
    platform::Ref<platform::Text> premiumText;
    platform::Ref<platform::Text> premium2Text;
    platform::Ref<platform::Button> buyButton;
    platform::Ref<platform::Text> countText;
    // Sprite keys of the button's two looks; empty keeps the button's own rounded fill.
    std::string buyButtonSprite;
    std::string disabledButtonSprite;

    // The caption label of the buy button, or null when the template has none.
    platform::Text* buttonCaption() const;
};

}  // namespace game
