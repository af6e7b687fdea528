/*
 * Enters the hazard and prop classes in the TypeRegistry, so that code working with names can
 * reach them and their public members. A chain starts with Register, which ties a class to a
 * string, and goes on with Field calls that tie strings to member pointers. Nothing is created or
 * read here, and no default is set: the starting values stay in the class headers. Those headers
 * only forward-declare platform types such as Collider and ParticleSystem, so the platform
 * includes bring in the full definitions before the templates are used.
 */
#include "obstacles/HobTypes.h"

#include "obstacles/BlenderPlugDisabler.h"
#include "obstacles/BumperMovement.h"
#include "obstacles/FireEffect.h"
#include "obstacles/FireWhenEntered.h"
#include "obstacles/FlameContact.h"
#include "obstacles/GravityEnabler.h"
#include "obstacles/HobFire.h"
#include "obstacles/InstantiateRocket.h"
#include "obstacles/LargeHobFires.h"
#include "obstacles/LookAtTarget.h"
#include "obstacles/Mover.h"
#include "obstacles/RandomDisabler.h"
#include "obstacles/RandomGODisabler.h"
#include "obstacles/RandomMaterial.h"
#include "obstacles/RandomYRotator.h"
#include "obstacles/ScaleRandomizer.h"
#include "obstacles/SimpleRotation.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/GameObject.h"

namespace game {

using platform::TypeRegistry;

// The compiler checks the member pointers but not the strings beside them. Renaming a member
// breaks the build at its pointer, while a string left with the old spelling still compiles. The
// strings here are spelled exactly like their members, odd capitals included, so change both
// together.
void RegisterHobTypes() {
    TypeRegistry::Register<FireEffect>("FireEffect").Field("duration", &FireEffect::duration);
    // No Field call follows, so this class is known by name only.
    TypeRegistry::Register<FlameContact>("FlameContact");
    // The tunable values and the reference lists are exposed; m_Period stays out because it is
    // private and is fixed when the hob starts.
    TypeRegistry::Register<HobFire>("HobFire")
        .Field("fireScripts", &HobFire::fireScripts)
        .Field("fireColliders", &HobFire::fireColliders)
        .Field("sparkParticles", &HobFire::sparkParticles)
        .Field("fireSwitchTime", &HobFire::fireSwitchTime)
        .Field("flameDelayAfterSparks", &HobFire::flameDelayAfterSparks)
        .Field("colliderSwitchDelay", &HobFire::colliderSwitchDelay)
        .Field("i", &HobFire::i);
    // fireScripts, fireColliders and sparkParticles are parallel lists: lane 1, position 2 is
    // entry 1 * 3 + 2 = 5 in all three. mokas has one entry per lane instead. The private count of
    // moving lanes is left out, since Start works it out again.
    TypeRegistry::Register<LargeHobFires>("LargeHobFires")
        .Field("mokas", &LargeHobFires::mokas)
        .Field("fireScripts", &LargeHobFires::fireScripts)
        .Field("fireColliders", &LargeHobFires::fireColliders)
        .Field("sparkParticles", &LargeHobFires::sparkParticles)
        .Field("mokaSpawnPercentage", &LargeHobFires::mokaSpawnPercentage)
        .Field("switchTime", &LargeHobFires::switchTime)
        .Field("flameDelayAfterSparks", &LargeHobFires::flameDelayAfterSparks);

    TypeRegistry::Register<BumperMovement>("BumperMovement")
        .Field("minStartForce", &BumperMovement::minStartForce)
        .Field("maxStartForce", &BumperMovement::maxStartForce)
        .Field("minRepeatForce", &BumperMovement::minRepeatForce)
        .Field("maxRepeatForce", &BumperMovement::maxRepeatForce)
        .Field("repeatForceIntervals", &BumperMovement::repeatForceIntervals)
        .Field("maxForceDelay", &BumperMovement::maxForceDelay)
        .Field("rigidBody", &BumperMovement::rigidBody);
    TypeRegistry::Register<BlenderPlugDisabler>("BlenderPlugDisabler")
        .Field("GOToDisable", &BlenderPlugDisabler::GOToDisable)
        .Field("ColliderToDisable", &BlenderPlugDisabler::ColliderToDisable)
        .Field("disableBaseThreshold", &BlenderPlugDisabler::disableBaseThreshold)
        .Field("maxDisableChance", &BlenderPlugDisabler::maxDisableChance)
        .Field("randomN", &BlenderPlugDisabler::randomN);
    // Several names here also occur in BlenderPlugDisabler. The strings belong to the chain they
    // stand in, but the pointers must name this class, so take care when copying lines between the
    // two.
    TypeRegistry::Register<RandomDisabler>("RandomDisabler")
        .Field("GOToDisable", &RandomDisabler::GOToDisable)
        .Field("ColliderToDisable", &RandomDisabler::ColliderToDisable)
        .Field("disableBaseThreshold", &RandomDisabler::disableBaseThreshold)
        .Field("minSpawn", &RandomDisabler::minSpawn)
        .Field("randomN", &RandomDisabler::randomN);
    TypeRegistry::Register<RandomGODisabler>("RandomGODisabler")
        .Field("GOToDisable", &RandomGODisabler::GOToDisable)
        .Field("disableChance", &RandomGODisabler::disableChance)
        .Field("randomN", &RandomGODisabler::randomN);
    TypeRegistry::Register<GravityEnabler>("GravityEnabler")
        .Field("rBs", &GravityEnabler::rBs)
        .Field("enabledPercentage", &GravityEnabler::enabledPercentage)
        .Field("enableAfterSeconds", &GravityEnabler::enableAfterSeconds);
    TypeRegistry::Register<FireWhenEntered>("FireWhenEntered")
        .Field("shotSpawn", &FireWhenEntered::shotSpawn)
        .Field("shot", &FireWhenEntered::shot)
        .Field("shotsAmmo", &FireWhenEntered::shotsAmmo)
        .Field("audioSource", &FireWhenEntered::audioSource);
    // Both may be left empty: without rockets nothing is mounted, and without a spawn point the
    // launcher's own object is used.
    TypeRegistry::Register<InstantiateRocket>("InstantiateRocket")
        .Field("rockets", &InstantiateRocket::rockets)
        .Field("rocketSpawnPoint", &InstantiateRocket::rocketSpawnPoint);
    TypeRegistry::Register<Mover>("Mover").Field("rb", &Mover::rb).Field("speed", &Mover::speed);
    // A value given to thisTransform beforehand does not last: Start replaces it with the
    // component's own object. Only targetTransform has to be supplied.
    TypeRegistry::Register<LookAtTarget>("LookAtTarget")
        .Field("targetTransform", &LookAtTarget::targetTransform)
        .Field("thisTransform", &LookAtTarget::thisTransform);
    TypeRegistry::Register<RandomMaterial>("RandomMaterial")
        .Field("possibleMaterials", &RandomMaterial::possibleMaterials)
        .Field("mr", &RandomMaterial::mr);
    TypeRegistry::Register<RandomYRotator>("RandomYRotator")
        .Field("minY", &RandomYRotator::minY)
        .Field("maxY", &RandomYRotator::maxY);
    TypeRegistry::Register<ScaleRandomizer>("ScaleRandomizer")
        .Field("rangeMin", &ScaleRandomizer::rangeMin)
        .Field("rangeMax", &ScaleRandomizer::rangeMax);
    TypeRegistry::Register<SimpleRotation>("SimpleRotation")
        .Field("yAngle", &SimpleRotation::yAngle)
        .Field("i", &SimpleRotation::i);
}

}  // namespace game
