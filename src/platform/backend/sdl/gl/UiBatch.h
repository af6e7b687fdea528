#pragma once
// The UI pass's geometry for one frame: every quad in one vertex array, split into draw
// commands only where the texture or the clip rectangle has to change. Plain data, no GL, so
// the batching can be checked on its own.
#include <cstdint>
#include <vector>

#include "platform/ui/UITypes.h"

namespace platform::gl {

// How the fragment shader treats a quad.
enum class UiShade : std::uint8_t {
    Solid = 0,   // rounded rectangle in the vertex colour
    Text = 1,    // coverage from the atlas's red channel
    Image = 2,   // texture colour, inside the rounded rectangle
    Shadow = 3,  // blurred rounded rectangle
};

struct UiVertex {
    float x = 0, y = 0;            // target pixels, origin bottom-left
    float u = 0, v = 0;
    float localX = 0, localY = 0;  // pixels from the shape's centre
    float halfWidth = 0, halfHeight = 0;
    float radius = 0, softness = 0;
    float shade = 0;
    std::uint32_t color = 0;       // RGBA8, R in the lowest byte
};

// Textures are named by key, not by GL name, so the batch stays GL-free: 0 is "no texture
// needed" (solid shapes draw with any texture bound), anything else the renderer resolves.
using UiTextureKey = std::uint32_t;
inline constexpr UiTextureKey kUiNoTexture = 0;

struct UiScissor {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const UiScissor&) const = default;
};

struct UiDrawCommand {
    UiTextureKey texture = kUiNoTexture;
    UiScissor scissor;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

std::uint32_t PackColor(const Color& c);
// The clip rectangle as whole pixels of a target, rounded outward and kept on the target.
UiScissor ScissorFor(const UIRect& clip, int targetWidth, int targetHeight);

// One quad's shape: where it is, what it samples and how it is shaded.
struct UiQuad {
    UIRect rect;
    Vector4 uv{0, 0, 1, 1};  // u0, v0 (bottom), u1, v1 (top)
    Color color;
    Color topColor;          // the top edge, for gentle gradients; same as color for flat fills
    UiShade shade = UiShade::Solid;
    float radius = 0;
    float softness = 0;      // Shadow only: blur width in pixels
    float grow = 0;          // pixels the drawn quad extends past `rect` (room for a shadow's blur)
    UiTextureKey texture = kUiNoTexture;
};

class UiBatch {
public:
    void Begin(int targetWidth, int targetHeight);
    void SetClip(const UIRect& clip);
    // Dropped when it lies wholly outside the clip rectangle or has no area.
    void Add(const UiQuad& quad);

    const std::vector<UiVertex>& vertices() const { return m_Vertices; }
    const std::vector<UiDrawCommand>& commands() const { return m_Commands; }
    std::size_t quadCount() const { return m_Vertices.size() / 4; }
    int targetWidth() const { return m_TargetWidth; }
    int targetHeight() const { return m_TargetHeight; }

private:
    std::vector<UiVertex> m_Vertices;
    std::vector<UiDrawCommand> m_Commands;
    UIRect m_Clip;
    UiScissor m_Scissor;
    int m_TargetWidth = 0;
    int m_TargetHeight = 0;
};

}  // namespace platform::gl
