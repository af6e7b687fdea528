#pragma once
// Text standing in the world (a board over the track, a label on a door), built as a mesh of
// strokes so it bends, fogs and lights with the world around it. The glyphs are a chalk-stroke
// set for numbers and sums: digits, + - * / = ? . and space. A character outside the set leaves
// a gap and a warning, so a content typo shows rather than crashing or vanishing silently.
//
// The mesh is handed to the MeshRenderer on the same object (its material gives the colour), and
// rebuilt only when the text changes, so a label that stays the same costs nothing per frame.
#include <memory>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/render/Mesh.h"

namespace platform {

class TextMesh : public Component {
public:
    float characterSize = 0.5f;  // glyph height in world units
    float strokeWidth = 0.16f;   // chalk line width, as a fraction of the glyph height
    float depth = 0.02f;         // how far the strokes stand out of the board

    const std::string& text() const { return m_Text; }
    void SetText(std::string_view text);
    const std::shared_ptr<const Mesh>& mesh() const { return m_Mesh; }

    static bool HasGlyph(char c);
    // The strokes of `text` laid out centred on the origin in the XY plane, read from -Z.
    static std::shared_ptr<const Mesh> Build(std::string_view text, float characterSize, float strokeWidth,
                                             float depth);

protected:
    void Awake() override;

private:
    void Rebuild();

    std::string m_Text;
    std::shared_ptr<const Mesh> m_Mesh;
    bool m_Awake = false;
};

}  // namespace platform
