/*
 * Gathers owner names with their property counts from the loaded catalogues and hands them to the
 * profile, which builds its level map from them. Collecting only reads the catalogues; the profile
 * changes in the last step alone.
 */
#include "character/PropertyDictionary.h"

#include "character/Character.h"
#include "character/CharacterAccessories.h"
#include "character/CharacterDatabase.h"
#include "character/UpgradableProperty.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "powerups/ConsumableDatabase.h"

namespace game {

namespace {
// An owner without a property list counts as 0 and still appears in the result.
int PropertyCount(const platform::Component& owner) {
    const UpgradableProperty* list = owner.GetComponent<UpgradableProperty>();
    return list ? list->count() : 0;
}
}  // namespace

std::vector<PropertyOwnerKeys> CollectPropertyOwners() {
    std::vector<PropertyOwnerKeys> owners;
    if (const ConsumableDatabase::Dictionary* powerUps = ConsumableDatabase::consumablesDict()) {
        for (const auto& [type, ref] : *powerUps)
            if (const Consumable* consumable = ref.get())
                owners.push_back({consumable->GetConsumableName(), PropertyCount(*consumable)});
    }
    const CharacterDatabase::Dictionary* characters = CharacterDatabase::dictionary();
    if (!characters) return owners;
    const Character* first = nullptr;
    for (const auto& [name, ref] : *characters) {
        // A catalogue handle reads as null once its asset is destroyed, so the first character is
        // the first live one in name order.
        const Character* character = ref.get();
        if (!character) continue;
        if (!first) first = character;
        owners.push_back({character->characterName, PropertyCount(*character)});
    }
    // Only one character's icings are taken, so an icing found solely on a later character is not
    // collected.
    if (!first) return owners;
    for (const auto& ref : first->accessories)
        if (const CharacterAccessories* accessory = ref.get())
            owners.push_back({accessory->accessoryName, PropertyCount(*accessory)});
    return owners;
}

void GeneratePropertyDictionary() {
    PlayerData* profile = PlayerData::instance();
    if (!profile) {
        platform::Log::Error("The property dictionary can't be generated before the profile exists.");
        return;
    }
    const std::vector<PropertyOwnerKeys> owners = CollectPropertyOwners();
    profile->generatePropertyDictionary(owners);
}

}  // namespace game
