/*
 * Links transforms into a tree and works out world placements on demand. Setters mark a subtree as
 * stale, and the next world read goes through Refresh to Rebuild, which brings the parent up to
 * date first and then combines its cache with the local values. World setters convert into the
 * parent's space and end in the local setters. A link lives in both m_Parent and the parent's
 * m_Children, so SetParent changes the two together.
 */
#include "platform/Transform.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace platform {

// The rightmost factor acts first, so a vector turns about forward, then right, then up.
// Reordering the factors can change the result once two angles are non-zero.
Quaternion QuaternionEuler(float xDeg, float yDeg, float zDeg) {
    const Quaternion qx = glm::angleAxis(glm::radians(xDeg), kVectorRight);
    const Quaternion qy = glm::angleAxis(glm::radians(yDeg), kVectorUp);
    const Quaternion qz = glm::angleAxis(glm::radians(zDeg), kVectorForward);
    return qy * qx * qz;
}

Transform::~Transform() {
    if (m_Watcher) m_Watcher->TransformGone(m_WatchCookie);
}

void Transform::MarkSubtreeMoved() {
    m_Dirty = true;
    if (m_Watcher) m_Watcher->TransformMoved(m_WatchCookie);
    for (Transform* child : m_Children)
        if (!child->m_Dirty) child->MarkSubtreeMoved();
}

void Transform::DetachChild(Transform* child) {
    m_Children.erase(std::remove(m_Children.begin(), m_Children.end(), child), m_Children.end());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_Parent) return;
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // no cycles
    // Read before the links change, while the old parent still applies. The reads also leave this
    // node clean, so MarkMoved below really walks the subtree and tells the watchers.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (m_Parent) m_Parent->DetachChild(this);
    m_Parent = newParent;
    if (m_Parent) m_Parent->m_Children.push_back(this);
    MarkMoved();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Divides by the size of the parent's scale and puts its sign back: world scale 6 under a
        // parent at -2 gives 6 / 2 * -1 = -3, and -2 * -3 is 6 again.
        const Vector3 parentScale = m_Parent ? m_Parent->lossyScale() : Vector3(1);
        SetLocalScale(worldScale / glm::max(glm::abs(parentScale), Vector3(1e-6f)) * glm::sign(parentScale));
    }
    m_GameObject->OnParentChanged();
}

void Transform::SetActiveUnderInactiveParent(bool active) {
    if (!m_Parent || m_Parent->m_GameObject->activeSelf()) {
        m_GameObject->SetActive(active);
        return;
    }
    m_GameObject->m_ActiveSelf = active;
}

// Takes the first child with each name and does not backtrack: with two children called Body, only
// the first is searched for Collider. An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->m_Children)
            if (c->m_GameObject->name == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* p = this; p; p = p->m_Parent)
        if (p == &ancestor) return true;
    return false;
}

std::size_t Transform::GetSiblingIndex() const {
    if (!m_Parent) return 0;
    const auto& siblings = m_Parent->m_Children;
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
    if (!m_Parent) return;
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after the removal, so the index counts only the other siblings: moving A to 1 in A,
    // B, C gives B, A, C, and the 3 from SetAsLastSibling becomes 2.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetAsLastSibling() {
    if (m_Parent) SetSiblingIndex(m_Parent->m_Children.size());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return *t;
}

namespace {
// Shared by every transform so a stored count never matches a different placement.
std::uint64_t g_NextVersion = 1;
}  // namespace

const Transform& Transform::Rebuild() const {
    if (m_Parent) m_Parent->Refresh();
    const Matrix4 local = glm::translate(Matrix4(1), m_LocalPosition) * glm::mat4_cast(m_LocalRotation) *
                          glm::scale(Matrix4(1), m_LocalScale);
    m_World = m_Parent ? m_Parent->m_World * local : local;
    m_WorldRotation = m_Parent ? m_Parent->m_WorldRotation * m_LocalRotation : m_LocalRotation;
    m_LossyScale = m_Parent ? m_Parent->m_LossyScale * m_LocalScale : m_LocalScale;
    const std::uint64_t parentHierarchy = m_Parent ? m_Parent->m_HierarchyVersion : 0;
    // The parent was refreshed above, so re-parenting higher up arrives here as a changed parent
    // number and is passed on down, while a plain move leaves the number alone. Numbers start at
    // 1, so version 0 means never built.
    if (m_Version == 0 || m_SeenParent != m_Parent || m_SeenParentHierarchy != parentHierarchy)
        m_HierarchyVersion = g_NextVersion++;
    m_SeenParent = m_Parent;
    m_SeenParentHierarchy = parentHierarchy;
    m_Version = g_NextVersion++;
    m_Dirty = false;
    return *this;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(worldMatrix()); }

Vector3 Transform::position() const { return Vector3(worldMatrix()[3]); }

void Transform::SetPosition(const Vector3& world) {
    SetLocalPosition(m_Parent ? m_Parent->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const { return Refresh().m_WorldRotation; }

// Takes the parent's turn out of the wanted one: under a parent at 90 degrees about up, a world
// turn of 120 about up is stored as 30.
void Transform::SetRotation(const Quaternion& world) {
    SetLocalRotation(m_Parent ? glm::normalize(glm::inverse(m_Parent->rotation()) * world) : world);
}

Vector3 Transform::lossyScale() const { return Refresh().m_LossyScale; }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    SetPosition(p);
    SetRotation(r);
}

Vector3 Transform::TransformPoint(const Vector3& local) const { return Vector3(worldMatrix() * Vector4(local, 1)); }

// Undoes each node's position, rotation and scale in that order, from the root down, reading local
// values and not the cached matrices. With position 10, scale 2 and no rotation, world 14 gives
// (14 - 10) / 2 = 2.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Vector3 inParent = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
    const Vector3 unrotated = glm::inverse(m_LocalRotation) * (inParent - m_LocalPosition);
    return unrotated / glm::max(glm::abs(m_LocalScale), Vector3(1e-6f)) * glm::sign(m_LocalScale);
}

void Transform::Rotate(const Vector3& eulerDegrees) {
    SetLocalRotation(glm::normalize(m_LocalRotation * QuaternionEuler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z)));
}

}  // namespace platform
