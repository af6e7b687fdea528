#pragma once
// A label. `text` is what the player reads and what tests read back. Sizes are in canvas units;
// the renderer measures glyphs, while layout uses the estimate below (lines × line height).
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/UIKind.h"

namespace platform {

class Text : public Graphic {
public:
    Text() {
        AddKindBits(ui_kind::kText);
        raycastTarget = false;  // labels let taps through to what they label
    }

    std::string text;
    std::string font;  // font key; empty for the game's default font
    float fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = true;            // wrap at the rectangle's width, else run past it
    bool verticalOverflow = true;  // lines beyond the rectangle still show
    float lineSpacing = 1;

    // Height the text wants: its explicit lines at 1.2 × font size each.
    float GetPreferredHeight() const;
};

}  // namespace platform
