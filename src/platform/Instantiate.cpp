/*
 * Copies an object tree in two passes. CopyTree first builds every node and component and records
 * each original with its counterpart in a CopyMap; RemapReferences then redirects references
 * through that map, which works only once the map is complete. Copy wraps both passes with
 * placement, adoption by the catalogue and, at the end, activation. CopyObjectTree runs just the
 * two passes and hands the node pairs to its caller.
 */
#include "platform/Instantiate.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Reflection.h"

namespace platform {
namespace {

// Original object (game object or component) -> its counterpart in the copy.
using CopyMap = std::unordered_map<const Object*, Object*>;

// Runs the type's own copyState, then climbs through its registered bases, so state declared on a
// base class is carried over too. The check against &type stops a type that lists itself as a base
// from recursing forever.
void CopyState(const TypeInfo& type, const Object& from, Object& to) {
    if (type.copyState) type.copyState(from, to);
    for (const auto& b : type.bases)
        if (const TypeInfo* base = TypeRegistry::Find(b); base && base != &type) CopyState(*base, from, to);
}

// The C++ name of a type that has no content name, for the log.
std::string ReadableName(const std::type_info& type) {
    // __cxa_demangle returns a malloc'd buffer, hence the std::free deleter. If it fails, the
    // mangled name is logged instead.
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                       std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void CopyComponent(const Component& from, GameObject& to, CopyMap& map) {
    // typeid on the reference gives the component's dynamic type, so the lookup is for the
    // concrete class and not for Component.
    const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(from)));
    if (!type || !type->addTo) {
        Log::Error(Log::Format("The component {0} on {1} cannot be copied: its type is not registered for content; "
                               "the copy goes without it.",
                               ReadableName(typeid(from)), from.gameObject().name));
        return;
    }
    Component* copy = type->addTo(to);
    // A component skipped here or above gets no map entry, so references to it from within the
    // copied tree keep pointing at the original.
    if (!copy) return;
    // Reference fields still name the originals after this step; the second pass corrects them.
    type->ForEachField([&](const FieldInfo& field) {
        if (field.copy) field.copy(&from, copy);
    });
    CopyState(*type, from, *copy);
    copy->SetEnabled(from.enabled());
    map[&from] = copy;
}

// Builds the copy of `from` under `parent`. The copy's root stays inactive while it is built, so
// no hook runs on a half-made tree.
GameObject* CopyTree(const GameObject& from, Scene& scene, Transform* parent, std::string name, bool isRoot,
                     CopyMap& map, std::vector<std::pair<const GameObject*, GameObject*>>* pairs = nullptr) {
    GameObject* to = scene.CreateObject(std::move(name), parent);
    // Set before anything is added: an object with no components or children has nothing to wake.
    to->SetActive(!isRoot && from.activeSelf());
    to->tag = from.tag;
    to->layer = from.layer;
    to->transform().SetLocalPosition(from.transform().localPosition());
    to->transform().SetLocalRotation(from.transform().localRotation());
    to->transform().SetLocalScale(from.transform().localScale());
    map[&from] = to;
    // Pairs come out parent first: for A with children B and C, and D under B, the order is A, B,
    // D, C.
    if (pairs) pairs->emplace_back(&from, to);
    for (const auto& c : from.components()) CopyComponent(*c, *to, map);
    for (const Transform* child : from.transform().children())
        CopyTree(child->gameObject(), scene, &to->transform(), child->gameObject().name, false, map, pairs);
    return to;
}

// Lets RemapFields skip fields that can't lead to an object. A list of optional object references
// recurses twice and gives true, while a list of plain numbers gives false and is never walked. A
// struct counts as true without looking at its fields.
bool MayHoldReferences(const ValueType& type) {
    switch (type.kind) {
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
        case ValueKind::Struct: return true;
        case ValueKind::List:
        case ValueKind::Optional: return type.element && MayHoldReferences(*type.element);
        default: return false;
    }
}

void Remap(const ValueType& type, void* value, const CopyMap& map);

void RemapFields(const TypeInfo& type, void* owner, const CopyMap& map) {
    type.ForEachField([&](const FieldInfo& field) {
        if (!field.address) return;
        const ValueType* valueType = field.valueType();
        if (!MayHoldReferences(*valueType)) return;
        if (void* value = field.address(owner)) Remap(*valueType, value, map);
    });
}

void Remap(const ValueType& type, void* value, const CopyMap& map) {
    switch (type.kind) {
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef: {
            // A null or outside target has no entry in the map and is left as it is.
            const auto it = map.find(type.target(value));
            if (it != map.end()) type.assign(value, it->second);
            return;
        }
        case ValueKind::List:
            for (std::size_t i = 0, n = type.size(value); i < n; ++i) Remap(*type.element, type.at(value, i), map);
            return;
        case ValueKind::Optional:
            // An optional without a value yields null and has nothing to remap.
            if (void* inner = type.value(value)) Remap(*type.element, inner, map);
            return;
        case ValueKind::Struct:
            if (const TypeInfo* record = TypeRegistry::Find(type.type)) RemapFields(*record, value, map);
            return;
        default: return;
    }
}

// References into the original tree move to the copy; the rest (assets, objects outside) stay.
void RemapReferences(const CopyMap& map) {
    for (const auto& [original, copy] : map) {
        // Game object entries serve only as targets for references; the fields to rewrite belong
        // to components. The map's iteration order doesn't matter, as each step changes one copy
        // only.
        if (!dynamic_cast<const Component*>(original)) continue;
        if (const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(*copy)))) RemapFields(*type, copy, map);
    }
}

GameObject* Copy(const GameObject& original, Transform* parent, const Vector3* position, const Quaternion* rotation,
                 bool active) {
    Scene& scene = original.scene();
    // Checked before anything is created, so a refusal leaves nothing to undo.
    if (parent && &parent->gameObject().scene() != &scene) {
        Log::Error(Log::Format("{0} cannot be copied under {1}: the parent is in another scene.", original.name,
                               parent->gameObject().name));
        return nullptr;
    }
    CopyMap map;
    GameObject* root = CopyTree(original, scene, parent, original.name + "(Clone)", true, map);
    RemapReferences(map);

    Transform& t = root->transform();
    if (position && rotation) {
        t.SetPositionAndRotation(*position, *rotation);
    } else if (!parent && original.transform().parent()) {
        // The copied local placement was relative to a parent the copy doesn't have. With a plain
        // parent at x = 10 and the original at local x = 2, the copy goes to x = 12, not 2.
        t.SetPositionAndRotation(original.transform().position(), original.transform().rotation());
    }

    // Uses the original's own flag, not its activity in the hierarchy, so copying a switched-on
    // object from under an inactive parent can still give an active copy.
    bool wanted = original.activeSelf();
    if (AssetCatalogue* catalogue = scene.GetSystem<AssetCatalogue>()) catalogue->AdoptCopy(original, *root, wanted);
    // Last, so Awake and OnEnable see the finished copy in its place.
    root->SetActive(active && wanted);
    return root;
}

}  // namespace

// Leaves the root inactive whatever the original's flag, so waking it is up to the caller. New
// pairs are appended; earlier entries in the vector stay.
GameObject* CopyObjectTree(const GameObject& original, Transform* parent, std::string name,
                           std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
    CopyMap map;
    GameObject* root = CopyTree(original, original.scene(), parent, std::move(name), true, map, &pairs);
    RemapReferences(map);
    return root;
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent, bool active) {
    return Copy(original, parent, &position, &rotation, active);
}

GameObject* Instantiate(const GameObject& original, Transform* parent, bool active) {
    return Copy(original, parent, nullptr, nullptr, active);
}

}  // namespace platform
