/*
 * Forwards scene queries to the physics world of a scene. The forms without a scene argument look
 * up Scene::current() and call the explicit forms, which hand the work to PhysicsWorld::For. With
 * no current scene the answer is a miss: false, or a count of 0. No results are kept here between
 * calls.
 */
#include "platform/physics/Physics.h"

#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
// The body is searched for at the time of this call, not of the cast, so reparenting or disabling
// a body in between changes the answer.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Cleared before the scene check, so a caller without a current scene does not read values
    // from an earlier cast.
    hit = RaycastHit{};
    Scene* scene = Scene::current();
    return scene && Raycast(*scene, origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Scene& scene, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::For(scene).Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                        const Quaternion& orientation, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    Scene* scene = Scene::current();
    return scene ? OverlapBox(*scene, center, halfExtents, results, orientation, layerMask, triggers) : 0;
}

int Physics::OverlapBox(Scene& scene, const Vector3& center, const Vector3& halfExtents,
                        std::span<Collider*> results, const Quaternion& orientation, std::uint32_t layerMask,
                        QueryTriggerInteraction triggers) {
    // The world takes the orientation before the results, the reverse of this function's own
    // order.
    return PhysicsWorld::For(scene).OverlapBox(center, halfExtents, orientation, results, layerMask, triggers);
}

int Physics::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    Scene* scene = Scene::current();
    return scene ? OverlapSphere(*scene, center, radius, results, layerMask, triggers) : 0;
}

int Physics::OverlapSphere(Scene& scene, const Vector3& center, float radius, std::span<Collider*> results,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::For(scene).OverlapSphere(center, radius, results, layerMask, triggers);
}

bool Physics::CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                          QueryTriggerInteraction triggers) {
    Scene* scene = Scene::current();
    return scene && CheckSphere(*scene, center, radius, layerMask, triggers);
}

bool Physics::CheckSphere(Scene& scene, const Vector3& center, float radius, std::uint32_t layerMask,
                          QueryTriggerInteraction triggers) {
    return PhysicsWorld::For(scene).CheckSphere(center, radius, layerMask, triggers);
}

void Physics::SyncTransforms() {
    // Works through a pointer lookup and does nothing when the scene has no physics world, whereas
    // the queries take a reference from For.
    if (Scene* scene = Scene::current())
        if (auto* world = scene->GetSystem<PhysicsWorld>()) world->SyncTransforms();
}

}  // namespace platform
