#pragma once
// Stacks the active children of a node top to bottom: padding, then each child at the height
// its layout element asks for (never below its minimum), `spacing` apart. Children excluded
// with LayoutElement::ignoreLayout, inactive ones and plain non-UI objects are left alone.
#include "platform/Component.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/UITypes.h"
#include "platform/ui/UIKind.h"

namespace platform {

class VerticalLayoutGroup : public Component {
public:
    VerticalLayoutGroup() { AddKindBits(ui_kind::kVerticalLayoutGroup); }
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;   // children take the widths the group gives them
    bool childControlHeight = true;  // children take their layout heights (else keep sizeDelta.y)
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = false;

    // The whole column: padding, children and spacing.
    LayoutSizes GetHeights() const;
    float GetPreferredWidth() const;
    // Places the children inside `rect` (the group's own rectangle in layout space).
    void Arrange(const UIRect& rect) const;
};

}  // namespace platform
