/*
 * Turns anchors, group slots and scales into frames. A frame starts at a root canvas or the screen
 * and passes down through ChildFrame; Resolve climbs first and builds the frames on its way back.
 * Rectangles stay in unscaled layout space, while offset and scale gather the scaling for ToWorld.
 * ArrangeChildren has to run on a parent before ChildFrame on its children, since it settles the
 * slots that ChildFrame reads.
 */
#include "platform/ui/UILayout.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/ui/UIKind.h"

namespace platform {

UIRect UIFrame::ToWorld(const UIRect& r) const {
    float x0 = offset.x + scale.x * r.x, x1 = offset.x + scale.x * r.xMax();
    float y0 = offset.y + scale.y * r.y, y1 = offset.y + scale.y * r.yMax();
    if (x1 < x0) std::swap(x0, x1);  // mirrored by a negative scale
    if (y1 < y0) std::swap(y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

UIFrame UILayout::RootFrame(const Canvas& canvas) {
    UIFrame f;
    const Vector2 size = canvas.size();
    f.rect = {0, 0, size.x, size.y};
    f.canvasScale = canvas.GetScaleFactor();
    f.canvas = &canvas;
    return f;
}

// A node moved to another parent fails this test, so its old slot is ignored.
bool UILayout::HasSlot(const RectTransform& rt, const Transform& parentNode) { return rt.m_SlotParent == &parentNode; }

// On one axis, a parent from 0 to 800, anchors and pivot at 0.5, position 20 and size 100 put the
// pivot at 420 and the rectangle at 370 to 470.
UIRect UILayout::AnchoredRect(const RectTransform& rt, const UIRect& parent) {
    const Vector2 aMin = parent.min() + parent.size() * rt.anchorMin;
    const Vector2 aMax = parent.min() + parent.size() * rt.anchorMax;
    const Vector2 span = aMax - aMin;
    Vector2 size = span + rt.sizeDelta;
    if (const auto* fitter = ui_kind::Find<ContentSizeFitter>(rt.gameObject()); fitter && fitter->enabled()) {
        // A negative fitted size leaves that axis as the anchors gave it.
        if (const float w = fitter->FittedWidth(); w >= 0) size.x = w;
        if (const float h = fitter->FittedHeight(); h >= 0) size.y = h;
    }
    size = glm::max(size, Vector2(0, 0));
    const Vector2 pivotPoint = aMin + span * rt.pivot + rt.anchoredPosition;
    const Vector2 pos = pivotPoint - size * rt.pivot;
    return {pos.x, pos.y, size.x, size.y};
}

void UILayout::ArrangeChildren(const Transform& node, const UIRect& rect) {
    const auto* group = ui_kind::Find<VerticalLayoutGroup>(node.gameObject());
    if (group && group->enabled()) {
        group->Arrange(rect);
        return;
    }
    // Without this, children of a removed or disabled group would stay where it last put them.
    for (const Transform* child : node.children())
        if (auto* rt = ui_kind::Find<RectTransform>(child->gameObject()); rt && rt->m_SlotParent == &node)
            rt->m_SlotParent = nullptr;
}

UIFrame UILayout::ChildFrame(const UIFrame& parent, const Transform& parentNode, const Transform& child) {
    UIFrame f = parent;
    const auto* rt = ui_kind::Find<RectTransform>(child.gameObject());
    if (!rt) return f;  // a plain object inside the UI passes its parent's rectangle on
    f.rect = HasSlot(*rt, parentNode) ? rt->m_Slot : AnchoredRect(*rt, parent.rect);
    const Vector2 k{child.localScale().x, child.localScale().y};
    if (k != Vector2(1, 1)) {
        // Scaling happens about the pivot and carries down to the children.
        const Vector2 p = f.rect.min() + f.rect.size() * rt->pivot;
        f.scale = parent.scale * k;
        // Keeps the pivot still: under an unscaled parent, pivot 100 and k 2 give offset -100, so
        // 100 maps to 100 and 110 to 120.
        f.offset = parent.offset + parent.scale * (p - p * k);
    }
    return f;
}

UIFrame UILayout::Resolve(const Transform& node) {
    if (const auto* canvas = ui_kind::Find<Canvas>(node.gameObject()); canvas && canvas->isRootCanvas())
        return RootFrame(*canvas);
    const Transform* parent = node.parent();
    if (!parent) {
        // Outside any canvas: place against the screen at one pixel per unit.
        UIFrame screen;
        screen.rect = {0, 0, static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight())};
        UIFrame f = screen;
        if (const auto* rt = ui_kind::Find<RectTransform>(node.gameObject())) f.rect = AnchoredRect(*rt, screen.rect);
        return f;
    }
    const UIFrame pf = Resolve(*parent);
    // Runs at each level of the climb, so a mere query also rewrites the slots of the children it
    // passes.
    ArrangeChildren(*parent, pf.rect);
    return ChildFrame(pf, *parent, node);
}

}  // namespace platform
