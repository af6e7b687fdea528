/*
 * Turns a property index into a pointer into the component's own list.
 */
#include "character/UpgradableProperty.h"

namespace game {

const Property* UpgradableProperty::At(int propertyIndex) const {
    // With three properties, 0 to 2 pass; -1 and 3 give null.
    if (propertyIndex < 0 || propertyIndex >= count()) return nullptr;
    return &properties[static_cast<std::size_t>(propertyIndex)];
}

}  // namespace game
