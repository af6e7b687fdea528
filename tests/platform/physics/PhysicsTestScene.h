#pragma once
// A headless scene with helpers to place colliders and bodies, and a component that writes down
// every trigger-enter it hears.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineTest.h"

namespace physics_test {

using namespace platform;

class ContactLog : public Component {
public:
    std::vector<std::string> others;  // names of the other colliders' objects, in order heard
    void OnTriggerEnter(Collider& other) override { others.push_back(other.gameObject().name); }
};

class PhysicsScene {
public:
    PhysicsScene() {
        cwtest::ResetEngineState();
        Physics::gravity = Vector3(0, -9.81f, 0);
        Physics::queriesHitTriggers = true;
    }

    GameObject* Box(const std::string& name, Vector3 at, Vector3 size = Vector3(1), bool trigger = false,
                    int layer = 0, Transform* parent = nullptr) {
        GameObject* o = scene.CreateObject(name, parent);
        o->layer = layer;
        o->transform().SetLocalPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return o;
    }
    GameObject* Ball(const std::string& name, Vector3 at, float radius = 0.5f, bool trigger = false, int layer = 0) {
        GameObject* o = scene.CreateObject(name);
        o->layer = layer;
        o->transform().SetLocalPosition(at);
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->SetRadius(radius);
        sphere->SetIsTrigger(trigger);
        return o;
    }
    static Rigidbody* Kinematic(GameObject* o) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        return rb;
    }
    static ContactLog* Log(GameObject* o) { return o->AddComponent<ContactLog>(); }
    // One fixed step per call: the headless frame is longer than the fixed step.
    void Frame(int n = 1) { backend.Step(scene, n); }

    Scene scene;
    HeadlessBackend backend;
};

}  // namespace physics_test
