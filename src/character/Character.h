#pragma once
// A playable donut: the component on the root of each character model. The model's icings are
// parts of it (CharacterAccessories), shown one at a time.
#include <memory>
#include <string>
#include <vector>

#include "character/PropertyOwner.h"
#include "platform/Object.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/MeshRenderer.h"

namespace game {

class CharacterAccessories;
class SprinkleDonutManager;

class Character : public PropertyOwner {
public:
    // Property indices of a character.
    static constexpr int k_StartingLifesProperty = 0;
    static constexpr int k_GameSpeedProperty = 1;
    static constexpr int k_MovementProperty = 2;

    std::string characterName;
    std::string description = "description";
    std::string upgradeDescription = "upgrade description";
    std::string family = "DforDonut";
    int cost = 0;
    int premiumCost = 0;
    int premium2Cost = 0;
    // The position in this list is the accessory number the profile keeps in usedAccessory.
    std::vector<platform::Ref<CharacterAccessories>> accessories;
    std::vector<platform::Ref<platform::MeshRenderer>> icingsPartsRenderers;
    platform::Ref<platform::Animator> animator;
    // Sprite key of the shop and upgrade-shop icon.
    std::string icon;
    std::shared_ptr<const platform::AudioClip> jumpSound;
    std::shared_ptr<const platform::AudioClip> hitSound;
    std::shared_ptr<const platform::AudioClip> deathSound;
    platform::Ref<SprinkleDonutManager> sprinklesPSmanager;

    // Starting lives (whole), game speed and movement multipliers at the current levels.
    void GetCharacterModifiers(int& startingLifes, float& gameSpeedMultiplier, float& movementMultiplier);
    // Shows the icing the profile has selected (usedAccessory; `accessory` only stands in when
    // there is no profile) and dresses the icing parts in its material.
    void SetupAccesory(int accessory);

    const std::string& PropertyOwnerName() const override { return characterName; }
};

}  // namespace game
