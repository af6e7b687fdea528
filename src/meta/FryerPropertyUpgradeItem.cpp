/*
 * Finds which object to switch on or off for a price label.
 */
#include "meta/FryerPropertyUpgradeItem.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Text.h"

namespace game {

// Null when the label is unset, so a caller must check first.
platform::GameObject* FryerPropertyUpgradeItem::PriceGroup(const platform::Ref<platform::Text>& label) {
    platform::Text* text = label.get();
    if (!text) return nullptr;
    platform::Transform* parent = text->gameObject().transform().parent();
    return parent ? &parent->gameObject() : &text->gameObject();
}

}  // namespace game
