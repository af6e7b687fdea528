/*
 * Binds string names to the members of the run's character classes, so that content can refer to
 * them by text. Each chain registers a type name, then pairs field names with member pointers; the
 * controller also exposes one method as a handler. The animation behaviours go through a separate
 * registration on StateMachineBehaviour. RegisterCharacterRunTypes is the sole entry point, and
 * the helpers it calls pass nothing to one another and keep no state here.
 */
#include "character/CharacterRunTypes.h"

#include "character/Character.h"
#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "character/DeathTypeAssigner.h"
#include "character/RandomAnimation.h"
#include "character/RestartRunning.h"
#include "character/SelectedAnimation.h"
#include "character/SprinkleDonutManager.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "powerups/Consumable.h"
#include "track/TrackManager.h"

namespace game {

using platform::TypeRegistry;

namespace {

// Lists run state such as the lane, jump and swipe fields beside the tuning values.
// m_ObstacleLayer is the one data member with no entry, so its value has to come from code. A
// field added to the class stays unknown to content until it gets a line here.
void RegisterController() {
    using C = CharacterInputController;
    // The compiler checks the member pointers but not the strings. Renaming a member therefore
    // leaves its content name as it was, and changing a string breaks the match with content that
    // uses the old spelling, jumpHeigthMultiplier included.
    TypeRegistry::Register<C>("CharacterInputController")
        .Field("trackManager", &C::trackManager)
        .Field("character", &C::character)
        .Field("characterCollider", &C::characterCollider)
        .Field("blobShadow", &C::blobShadow)
        .Field("baseLaneChangeSpeed", &C::baseLaneChangeSpeed)
        .Field("maxLife", &C::maxLife)
        .Field("inventory", &C::inventory)
        .Field("baseJumpLength", &C::baseJumpLength)
        .Field("baseJumpHeight", &C::baseJumpHeight)
        .Field("baseSlideLength", &C::baseSlideLength)
        .Field("slideSound", &C::slideSound)
        .Field("powerUpUseSound", &C::powerUpUseSound)
        .Field("currentTutorialLevel", &C::currentTutorialLevel)
        .Field("tutorialWaitingForValidation", &C::tutorialWaitingForValidation)
        .Field("m_Coins", &C::m_Coins)
        .Field("m_PremiumCandy", &C::m_PremiumCandy)
        .Field("m_PremiumStar", &C::m_PremiumStar)
        .Field("m_CurrentLife", &C::m_CurrentLife)
        .Field("m_ActiveConsumables", &C::m_ActiveConsumables)
        .Field("m_IsInvincible", &C::m_IsInvincible)
        .Field("m_IsRunning", &C::m_IsRunning)
        .Field("m_JumpStart", &C::m_JumpStart)
        .Field("m_Jumping", &C::m_Jumping)
        .Field("m_Sliding", &C::m_Sliding)
        .Field("m_SlideStart", &C::m_SlideStart)
        .Field("m_Audio", &C::m_Audio)
        .Field("m_CurrentLane", &C::m_CurrentLane)
        .Field("m_TargetPosition", &C::m_TargetPosition)
        .Field("jumpHeigthMultiplier", &C::jumpHeigthMultiplier)
        .Field("jumpLengthMultiplier", &C::jumpLengthMultiplier)
        .Field("slideLengthMultiplier", &C::slideLengthMultiplier)
        .Field("laneChangeSpeedMultiplier", &C::laneChangeSpeedMultiplier)
        .Field("jumpLength", &C::jumpLength)
        .Field("jumpHeight", &C::jumpHeight)
        .Field("slideLength", &C::slideLength)
        .Field("laneChangeSpeed", &C::laneChangeSpeed)
        .Field("charStartingLifes", &C::charStartingLifes)
        .Field("m_StartingTouch", &C::m_StartingTouch)
        .Field("m_IsSwiping", &C::m_IsSwiping)
        .Handler("UseInventory", &C::UseInventory);
}

// Registers the two record types ahead of the collider, then the hazard marker. The records are
// plain types with their own entries, which lets them be described field by field instead of as
// opaque values.
void RegisterCollider() {
    TypeRegistry::Register<DeathEvent>("DeathEvent")
        .Field("character", &DeathEvent::character)
        .Field("obstacleType", &DeathEvent::obstacleType)
        .Field("themeUsed", &DeathEvent::themeUsed)
        .Field("coins", &DeathEvent::coins)
        .Field("premium", &DeathEvent::premium)
        .Field("score", &DeathEvent::score)
        .Field("worldDistance", &DeathEvent::worldDistance);

    using F = ForcesAndTorques;
    // The names differ by a letter or two, so pair them with care: a string joined to the wrong
    // member of the same type still compiles, and a minimum would then be read into another axis
    // or into a maximum.
    TypeRegistry::Register<F>("ForcesAndTorques")
        .Field("fMinX", &F::fMinX)
        .Field("fMaxX", &F::fMaxX)
        .Field("fMinY", &F::fMinY)
        .Field("fMaxY", &F::fMaxY)
        .Field("fMinZ", &F::fMinZ)
        .Field("fMaxZ", &F::fMaxZ)
        .Field("tMinX", &F::tMinX)
        .Field("tMaxX", &F::tMaxX)
        .Field("tMinY", &F::tMinY)
        .Field("tMaxY", &F::tMaxY)
        .Field("tMinZ", &F::tMinZ)
        .Field("tMaxZ", &F::tMaxZ);

    using C = CharacterCollider;
    // Covers tuning values and working state alike. Names here follow the members exactly,
    // including the lower-case m_thrownObstacles and the short sCount and sDM.
    TypeRegistry::Register<C>("CharacterCollider")
        .Field("controller", &C::controller)
        .Field("koParticle", &C::koParticle)
        .Field("coinSound", &C::coinSound)
        .Field("premiumSound", &C::premiumSound)
        .Field("m_PitchRange", &C::m_PitchRange)
        .Field("magnetCoins", &C::magnetCoins)
        .Field("obstacleGravityChance", &C::obstacleGravityChance)
        .Field("forcesAndTorques", &C::forcesAndTorques)
        .Field("obstacleMass", &C::obstacleMass)
        .Field("invincibilityHitMultiplier", &C::invincibilityHitMultiplier)
        .Field("m_TutorialHitObstacle", &C::m_TutorialHitObstacle)
        .Field("m_Invincible", &C::m_Invincible)
        .Field("m_DeathData", &C::m_DeathData)
        .Field("m_Collider", &C::m_Collider)
        .Field("m_Audio", &C::m_Audio)
        .Field("sCount", &C::sCount)
        .Field("sDM", &C::sDM)
        .Field("premiumValue", &C::premiumValue)
        .Field("coinMultiplyValue", &C::coinMultiplyValue)
        .Field("m_OriginalPitch", &C::m_OriginalPitch)
        .Field("m_SprinklesGathered", &C::m_SprinklesGathered)
        .Field("m_thrownObstacles", &C::m_thrownObstacles);

    // A hazard whose content sets neither field keeps the defaults of the class: danger type 0 and
    // a payment of 1.
    TypeRegistry::Register<DeathTypeAssigner>("DeathTypeAssigner")
        .Field("IDDangerType", &DeathTypeAssigner::IDDangerType)
        .Field("hitScore", &DeathTypeAssigner::hitScore);
}

// Behaviours are registered by name alone, with no field list. RandomAnimation, for one, takes its
// settings from the BehaviourArgs handed to its Configure, so a new setting for it is read there
// and not added here.
void RegisterBehaviours() {
    platform::StateMachineBehaviour::Register<RestartRunning>("RestartRunning");
    platform::StateMachineBehaviour::Register<RandomAnimation>("RandomAnimation");
    platform::StateMachineBehaviour::Register<SelectedAnimation>("SelectedAnimation");
}

}  // namespace

// Needs to run before content that names these types is read, since a name means nothing to the
// registry until it has been registered.
void RegisterCharacterRunTypes() {
    RegisterController();
    RegisterCollider();
    RegisterBehaviours();
}

}  // namespace game
