/*
 * Evaluates one upgradable property in steps: find the list, build the key, ask the profile for
 * the level, then combine. Each step leaves its result in the scratch members, so a second
 * evaluation on the same owner overwrites the first.
 */
#include "character/PropertyOwner.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

std::string PropertyOwner::GetPropertyFullName(int propertyIndex) {
    propertyFullName = PropertyOwnerName() + ":" + std::to_string(propertyIndex);
    Log::Info("propertyFullName  key requested is: " + propertyFullName);
    return propertyFullName;
}

int PropertyOwner::TryGetLevel(const std::string& fullName) {
    PlayerData* profile = PlayerData::instance();
    if (!profile) {
        // Without a profile nothing has been bought: the base value is the right answer.
        Log::Error("The level of " + fullName + " was asked for before the profile exists; using level 0.");
        propertyLevel = 0;
        return 0;
    }
    propertyLevel = profile->TryGetLevel(fullName);
    return propertyLevel;
}

UpgradableProperty* PropertyOwner::FetchUpgradableProperty() {
    upgradableProperty = GetComponent<UpgradableProperty>();
    return upgradableProperty.get();
}

bool PropertyOwner::HasProperty(int propertyIndex) {
    // A list already set is reused; the component lookup runs only when the handle is empty.
    UpgradableProperty* list = upgradableProperty ? upgradableProperty.get() : FetchUpgradableProperty();
    return list && list->At(propertyIndex);
}

float PropertyOwner::SetPropertyValue(int propertyIndex) {
    UpgradableProperty* list = upgradableProperty ? upgradableProperty.get() : FetchUpgradableProperty();
    const Property* property = list ? list->At(propertyIndex) : nullptr;
    if (!property) {
        Log::Error(Log::Format("{0} ({1}) has no upgradable property {2}.", PropertyOwnerName(), gameObject().name,
                               propertyIndex));
        // Clears the scratch values too, so that nothing from an earlier property is mistaken for
        // this one's result.
        valueBase = valueIncrease = valueFinal = 0;
        propertyLevel = 0;
        return 0;
    }
    valueBase = property->baseValue;
    valueIncrease = property->upgradeValue;
    propertyLevel = TryGetLevel(GetPropertyFullName(propertyIndex));
    // With base 10, increase 1.5 and level 4 this gives 16; at level 0 it is the base itself.
    valueFinal = valueBase + valueIncrease * static_cast<float>(propertyLevel);
    return valueFinal;
}

}  // namespace game
