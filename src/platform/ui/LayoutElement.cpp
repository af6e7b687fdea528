/*
 * Works out the sizes a layout group uses for a node, in two steps. A natural size comes from the
 * node's content or its authored rectangle, then an enabled LayoutElement on the same node
 * overrides it value by value. Nothing is cached, so changes show at the next query.
 */
#include "platform/ui/LayoutElement.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/ui/UIKind.h"

namespace platform {
namespace {

const LayoutElement* LiveElement(const GameObject& go) {
    const auto* e = ui_kind::Find<LayoutElement>(go);
    return e && e->enabled() ? e : nullptr;
}

// Zero counts as a real override; only negative values keep the natural one.
LayoutSizes Apply(LayoutSizes natural, float min, float preferred, float flexible) {
    LayoutSizes s = natural;
    if (min >= 0) s.min = min;
    if (preferred >= 0) s.preferred = preferred;
    if (flexible >= 0) s.flexible = flexible;
    // With a natural height of 40 and minHeight 60 alone set, preferred rises from 40 to 60.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

}  // namespace

LayoutSizes LayoutElement::GetHeights(const Transform& node) {
    const GameObject& go = node.gameObject();
    LayoutSizes natural;
    const auto* group = ui_kind::Find<VerticalLayoutGroup>(go);
    const auto* text = ui_kind::Find<Text>(go);
    // The first enabled source wins: group, then text, then rectangle. A disabled group or text
    // falls through to the next.
    if (group && group->enabled()) {
        natural = group->GetHeights();
    } else if (text && text->enabled()) {
        natural.min = natural.preferred = text->GetPreferredHeight();
    } else if (const auto* rt = ui_kind::Find<RectTransform>(go)) {
        // A plain rectangle keeps its authored size rather than collapsing.
        natural.min = natural.preferred = std::max(0.0f, rt->sizeDelta.y);
    }
    const LayoutElement* e = LiveElement(go);
    // The -1 arguments override nothing, but still pass through the rule that preferred is at
    // least min.
    return e ? Apply(natural, e->minHeight, e->preferredHeight, e->flexibleHeight) : Apply(natural, -1, -1, -1);
}

LayoutSizes LayoutElement::GetWidths(const Transform& node) {
    const GameObject& go = node.gameObject();
    LayoutSizes natural;
    // Unlike heights, widths do not consult Text: a text node without an enabled group reports its
    // sizeDelta.x.
    const auto* group = ui_kind::Find<VerticalLayoutGroup>(go);
    if (group && group->enabled()) {
        natural.min = natural.preferred = group->GetPreferredWidth();
    } else if (const auto* rt = ui_kind::Find<RectTransform>(go)) {
        natural.min = natural.preferred = std::max(0.0f, rt->sizeDelta.x);
    }
    const LayoutElement* e = LiveElement(go);
    return e ? Apply(natural, e->minWidth, e->preferredWidth, e->flexibleWidth) : Apply(natural, -1, -1, -1);
}

bool LayoutElement::TakesPartInLayout(const Transform& node) {
    const GameObject& go = node.gameObject();
    if (!go.activeSelf() || !ui_kind::Find<RectTransform>(go)) return false;
    const LayoutElement* e = LiveElement(go);
    // A disabled LayoutElement counts as absent, so its ignoreLayout has no effect.
    return !(e && e->ignoreLayout);
}

}  // namespace platform
