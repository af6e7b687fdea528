/*
 * Turns the colliders below the character into mission progress. CollectHits fills m_Hits, and
 * CountOnce adds 1 for an object that differs from m_Previous. RunStart clears both, so the first
 * object of a run can count even if it was also the last one of the run before.
 */
#include "missions/ContactMission.h"

#include <span>

#include "character/Character.h"
#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "track/TrackManager.h"

namespace game {

void ContactMission::RunStart(TrackManager&) {
    m_Previous = nullptr;
    m_Hits.fill(nullptr);
}

bool ContactMission::IsJumping(const TrackManager& manager) {
    const CharacterInputController* controller = manager.characterController.get();
    return controller && controller->m_Jumping;
}

int ContactMission::CollectHits(const TrackManager& manager) {
    const CharacterInputController* controller = manager.characterController.get();
    if (!controller) return 0;
    const Character* character = controller->character.get();
    const CharacterCollider* body = controller->characterCollider.get();
    const platform::BoxCollider* box = body ? body->collider() : nullptr;
    if (!character || !box) return 0;

    // A 1 x 1 x 1 box becomes 0.7 x 3 x 0.7; its centre lies 1.5 below the character, so it
    // reaches from the character's position to 3 below.
    const platform::Vector3 size = box->size() + k_CharacterColliderSizeOffset;
    const platform::Transform& at = character->transform();
    // Hung below the donut so the box reaches down to what it rolls on or jumps over.
    const platform::Vector3 centre = at.position() - at.up() * (size.y * 0.5f);
    return platform::Physics::OverlapBox(manager.gameObject().scene(), centre, size * 0.5f,
                                         std::span<platform::Collider*>(m_Hits));
}

// An object passed with counts false still becomes m_Previous, so it earns nothing until another
// object has taken its place.
void ContactMission::CountOnce(platform::Component& object, bool counts) {
    if (counts && m_Previous.get() != &object) progress += 1;
    m_Previous = &object;
}

}  // namespace game
