#pragma once
// Placement of a game object: local position/rotation/scale relative to its parent.
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace platform {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_GameObject(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_GameObject; }

    // --- hierarchy
    Transform* parent() const { return m_Parent; }
    // Keeps the world placement when worldPositionStays, otherwise keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    std::size_t childCount() const { return m_Children.size(); }
    Transform* GetChild(std::size_t index) const { return m_Children[index]; }
    const std::vector<Transform*>& children() const { return m_Children; }
    // A descendant by slash-separated path of names ("Body/Collider"), or null.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    // Order among the parent's children (draw and layout order for UI).
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform& root();

    // --- local placement
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};

    // --- world placement
    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);

    Vector3 right() const { return rotation() * kVectorRight; }
    Vector3 up() const { return rotation() * kVectorUp; }
    Vector3 forward() const { return rotation() * kVectorForward; }

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates by Euler degrees about the object's own axes.
    void Rotate(const Vector3& eulerDegrees);

private:
    friend class GameObject;
    friend class Scene;
    friend class ContentBuilder;
    void DetachChild(Transform* child);
    // Content builds a whole tree under nodes that stay inactive until their children are done.
    // While the parent itself is inactive, the owner's own flag cannot wake or put to sleep anything
    // below it, so it is stored without walking the subtree (a walk per node made deep trees cubic to
    // build). Under an active parent it is a plain SetActive.
    void SetActiveUnderInactiveParent(bool active);

    GameObject* m_GameObject;
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
};

}  // namespace platform
