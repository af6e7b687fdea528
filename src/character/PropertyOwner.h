#pragma once
// What characters and icings share: their property list and the evaluation of one property
// from its base value, its increase per level and the level the profile holds for it.
#include <string>

#include "character/UpgradableProperty.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace game {

class PropertyOwner : public platform::Component {
public:
    // The property list on this object; fetched when the modifiers are computed.
    platform::Ref<UpgradableProperty> upgradableProperty;

    // What the last evaluation used and produced; overwritten by every evaluation.
    float valueBase = 0;
    float valueIncrease = 0;
    std::string propertyFullName;
    int propertyLevel = 0;
    float valueFinal = 0;

    // "owner:index"; also kept in `propertyFullName` and logged.
    std::string GetPropertyFullName(int propertyIndex);
    // The profile's level for the key, created at 0 when missing.
    int TryGetLevel(const std::string& fullName);
    // base + increase x level. A property the list does not have is an error in the log and
    // reads as 0, so one bad record never stops a run from starting.
    float SetPropertyValue(int propertyIndex);

    // The name that prefixes this owner's level keys.
    virtual const std::string& PropertyOwnerName() const = 0;

protected:
    // Looks the property list up on this object again (content may have swapped it).
    UpgradableProperty* FetchUpgradableProperty();
    // Whether the list has the index, for modifiers that fall back to a neutral value.
    bool HasProperty(int propertyIndex);
};

}  // namespace game
