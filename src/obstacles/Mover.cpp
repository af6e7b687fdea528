/*
 * Sets the body's velocity once, along the forward axis at speed; without a body it does nothing.
 */
#include "obstacles/Mover.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void Mover::Awake() {
    if (!rb) rb = GetComponent<platform::Rigidbody>();
    if (platform::Rigidbody* body = rb.get()) body->velocity = transform().forward() * speed;
}

}  // namespace game
