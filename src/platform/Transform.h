#pragma once
// Placement of a game object: local position/rotation/scale relative to its parent.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace platform {

class GameObject;
class Transform;

class TransformWatcher {
public:
    // The transform, or one above it, moved since the watcher last read its placement.
    virtual void TransformMoved(std::uint32_t cookie) = 0;
    // The transform is being destroyed while still watched.
    virtual void TransformGone(std::uint32_t cookie) = 0;

protected:
    ~TransformWatcher() = default;
};

// Cache-line aligned, with the flag every read tests at the front.
class alignas(64) Transform {
public:
    explicit Transform(GameObject& owner) : m_GameObject(&owner) {}
    ~Transform();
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
    // Room for that many children, for a node that gathers objects while the frames run.
    void ReserveChildren(std::size_t count) { m_Children.reserve(count); }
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
    // Written through the setters, which mark this transform and everything below it as moved,
    // so reading a placement that did not move costs nothing.
    const Vector3& localPosition() const { return m_LocalPosition; }
    const Quaternion& localRotation() const { return m_LocalRotation; }
    const Vector3& localScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3& v) {
        const bool same = v == m_LocalPosition;
        m_LocalPosition = v;
        if (!same) MarkMoved();
    }
    void SetLocalRotation(const Quaternion& q) {
        const bool same = q == m_LocalRotation;
        m_LocalRotation = q;
        if (!same) MarkMoved();
    }
    void SetLocalScale(const Vector3& v) {
        const bool same = v == m_LocalScale;
        m_LocalScale = v;
        if (!same) MarkMoved();
    }

    // A service that wants to hear which of the transforms it follows moved, without looking at
    // them all (physics, for the transforms that carry colliders). One per transform; it hears
    // the first move after each read of the placement, and when the transform goes away.
    void SetWatcher(TransformWatcher* watcher, std::uint32_t cookie) {
        m_Watcher = watcher;
        m_WatchCookie = cookie;
    }
    TransformWatcher* watcher() const { return m_Watcher; }
    std::uint32_t watchCookie() const { return m_WatchCookie; }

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

    Matrix4 localToWorldMatrix() const { return worldMatrix(); }
    // The cached placement itself, for readers that only look (physics, rendering).
    const Matrix4& worldMatrix() const { return Refresh().m_World; }
    // Moves on whenever the world placement of this transform may have changed (its own local
    // values, an ancestor's, or the parent chain). Values are unique across all transforms, so a
    // reader that stored one can compare it later even if the transform was swapped for another.
    std::uint64_t changeCount() const { return Refresh().m_Version; }
    // Moves on only when the chain of ancestors itself changes (re-parenting here or above).
    std::uint64_t hierarchyCount() const { return Refresh().m_HierarchyVersion; }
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

    // Marks this subtree as moved. A node already marked has its whole subtree marked (a clean
    // node's ancestors are always clean), so the walk stops there.
    void MarkMoved() {
        if (!m_Dirty) MarkSubtreeMoved();
    }
    void MarkSubtreeMoved();

    // Brings the cache in line with the local values: a flag test when nothing moved.
    const Transform& Refresh() const { return m_Dirty ? Rebuild() : *this; }
    const Transform& Rebuild() const;

    // What every read checks comes first.
    mutable bool m_Dirty = true;  // the cache below is stale; never built counts as stale
    Transform* m_Parent = nullptr;
    mutable std::uint64_t m_Version = 0;
    Vector3 m_LocalPosition{0, 0, 0};
    Quaternion m_LocalRotation{1, 0, 0, 0};
    Vector3 m_LocalScale{1, 1, 1};

    GameObject* m_GameObject;
    TransformWatcher* m_Watcher = nullptr;
    std::uint32_t m_WatchCookie = 0;
    std::vector<Transform*> m_Children;

    // The rest of the cache, read only by whoever asks for it.
    mutable const Transform* m_SeenParent = nullptr;
    mutable std::uint64_t m_SeenParentHierarchy = 0;
    mutable std::uint64_t m_HierarchyVersion = 0;
    mutable Quaternion m_WorldRotation{1, 0, 0, 0};
    mutable Vector3 m_LossyScale{1, 1, 1};
    mutable Matrix4 m_World{1};
};

}  // namespace platform
