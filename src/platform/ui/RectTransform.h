#pragma once
// The rectangle of a UI node, placed inside its parent's rectangle the usual way:
// anchors (fractions of the parent), a pivot (fraction of itself), a position of the pivot
// relative to the anchors, and a size added to the anchors' span. Units are canvas units.
// The object's Transform gives the hierarchy and `localScale` (x, y), which scales the node
// and its children about the pivot; the Transform's position is not used by UI.
// A child of a vertical layout group is placed by the group; its own anchors are then ignored
// and `sizeDelta` is its natural size.
#include "platform/Component.h"
#include "platform/ui/UITypes.h"
#include "platform/ui/UIKind.h"

namespace platform {

class Canvas;

class RectTransform : public Component {
public:
    RectTransform() { AddKindBits(ui_kind::kRectTransform); }
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // Fills the parent exactly.
    void Stretch();
    // A fixed-size rectangle whose anchors and pivot sit at the same point of the parent.
    void Place(Vector2 anchorAndPivot, Vector2 position, Vector2 size);

    // Where the node is now, in canvas units and in screen pixels (origin bottom-left).
    // Computed from the current fields of the node and its ancestors, so it is right even
    // between layout passes.
    UIRect GetWorldRect() const;
    UIRect GetScreenRect() const;
    // The node's own size before scaling.
    Vector2 rectSize() const { return GetLocalRect().size(); }
    // The rectangle in the canvas's unscaled layout space.
    UIRect GetLocalRect() const;

    // The root canvas this node is drawn on, or null.
    Canvas* canvas() const;

    // The node's RectTransform, added when the object has none yet.
    static RectTransform& Of(GameObject& object);

private:
    friend class VerticalLayoutGroup;
    friend struct UILayout;
    // Written by the parent's layout group each pass; valid while m_SlotParent is the parent.
    UIRect m_Slot;
    const Transform* m_SlotParent = nullptr;
};

}  // namespace platform
