#pragma once
// The root of one screen of UI. Its rectangle is the whole screen, measured in canvas units:
// content is authored against `referenceResolution`, and the canvas scales that to the actual
// screen so portrait phones and landscape desktop windows both show the whole layout.
#include "platform/Component.h"
#include "platform/ui/UITypes.h"
#include "platform/ui/UIKind.h"

namespace platform {

class Canvas : public Component {
public:
    Canvas() { AddKindBits(ui_kind::kCanvas); }
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    // Expand: the reference rectangle always fits (width matched on tall screens, height on
    // wide ones). MatchWidthOrHeight blends the two by `matchWidthOrHeight` (0 width, 1 height).
    enum class MatchMode { Expand, Shrink, MatchWidthOrHeight };

    int sortOrder = 0;  // higher draws on top and is hit first
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    MatchMode screenMatchMode = MatchMode::Expand;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1;  // ConstantPixelSize only

    // Screen pixels per canvas unit for the current screen size.
    float GetScaleFactor() const;
    // The canvas rectangle in canvas units (origin 0,0).
    Vector2 size() const;
    // A canvas below another canvas is laid out as part of its parent's tree.
    bool isRootCanvas() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
