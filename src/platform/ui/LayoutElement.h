#pragma once
// Overrides what a layout group sees of a node. Negative values mean "not set": the node's
// natural size is used (a nested group's column, a text's lines, else `sizeDelta`).
#include "platform/Component.h"
#include "platform/ui/UIKind.h"

namespace platform {

class Transform;

struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;  // share of extra space; 0 takes none
};

class LayoutElement : public Component {
public:
    LayoutElement() { AddKindBits(ui_kind::kLayoutElement); }
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;

    // What a layout group uses for `node` (preferred is never below min).
    static LayoutSizes GetHeights(const Transform& node);
    static LayoutSizes GetWidths(const Transform& node);
    // Active, has a RectTransform, and not excluded with ignoreLayout.
    static bool TakesPartInLayout(const Transform& node);
};

}  // namespace platform
