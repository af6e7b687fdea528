/*
 * The caption is found by position, so it must stay the button's first child; a missing button,
 * child or text component gives null, which callers have to test.
 */
#include "meta/ShopItemListItem.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

platform::Text* ShopItemListItem::buttonCaption() const {
    const platform::Button* button = buyButton.get();
    if (!button) return nullptr;
    const auto& children = button->gameObject().transform().children();
    if (children.empty()) return nullptr;
    return children.front()->gameObject().GetComponent<platform::Text>();
}

}  // namespace game
