/*
 * Measures a node for layout in two steps. A natural size comes from the first source that
 * applies, such as an enabled group or the authored rectangle, and the values set on an enabled
 * LayoutElement then replace parts of it. A node with none of these sources starts from zero
 * sizes.
 */
#include "platform/ui/LayoutElement.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace platform {
namespace {

// A disabled element counts as absent, so neither its sizes nor its ignoreLayout have any effect.
const LayoutElement* LiveElement(const GameObject& go) {
    const auto* e = go.GetComponent<LayoutElement>();
    return e && e->enabled() ? e : nullptr;
}

LayoutSizes Apply(LayoutSizes natural, float min, float preferred, float flexible) {
    LayoutSizes s = natural;
    // Zero is a real override here; only negative values leave the natural size in place.
    if (min >= 0) s.min = min;
    if (preferred >= 0) s.preferred = preferred;
    if (flexible >= 0) s.flexible = flexible;
    // Raising only the minimum lifts the preferred size as well: a natural 40 with a minimum of 60
    // ends as 60 and 60.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

}  // namespace

LayoutSizes LayoutElement::GetHeights(const Transform& node) {
    const GameObject& go = node.gameObject();
    LayoutSizes natural;
    const auto* group = go.GetComponent<VerticalLayoutGroup>();
    const auto* text = go.GetComponent<Text>();
    if (group && group->enabled()) {
        natural = group->GetHeights();
    } else if (text && text->enabled()) {
        natural.min = natural.preferred = text->GetPreferredHeight();
    } else if (const auto* rt = go.GetComponent<RectTransform>()) {
        // A plain rectangle keeps its authored size rather than collapsing.
        natural.min = natural.preferred = std::max(0.0f, rt->sizeDelta.y);
    }
    const LayoutElement* e = LiveElement(go);
    // Without an element the sizes still pass through Apply, which keeps preferred from falling
    // below min.
    return e ? Apply(natural, e->minHeight, e->preferredHeight, e->flexibleHeight) : Apply(natural, -1, -1, -1);
}

// Text has no case of its own on this axis: a caption's width is its authored sizeDelta.x,
// although its height follows its lines.
LayoutSizes LayoutElement::GetWidths(const Transform& node) {
    const GameObject& go = node.gameObject();
    LayoutSizes natural;
    const auto* group = go.GetComponent<VerticalLayoutGroup>();
    if (group && group->enabled()) {
        natural.min = natural.preferred = group->GetPreferredWidth();
    } else if (const auto* rt = go.GetComponent<RectTransform>()) {
        natural.min = natural.preferred = std::max(0.0f, rt->sizeDelta.x);
    }
    const LayoutElement* e = LiveElement(go);
    return e ? Apply(natural, e->minWidth, e->preferredWidth, e->flexibleWidth) : Apply(natural, -1, -1, -1);
}

bool LayoutElement::TakesPartInLayout(const Transform& node) {
    const GameObject& go = node.gameObject();
    // This tests the node's own active flag, not whether its parents are active.
    if (!go.activeSelf() || !go.GetComponent<RectTransform>()) return false;
    const LayoutElement* e = LiveElement(go);
    return !(e && e->ignoreLayout);
}

}  // namespace platform
