/*
 * Measures and places a column of children. GetHeights and GetPreferredWidth report what the
 * column wants; Arrange takes a rectangle and writes a slot into each participating child's
 * RectTransform. ChildHeights feeds both GetHeights and Arrange, so measuring and placing follow
 * the same height rule. Nothing is cached between calls, so each works from the children's current
 * fields.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIKind.h"

namespace platform {
namespace {

LayoutSizes ChildHeights(const VerticalLayoutGroup& g, const Transform& child) {
    // A fixed height is both minimum and preferred with no flexible share, so Arrange neither
    // shrinks nor stretches such a child.
    if (!g.childControlHeight) {
        const float h = std::max(0.0f, ui_kind::Find<RectTransform>(child.gameObject())->sizeDelta.y);
        return {h, h, 0};
    }
    LayoutSizes s = LayoutElement::GetHeights(child);
    // Force expand guarantees a share of at least 1; a larger weight of the child's own is kept.
    if (g.childForceExpandHeight) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

}  // namespace

LayoutSizes VerticalLayoutGroup::GetHeights() const {
    LayoutSizes total;
    int n = 0;
    for (const Transform* child : transform().children()) {
        if (!LayoutElement::TakesPartInLayout(*child)) continue;
        const LayoutSizes s = ChildHeights(*this, *child);
        total.min += s.min;
        total.preferred += s.preferred;
        ++n;
    }
    // Gaps lie only between children: three children at spacing 10 add 20. The max keeps an empty
    // column from subtracting a gap.
    const float extra = padding.top + padding.bottom + spacing * static_cast<float>(std::max(0, n - 1));
    total.min += extra;
    total.preferred += extra;
    return total;
}

float VerticalLayoutGroup::GetPreferredWidth() const {
    float widest = 0;
    for (const Transform* child : transform().children())
        if (LayoutElement::TakesPartInLayout(*child)) widest = std::max(widest, LayoutElement::GetWidths(*child).preferred);
    return padding.left + padding.right + widest;
}

void VerticalLayoutGroup::Arrange(const UIRect& rect) const {
    const auto& children = transform().children();
    int n = 0;
    float sumMin = 0, sumPref = 0, sumFlex = 0;
    for (const Transform* child : children) {
        if (!LayoutElement::TakesPartInLayout(*child)) {
            // A child that has left the layout must not keep the slot parent an earlier Arrange
            // gave it.
            if (auto* rt = ui_kind::Find<RectTransform>(child->gameObject())) rt->m_SlotParent = nullptr;
            continue;
        }
        const LayoutSizes s = ChildHeights(*this, *child);
        sumMin += s.min;
        sumPref += s.preferred;
        sumFlex += s.flexible;
        ++n;
    }
    if (n == 0) return;

    const float spacingTotal = spacing * static_cast<float>(n - 1);
    const float innerHeight = rect.height - padding.top - padding.bottom;
    const float available = innerHeight - spacingTotal;
    // Short of room, children shrink from preferred toward minimum; with room to spare, the
    // flexible ones share it.
    float shrink = 1;
    // With 80 available, minimums of 40 and preferred heights of 120 in total, shrink is 0.5, so a
    // child of 20 to 60 gets 40. Below the minimums it stays 0 and the column overflows downward.
    if (available < sumPref) shrink = sumPref > sumMin ? std::clamp((available - sumMin) / (sumPref - sumMin), 0.0f, 1.0f) : 1.0f;
    const float extra = available > sumPref && sumFlex > 0 ? available - sumPref : 0;

    float used = spacingTotal;
    // Two passes over the same rule: first the total height (for alignment), then placement.
    auto heightOf = [&](const LayoutSizes& s) {
        if (available < sumPref) return s.min + (s.preferred - s.min) * shrink;
        return s.preferred + (sumFlex > 0 ? extra * s.flexible / sumFlex : 0);
    };
    for (const Transform* child : children)
        if (LayoutElement::TakesPartInLayout(*child)) used += heightOf(ChildHeights(*this, *child));

    // Zero when flexible children have taken the spare room or the column overflows; otherwise the
    // alignment puts none, half or all of it above the first child.
    const float leftover = std::max(0.0f, innerHeight - used);
    float top = rect.yMax() - padding.top - leftover * (1 - AnchorY(childAlignment));
    const float innerWidth = std::max(0.0f, rect.width - padding.left - padding.right);
    for (const Transform* child : children) {
        if (!LayoutElement::TakesPartInLayout(*child)) continue;
        auto* rt = ui_kind::Find<RectTransform>(child->gameObject());
        const float h = heightOf(ChildHeights(*this, *child));
        float w = std::max(0.0f, rt->sizeDelta.x);
        if (childControlWidth) {
            const LayoutSizes ws = LayoutElement::GetWidths(*child);
            const bool expand = childForceExpandWidth || ws.flexible > 0;
            // The minimum wins over the inner width: with 100 inside, preferred 150 and minimum
            // 120, the child is 120 wide and sticks out.
            w = expand ? innerWidth : (ws.preferred <= innerWidth ? ws.preferred : std::max(ws.min, innerWidth));
        }
        const float x = rect.x + padding.left + (innerWidth - w) * AnchorX(childAlignment);
        // The y axis points up, so a slot's origin is its bottom edge, one height below the
        // running top.
        rt->m_Slot = {x, top - h, w, h};
        rt->m_SlotParent = &transform();
        top -= h + spacing;
    }
}

}  // namespace platform
