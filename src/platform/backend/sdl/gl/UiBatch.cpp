/*
 * Collects a frame's quads into one vertex array and groups neighbours into draw commands. Begin
 * clears the frame and sets the clip to the whole target, SetClip applies to quads added after it,
 * and Add culls, joins or opens a command and writes four vertices. Quads are never reordered, so
 * later ones still draw over earlier ones. Only index ranges are stored: whoever draws must supply
 * six indices for every four vertices.
 */
#include "platform/backend/sdl/gl/UiBatch.h"

#include <algorithm>
#include <cmath>

namespace platform::gl {
namespace {

std::uint32_t Channel(float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::uint32_t PackColor(const Color& c) {
    // Opaque red packs to 0xFF0000FF: red in the lowest byte, alpha in the highest.
    return Channel(c.r) | (Channel(c.g) << 8) | (Channel(c.b) << 16) | (Channel(c.a) << 24);
}

UiScissor ScissorFor(const UIRect& clip, int targetWidth, int targetHeight) {
    const int x0 = std::clamp(static_cast<int>(std::floor(clip.x)), 0, targetWidth);
    const int y0 = std::clamp(static_cast<int>(std::floor(clip.y)), 0, targetHeight);
    // Using x0 as the lower bound keeps the width from going negative for a clip off the target. A
    // clip from 10.4 to 30.7 becomes x0 = 10, x1 = 31, width 21.
    const int x1 = std::clamp(static_cast<int>(std::ceil(clip.xMax())), x0, targetWidth);
    const int y1 = std::clamp(static_cast<int>(std::ceil(clip.yMax())), y0, targetHeight);
    return {x0, y0, x1 - x0, y1 - y0};
}

void UiBatch::Begin(int targetWidth, int targetHeight) {
    m_TargetWidth = std::max(0, targetWidth);
    m_TargetHeight = std::max(0, targetHeight);
    m_Vertices.clear();
    m_Commands.clear();
    SetClip({0, 0, static_cast<float>(m_TargetWidth), static_cast<float>(m_TargetHeight)});
}

void UiBatch::SetClip(const UIRect& clip) {
    m_Clip = clip;
    m_Scissor = ScissorFor(clip, m_TargetWidth, m_TargetHeight);
}

void UiBatch::Add(const UiQuad& q) {
    if (q.rect.empty() || m_Scissor.width <= 0 || m_Scissor.height <= 0) return;
    // Culling uses the grown rectangle, so a shadow whose blur alone reaches into the clip is
    // still drawn.
    const UIRect drawn{q.rect.x - q.grow, q.rect.y - q.grow, q.rect.width + 2 * q.grow, q.rect.height + 2 * q.grow};
    if (!drawn.Overlaps(m_Clip)) return;

    // Joins the open command when nothing forces a new one: same clip, and a texture that is
    // the command's own or that either side does not care about.
    UiDrawCommand* open = m_Commands.empty() ? nullptr : &m_Commands.back();
    const bool joins = open && open->scissor == m_Scissor &&
                       (q.texture == kUiNoTexture || open->texture == kUiNoTexture || open->texture == q.texture);
    if (!joins) {
        UiDrawCommand cmd;
        cmd.scissor = m_Scissor;
        // Four vertices stand for six indices, so with 8 vertices stored the new command starts at
        // index 12.
        cmd.firstIndex = static_cast<std::uint32_t>(m_Vertices.size() / 4 * 6);
        m_Commands.push_back(cmd);
        open = &m_Commands.back();
    }
    // A command begun by solid shapes takes on the first real texture that joins it. Solid,
    // texture 5, solid, texture 5 make one command; texture 7 then opens another.
    if (q.texture != kUiNoTexture) open->texture = q.texture;
    open->indexCount += 6;

    const float hw = q.rect.width * 0.5f, hh = q.rect.height * 0.5f;
    const Vector2 c = q.rect.center();
    // Corners larger than half the shorter side would overlap, so the radius stops there.
    const float radius = std::clamp(q.radius, 0.0f, std::min(hw, hh));
    const std::uint32_t bottom = PackColor(q.color), top = PackColor(q.topColor);
    auto vertex = [&](float x, float y, float u, float v, std::uint32_t color) {
        UiVertex out;
        out.x = x, out.y = y, out.u = u, out.v = v;
        out.localX = x - c.x, out.localY = y - c.y;
        out.halfWidth = hw, out.halfHeight = hh;
        out.radius = radius, out.softness = q.softness;
        out.shade = static_cast<float>(q.shade);
        out.color = color;
        m_Vertices.push_back(out);
    };
    // A grown quad stretches its texture coordinates with it; only untextured shapes grow.
    vertex(drawn.x, drawn.y, q.uv.x, q.uv.y, bottom);
    vertex(drawn.xMax(), drawn.y, q.uv.z, q.uv.y, bottom);
    vertex(drawn.xMax(), drawn.yMax(), q.uv.z, q.uv.w, top);
    vertex(drawn.x, drawn.yMax(), q.uv.x, q.uv.w, top);
}

}  // namespace platform::gl
