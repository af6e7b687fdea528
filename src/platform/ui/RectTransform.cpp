/*
 * Sets a node's anchor fields and answers where the node lies. Each query resolves the whole chain
 * of ancestors again through UILayout, so asking repeatedly in a loop repeats that climb.
 */
#include "platform/ui/RectTransform.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIKind.h"

namespace platform {

// The pivot keeps its value, so scaling still happens about the point set before.
void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void RectTransform::Place(Vector2 anchorAndPivot, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    anchoredPosition = position;
    sizeDelta = size;
}

UIRect RectTransform::GetWorldRect() const { return UILayout::Resolve(transform()).world(); }
UIRect RectTransform::GetScreenRect() const { return UILayout::Resolve(transform()).screen(); }
UIRect RectTransform::GetLocalRect() const { return UILayout::Resolve(transform()).rect; }

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // The climb does not stop at the first match: a later one overwrites it, so with nested
    // canvases the topmost is returned.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = ui_kind::Find<Canvas>(t->gameObject())) found = c;
    return found;
}

RectTransform& RectTransform::Of(GameObject& object) {
    if (auto* rt = ui_kind::Find<RectTransform>(object)) return *rt;
    return *object.AddComponent<RectTransform>();
}

}  // namespace platform
