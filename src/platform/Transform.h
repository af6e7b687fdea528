#pragma once
// Placement of a game object: local position/rotation/scale relative to its parent.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace platform {

class GameObject;

// Cache-line aligned: a read of an unchanged transform looks at its first two lines only.
class alignas(64) Transform {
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
    // Plain fields, written directly all over the game: the world placement below is cached, and
    // the cache checks these against the values it was built from on every read, so no writer can
    // leave it stale.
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

    // Brings the cache in line with the local values and the parent's cache; cheap when nothing
    // moved (a walk up the chain comparing values, no matrix work).
    const Transform& Refresh() const {
        const std::uint64_t parentVersion = m_Parent ? m_Parent->Refresh().m_Version : 0;
        if (m_Version != 0 && m_SeenParentVersion == parentVersion && CacheMatchesLocal()) return *this;
        return Rebuild(parentVersion);
    }
    bool CacheMatchesLocal() const {
        // Branch-free on purpose: this runs for every transform read.
        const Vector3& p = localPosition;
        const Quaternion& r = localRotation;
        const Vector3& s = localScale;
        return ((m_SeenPosition.x == p.x) & (m_SeenPosition.y == p.y) & (m_SeenPosition.z == p.z) &
                (m_SeenRotation.x == r.x) & (m_SeenRotation.y == r.y) & (m_SeenRotation.z == r.z) &
                (m_SeenRotation.w == r.w) & (m_SeenScale.x == s.x) & (m_SeenScale.y == s.y) &
                (m_SeenScale.z == s.z)) != 0;
    }
    const Transform& Rebuild(std::uint64_t parentVersion) const;

    // What every read checks comes first, right after the local values: the parent, the count of
    // the parent's placement this cache was built on, and the values it was built from. Counts are
    // unique across transforms, so a new parent never matches the count seen of the old one.
    Transform* m_Parent = nullptr;
    mutable std::uint64_t m_SeenParentVersion = 0;
    mutable std::uint64_t m_Version = 0;  // 0: never built
    mutable Vector3 m_SeenPosition{0, 0, 0};
    mutable Quaternion m_SeenRotation{1, 0, 0, 0};
    mutable Vector3 m_SeenScale{1, 1, 1};

    GameObject* m_GameObject;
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
