#include "platform/render/TextMesh.h"

#include <cmath>
#include <span>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

namespace {

// Glyphs are drawn on a cell 4 units wide and 6 tall (baseline at 0); the layout scales that
// cell to `characterSize`. Square shapes read better than curves at running speed.
constexpr float kCellHeight = 6;
constexpr float kCellWidth = 4;
constexpr float kGap = 1.6f;
constexpr float kSpaceAdvance = 3;

struct Stroke {
    float x0, y0, x1, y1;
};

constexpr Stroke k0[] = {{0, 0, 4, 0}, {4, 0, 4, 6}, {4, 6, 0, 6}, {0, 6, 0, 0}};
constexpr Stroke k1[] = {{2, 0, 2, 6}, {2, 6, 0.8f, 4.8f}, {0.8f, 0, 3.2f, 0}};
constexpr Stroke k2[] = {{0, 6, 4, 6}, {4, 6, 4, 3}, {4, 3, 0, 3}, {0, 3, 0, 0}, {0, 0, 4, 0}};
constexpr Stroke k3[] = {{0, 6, 4, 6}, {4, 6, 4, 0}, {4, 0, 0, 0}, {1, 3, 4, 3}};
constexpr Stroke k4[] = {{3, 0, 3, 6}, {3, 6, 0, 2}, {0, 2, 4, 2}};
constexpr Stroke k5[] = {{4, 6, 0, 6}, {0, 6, 0, 3}, {0, 3, 4, 3}, {4, 3, 4, 0}, {4, 0, 0, 0}};
constexpr Stroke k6[] = {{4, 6, 0, 6}, {0, 6, 0, 0}, {0, 0, 4, 0}, {4, 0, 4, 3}, {4, 3, 0, 3}};
constexpr Stroke k7[] = {{0, 6, 4, 6}, {4, 6, 1.2f, 0}};
constexpr Stroke k8[] = {{0, 0, 4, 0}, {4, 0, 4, 6}, {4, 6, 0, 6}, {0, 6, 0, 0}, {0, 3, 4, 3}};
constexpr Stroke k9[] = {{4, 3, 0, 3}, {0, 3, 0, 6}, {0, 6, 4, 6}, {4, 6, 4, 0}, {4, 0, 0, 0}};
constexpr Stroke kPlus[] = {{0, 3, 4, 3}, {2, 1, 2, 5}};
constexpr Stroke kMinus[] = {{0.5f, 3, 3.5f, 3}};
constexpr Stroke kTimes[] = {{2, 1, 2, 5}, {0.3f, 2, 3.7f, 4}, {0.3f, 4, 3.7f, 2}};
constexpr Stroke kSlash[] = {{0.3f, 0, 3.7f, 6}};
constexpr Stroke kEquals[] = {{0, 2, 4, 2}, {0, 4, 4, 4}};
// The hook on the left keeps the question mark from reading as a 7 at a distance.
// The dot stands well clear of the stem so the two read apart from far down the track.
constexpr Stroke kQuestion[] = {{0, 4.2f, 0, 6},       {0, 6, 4, 6},       {4, 6, 4, 3.4f},
                                {4, 3.4f, 2, 3.4f}, {2, 3.4f, 2, 2.3f}, {1.6f, 0, 2.4f, 0},
                                {2.4f, 0, 2.4f, 0.8f}, {2.4f, 0.8f, 1.6f, 0.8f}, {1.6f, 0.8f, 1.6f, 0}};
constexpr Stroke kDot[] = {{2, 0, 2, 0.7f}};

// Null for a character without a glyph; an empty span for space.
const std::span<const Stroke>* GlyphOf(char c) {
    static const std::span<const Stroke> digits[] = {k0, k1, k2, k3, k4, k5, k6, k7, k8, k9};
    static const std::span<const Stroke> plus = kPlus, minus = kMinus, times = kTimes, slash = kSlash,
                                          equals = kEquals, question = kQuestion, dot = kDot, space{};
    if (c >= '0' && c <= '9') return &digits[c - '0'];
    switch (c) {
        case '+': return &plus;
        case '-': return &minus;
        case '*': return &times;
        case '/': return &slash;
        case '=': return &equals;
        case '?': return &question;
        case '.': return &dot;
        case ' ': return &space;
        default: return nullptr;
    }
}

float AdvanceOf(char c) { return c == ' ' ? kSpaceAdvance : kCellWidth + kGap; }

float LineWidth(std::string_view text) {
    float width = 0;
    for (const char c : text) width += AdvanceOf(c);
    return text.empty() || text.back() == ' ' ? width : width - kGap;
}

// One stroke as a thin box: the unit box stretched along the stroke (overlapping its ends by half
// a line width so corners close), turned in the board's plane and moved to the stroke's middle.
void AppendStroke(Mesh& out, const Mesh& box, const Stroke& s, float originX, float unit, float width,
                  float depth) {
    const float dx = (s.x1 - s.x0) * unit;
    const float dy = (s.y1 - s.y0) * unit;
    const float length = std::sqrt(dx * dx + dy * dy) + width;
    const float c = length > width ? dx / (length - width) : 1;
    const float sn = length > width ? dy / (length - width) : 0;
    const Vector3 middle{originX + (s.x0 + s.x1) * 0.5f * unit, (s.y0 + s.y1) * 0.5f * unit, -depth * 0.5f};
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (const MeshVertex& v : box.vertices) {
        const float x = v.position.x * length;
        const float y = v.position.y * width;
        MeshVertex placed = v;
        placed.position = middle + Vector3{x * c - y * sn, x * sn + y * c, v.position.z * depth};
        placed.normal = Vector3{v.normal.x * c - v.normal.y * sn, v.normal.x * sn + v.normal.y * c, v.normal.z};
        out.vertices.push_back(placed);
    }
    for (const std::uint32_t i : box.indices) out.indices.push_back(base + i);
}

}  // namespace

bool TextMesh::HasGlyph(char c) { return GlyphOf(c) != nullptr; }

std::shared_ptr<const Mesh> TextMesh::Build(std::string_view text, float characterSize, float strokeWidth,
                                            float depth) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::string("text:").append(text);
    const std::shared_ptr<const Mesh> box = Mesh::Primitive(PrimitiveType::Box);
    const float unit = characterSize / kCellHeight;
    const float width = std::max(strokeWidth, 0.01f) * characterSize;
    // Centred on the origin both ways, so a label sits where its object is.
    float x = -LineWidth(text) * 0.5f * unit;
    const float baseline = -characterSize * 0.5f;
    for (const char c : text) {
        if (const std::span<const Stroke>* glyph = GlyphOf(c)) {
            for (const Stroke& s : *glyph) {
                AppendStroke(*mesh, *box, s, x, unit, width, depth);
            }
        }
        x += AdvanceOf(c) * unit;
    }
    for (MeshVertex& v : mesh->vertices) v.position.y += baseline;
    mesh->RecalculateBounds();
    return mesh;
}

void TextMesh::SetText(std::string_view text) {
    if (m_Mesh && text == m_Text) return;
    m_Text = text;
    if (m_Awake) Rebuild();
}

void TextMesh::Awake() {
    m_Awake = true;
    Rebuild();
}

void TextMesh::Rebuild() {
    for (const char c : m_Text) {
        if (HasGlyph(c)) continue;
        Log::Warning(Log::Format("Text \"{0}\" on {1} has characters the world font lacks; they are left blank.",
                                 m_Text, gameObject().name));
        break;
    }
    m_Mesh = Build(m_Text, characterSize, strokeWidth, depth);
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!renderer) {
        Log::Warning(Log::Format("Text on {0} has no MeshRenderer to show it.", gameObject().name));
        return;
    }
    renderer->mesh = m_Mesh;
}

}  // namespace platform
