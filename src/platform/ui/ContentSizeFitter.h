#pragma once
// Sizes its node to what the node's content asks for, e.g. a scroll list's content node grows
// with its rows so the list can scroll through all of them.
#include "platform/Component.h"
#include "platform/ui/UIKind.h"

namespace platform {

class ContentSizeFitter : public Component {
public:
    ContentSizeFitter() { AddKindBits(ui_kind::kContentSizeFitter); }
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;

    // The fitted size on each axis, or a negative value where the axis is unconstrained.
    float FittedWidth() const;
    float FittedHeight() const;
};

}  // namespace platform
