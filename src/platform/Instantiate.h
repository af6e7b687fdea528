#pragma once
// Synchronous copies of object trees: a template the asset catalogue has loaded, or any live
// object with its children. The pool, clouds and power-up effects copy a loaded template many
// times without waiting a frame for the catalogue.
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace platform {

// A synchronous copy of `original` (a template the asset catalogue has loaded, or any live object
// tree): every component with its field values, the children, tags, layers; references that point
// inside the copied tree point at the copy's counterparts, references outside stay. Named
// "<original name>(Clone)". Placed at the world position and rotation, under `parent` (keeping that
// world placement) or at the root; inactive when `active` is false. A copy of a catalogue template
// counts as a catalogue instance (it holds a reference; AssetCatalogue::ReleaseInstance works on it).
//
// Only what content can set is copied: the registered fields of each component (and the state a
// type declares with CopyState). A component of a type that is not registered cannot be copied; it
// is left out with an error in the log. Routines are not copied; Awake and OnEnable run on the copy
// as on any new object, once it is active. Null, with an error, when `parent` lies in another scene.
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr, bool active = true);
// The same at the original's own local placement under `parent`, or at its world placement at the root.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool active = true);

}  // namespace platform
