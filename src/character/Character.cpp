/*
 * Supplies a run's starting modifiers from the donut's upgradable properties, and separately puts
 * the selected icing on its model. The icing path settles on one accessory number, shows that part
 * and hides the others, then passes the choice on to the sprinkle coat and to the extra icing
 * renderers, which take over the part's material.
 */
#include "character/Character.h"

#include "character/CharacterAccessories.h"
#include "character/SprinkleDonutManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

// Properties are fetched before the first lookup. Speed and movement are percentages, so 110
// becomes 1.1, while lives are cut to a whole number, so 2.9 would give 2.
void Character::GetCharacterModifiers(int& startingLifes, float& gameSpeedMultiplier, float& movementMultiplier) {
    FetchUpgradableProperty();
    // A missing property is logged by SetPropertyValue; the run then gets the neutral value
    // (one life, as the character controller starts with) instead of zero.
    const bool hasLifes = HasProperty(k_StartingLifesProperty);
    const float lifes = SetPropertyValue(k_StartingLifesProperty);
    startingLifes = hasLifes ? static_cast<int>(lifes) : 1;

    const bool hasSpeed = HasProperty(k_GameSpeedProperty);
    const float speed = SetPropertyValue(k_GameSpeedProperty);
    gameSpeedMultiplier = hasSpeed ? speed / 100.0f : 1.0f;

    const bool hasMovement = HasProperty(k_MovementProperty);
    const float movement = SetPropertyValue(k_MovementProperty);
    movementMultiplier = hasMovement ? movement / 100.0f : 1.0f;
}

void Character::SetupAccesory(int accessory) {
    const PlayerData* profile = PlayerData::instance();
    const int used = profile ? profile->usedAccessory : accessory;
    // -1 means no icing is worn. No index equals it, so the loop hides every part.
    const bool usingIcing = used != -1;

    // Stays 0 when no part has the selected number. With three parts and number 7, all three are
    // hidden, but the material below still comes from part 0 and the icing renderers are shown.
    int matched = 0;
    for (std::size_t k = 0; k < accessories.size(); ++k) {
        CharacterAccessories* part = accessories[k].get();
        const int index = static_cast<int>(k);
        if (!part) {
            Log::Warning(Log::Format("Accessory {0} of {1} is missing from the model.", index, characterName));
            // A missing part keeps its place in the numbering, so the parts after it still answer
            // to the numbers stored in profiles.
            continue;
        }
        const bool selected = index == used;
        part->gameObject().SetActive(selected);
        Log::Info(part->gameObject().name);
        Log::Info((selected ? "enabling accessory " : "disabling accessory ") + std::to_string(index));
        if (selected) matched = index;
    }
    // Once for the whole model: the coat follows whether any icing is worn, also on a donut
    // that has no icing parts at all.
    if (SprinkleDonutManager* sprinkles = sprinklesPSmanager.get()) sprinkles->SetBehaviour(usingIcing);

    platform::MaterialPtr icingMaterial;
    // The bounds test matters for a model without accessories, where matched is 0 and there is no
    // element 0 to read.
    if (usingIcing && static_cast<std::size_t>(matched) < accessories.size()) {
        if (CharacterAccessories* source = accessories[static_cast<std::size_t>(matched)].get()) {
            platform::GameObject& go = source->gameObject();
            platform::MeshRenderer* renderer = go.GetComponent<platform::MeshRenderer>();
            if (!renderer) renderer = go.GetComponentInChildren<platform::MeshRenderer>(true);
            if (renderer) icingMaterial = renderer->sharedMaterial();
        }
    }
    for (const auto& ref : icingsPartsRenderers) {
        platform::MeshRenderer* renderer = ref.get();
        if (!renderer) continue;
        renderer->gameObject().SetActive(usingIcing);
        // When no material was found, the renderer is still shown and keeps the one it has.
        if (usingIcing && icingMaterial) renderer->SetSharedMaterial(icingMaterial);
    }
}

}  // namespace game
