/*
 * Walks a list of draw items in order and appends quads for each one to a batch, so later items
 * land after earlier ones. Image items become a flat or rounded panel, a textured quad, or a
 * placeholder tile with a label when no picture resolves; the rest become laid-out glyph quads
 * with an optional shadow and caret. Sizes are scaled to target pixels once, at the top, and the
 * helpers work in that space. The text layout, icon text and code point buffers are members
 * overwritten by each use, so a layout's glyphs must be added before the next layout is made.
 */
#include "platform/backend/sdl/gl/UiPainter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace platform::gl {
namespace {

// Symbols for the icons the game's screens use; the ASCII stand-in shows when the face has no
// such symbol.
struct IconSymbol {
    std::string_view word;
    char32_t symbol;
    std::string_view fallback;
};
// Words are matched as substrings and the first row that fits wins, so "play_next" gives the play
// symbol. The size must equal the number of rows: a missing row would be filled with an empty
// word, which matches every name.
constexpr std::array<IconSymbol, 22> kIconSymbols = {{
    {"pause", 0x23F8, "II"},    {"play", 0x25B6, ">"},     {"star", 0x2605, "*"},    {"heart", 0x2665, "<3"},
    {"life", 0x2665, "<3"},     {"lives", 0x2665, "<3"},   {"coin", 0x25CF, "o"},    {"sprinkle", 0x25CF, "o"},
    {"close", 0x2716, "X"},     {"cancel", 0x2716, "X"},   {"check", 0x2714, "OK"},  {"done", 0x2714, "OK"},
    {"music", 0x266A, "M"},     {"sound", 0x266A, "S"},    {"settings", 0x2699, "*"}, {"home", 0x2302, "H"},
    {"retry", 0x21BB, "R"},     {"back", 0x2190, "<"},     {"next", 0x2192, ">"},    {"help", U'?', "?"},
    {"info", U'i', "i"},        {"plus", U'+', "+"},
}};

// The hash in IconTileColor picks by position and by the palette's size, so adding, removing or
// moving an entry recolours existing tiles.
constexpr std::array<Color, 8> kTilePalette = {{
    {1.00f, 0.44f, 0.66f, 1},  // strawberry
    {1.00f, 0.62f, 0.26f, 1},  // orange
    {1.00f, 0.82f, 0.25f, 1},  // honey
    {0.30f, 0.82f, 0.49f, 1},  // mint
    {0.18f, 0.77f, 0.71f, 1},  // teal
    {0.30f, 0.59f, 1.00f, 1},  // blueberry
    {0.61f, 0.36f, 0.90f, 1},  // grape
    {1.00f, 0.36f, 0.36f, 1},  // cherry
}};

// Case-blind search; icon names come as "Icon_Star", "icons/star" or "STAR".
std::size_t FindNoCase(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return std::string_view::npos;
    // Tries each start position and returns the first full match. An empty word matches at 0.
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        std::size_t k = 0;
        // Bytes go through unsigned char because tolower is undefined for negative values, which a
        // plain char can hold in UTF-8 text.
        while (k < word.size() && std::tolower(static_cast<unsigned char>(text[i + k])) ==
                                      std::tolower(static_cast<unsigned char>(word[k])))
            ++k;
        if (k == word.size()) return i;
    }
    return std::string_view::npos;
}

// The lead byte carries the top bits and each following byte six more: 0x2605 becomes E2 98 85.
// The value is not checked, so callers must pass a valid code point.
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Moves each channel the fraction t of its way to white and keeps alpha: 0.5 with t = 0.12 gives
// 0.56.
Color Lighten(const Color& c, float t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}
Color Darken(const Color& c, float t) { return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }
float Luma(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The largest rectangle of the given width-to-height ratio that fits in r, centred: 100 x 50 with
// aspect 1 gives 50 x 50, moved 25 to the right. The negated test also turns away NaN, and an
// empty r comes back as it is, which keeps the division by height valid.
UIRect FitAspect(const UIRect& r, float aspect) {
    if (!(aspect > 0) || r.empty()) return r;
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    const float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

}  // namespace

// The word may stand anywhere in the key, folder part included, so "icons/star" counts although
// its last part does not say icon.
bool IsIconKey(std::string_view key) { return FindNoCase(key, "icon") != std::string_view::npos; }

// Leaves at least one character in `out` whatever the key, since the last resort is "?". `context`
// is handed back to `hasGlyph` untouched and is used only during this call.
void IconLabelWith(std::string_view key, bool (*hasGlyph)(const void*, char32_t), const void* context, std::string& out) {
    out.clear();
    // The name proper: the last path part, without the "icon" word and its separators.
    std::string_view name = key;
    if (const auto slash = name.find_last_of("/:"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // Only a leading "icon" is cut. A separator after it stays, which does no harm: the word
    // search looks past it and the initial below skips it.
    if (FindNoCase(name, "icon") == 0) name.remove_prefix(4);
    for (const IconSymbol& s : kIconSymbols) {
        if (FindNoCase(name, s.word) == std::string_view::npos) continue;
        if (hasGlyph(context, s.symbol))
            AppendUtf8(s.symbol, out);
        else
            out.assign(s.fallback);
        return;
    }
    // No known word: the first letter or digit, in upper case, stands for the icon. "Icon_Sword"
    // is "_Sword" by now and yields "S".
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return;
        }
    }
    out.assign(1, '?');
}

// A 32-bit FNV-1a hash of the lower-cased key, relying on unsigned wrap-around. The whole key
// counts, path included, so "icons/star" and "Icon_Star" are hashed as different keys.
Color IconTileColor(std::string_view key) {
    std::uint32_t h = 2166136261u;
    for (char c : key) {
        h ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
        h *= 16777619u;
    }
    return kTilePalette[h % kTilePalette.size()];
}

void UiPainter::Paint(const std::vector<UIDrawItem>& items, float pixelScale, UiFontSet& fonts,
                      UiSpriteResolver* sprites, UiBatch& batch) {
    // A zero, negative or NaN scale falls back to 1.
    const float s = pixelScale > 0 ? pixelScale : 1.0f;
    for (const UIDrawItem& item : items) {
        if (item.color.a <= 0) continue;
        // The clip is batch state that applies to the quads added after it, so it is set for each
        // item before any painting, in the same scaled pixels as the rectangle.
        batch.SetClip(item.clip.Scaled(s));
        const UIRect rect = item.rect.Scaled(s);
        if (item.kind == UIDrawItem::Kind::Image)
            PaintImage(item, rect, s, fonts, sprites, batch);
        else
            PaintText(item, rect, s, fonts, batch);
    }
}

void UiPainter::PaintPanel(const UIRect& rect, const Color& color, float radius, UiBatch& batch) {
    if (radius <= 0) {
        // Square shapes are backgrounds, bars and fills: flat, so they line up with their neighbours.
        UiQuad q;
        q.rect = rect;
        q.color = q.topColor = color;
        batch.Add(q);
        return;
    }
    // A rounded panel sits on a soft shadow and is lit from above: the chunky, friendly look of
    // a phone game's buttons and cards.
    const float shortSide = std::min(rect.width, rect.height);
    // Faint or tiny panels go without a shadow. It is added before the panel so that the panel
    // covers its middle.
    if (color.a > 0.5f && shortSide >= 8) {
        UiQuad shadow;
        // Proportional within limits: a short side of 100 gives a drop of 6, while 20 would give
        // 1.2 and is raised to 1.5.
        const float drop = std::clamp(shortSide * 0.06f, 1.5f, 10.0f);
        shadow.rect = {rect.x, rect.y - drop, rect.width, rect.height};
        shadow.softness = std::clamp(radius * 0.5f, 2.0f, 16.0f);
        shadow.grow = shadow.softness;
        shadow.radius = radius;
        shadow.shade = UiShade::Shadow;
        // The shadow's alpha follows the panel's, so both fade together.
        shadow.color = shadow.topColor = {0.16f, 0.08f, 0.12f, 0.28f * color.a};
        batch.Add(shadow);
    }
    UiQuad q;
    q.rect = rect;
    q.radius = radius;
    q.color = Darken(color, 0.06f);
    q.topColor = Lighten(color, 0.12f);
    batch.Add(q);
}

void UiPainter::PaintImage(const UIDrawItem& item, const UIRect& rect, float pixelScale, UiFontSet& fonts,
                           UiSpriteResolver* sprites, UiBatch& batch) {
    const float cornerRadius = item.cornerRadius * pixelScale;
    if (item.sprite.empty()) {
        PaintPanel(rect, item.color, cornerRadius, batch);
        return;
    }
    UiSpriteInfo info;
    // A null resolver, an unknown key and a picture without a size all fall through to the tile
    // below. The size test also guards the division for the aspect.
    if (sprites && sprites->Resolve(item.sprite, info) && info.width > 0 && info.height > 0) {
        UiQuad q;
        // The aspect is that of the part shown, not of the whole picture: a 200 x 100 image with u
        // from 0 to 0.5 and v from 0 to 1 gives 2 * 0.5 = 1, a square. A uv range that is empty or
        // reversed leaves the picture's own aspect.
        q.rect = item.preserveAspect
                     ? FitAspect(rect, static_cast<float>(info.width) / static_cast<float>(info.height) *
                                           ((item.uv.z - item.uv.x) > 0 && (item.uv.w - item.uv.y) > 0
                                                ? (item.uv.z - item.uv.x) / (item.uv.w - item.uv.y)
                                                : 1.0f))
                     : rect;
        q.uv = item.uv;
        q.color = q.topColor = item.color;
        q.shade = UiShade::Image;
        q.radius = cornerRadius;
        q.texture = info.texture;
        batch.Add(q);
        return;
    }

    // No picture for this key yet: a rounded tile in the widget's colour, and for icons a symbol
    // or the name's initial, so every screen stays readable before its art exists.
    const float shortSide = std::min(rect.width, rect.height);
    const bool icon = IsIconKey(item.sprite);
    const UIRect tile = icon ? FitAspect(rect, 1.0f) : rect;
    const Color color = icon ? IconTileColor(item.sprite) * item.color : item.color;
    // The radius is at least a share of the short side, so a tile is rounded even when the item
    // asks for square corners. An icon tile 100 wide gets 24.
    PaintPanel(tile, color, std::max(cornerRadius, shortSide * (icon ? 0.24f : 0.12f)), batch);
    if (!icon) return;
    // A UI face without the symbol borrows it from the symbol face rather than show a stand-in.
    IconLabel(
        item.sprite,
        [&](char32_t cp) { return fonts.HasGlyph({}, true, cp) || fonts.HasGlyph(kUiSymbolFont, true, cp); },
        m_IconText);
    std::vector<char32_t>& first = m_Codepoints;
    DecodeUtf8(m_IconText, first);
    // Asks for the bold default face, the same one PaintLabel will draw with. The first code point
    // decides the face for the whole label.
    const bool borrowed = !first.empty() && !fonts.HasGlyph({}, true, first.front());
    // Two-letter stand-ins ("II", "OK") shrink to stay inside the tile.
    const float size = tile.height * 0.58f / std::max(1.0f, static_cast<float>(first.size()) * 0.7f);
    PaintLabel(m_IconText, borrowed ? kUiSymbolFont : std::string_view{}, tile, size, {1, 1, 1, item.color.a}, fonts,
               batch);
}

void UiPainter::PaintGlyphs(const UiTextLayout& layout, UiTextureKey texture, Vector2 offset, float fauxBold,
                            const Color& color, UiBatch& batch) {
    UiQuad q;
    q.shade = UiShade::Text;
    q.texture = texture;
    q.color = q.topColor = color;
    // Faux bold: the same glyph again a hair to the right thickens every vertical stroke.
    const int passes = fauxBold > 0 ? 2 : 1;
    // Each pass walks the finished layout again, so thickening moves no glyph and leaves the line
    // breaks and caret as they were.
    for (int pass = 0; pass < passes; ++pass) {
        const float dx = offset.x + (pass == 1 ? fauxBold : 0.0f);
        for (const UiLaidGlyph& g : layout.glyphs()) {
            q.rect = {g.x0 + dx, g.y0 + offset.y, g.x1 - g.x0, g.y1 - g.y0};
            q.uv = {g.u0, g.v0, g.u1, g.v1};
            batch.Add(q);
        }
    }
}

void UiPainter::PaintLabel(std::string_view text, std::string_view fontKey, const UIRect& rect, float size,
                           const Color& color, UiFontSet& fonts, UiBatch& batch) {
    float scale = 1;
    UiTextureKey texture = kUiNoTexture;
    // Always bold, matching the glyph checks made in PaintImage. Without a font the tile stays but
    // has no label.
    const UiGlyphSource* glyphs = fonts.Glyphs(fontKey, true, size, scale, texture);
    if (!glyphs) return;
    UiTextStyle style;
    style.size = size;
    style.wrap = false;
    m_Layout.Layout(*glyphs, scale, text, rect, style);
    PaintGlyphs(m_Layout, texture, {0, 0}, 0, color, batch);
}

void UiPainter::PaintText(const UIDrawItem& item, const UIRect& rect, float pixelScale, UiFontSet& fonts,
                          UiBatch& batch) {
    const float size = item.fontSize * pixelScale;
    // Text of half a pixel or less is dropped, and the negated test drops a NaN size too.
    if (!(size > 0.5f)) return;
    float scale = 1;
    UiTextureKey texture = kUiNoTexture;
    const UiGlyphSource* glyphs = fonts.Glyphs(item.font, item.bold, size, scale, texture);
    if (!glyphs) return;
    UiTextStyle style;
    style.size = size;
    style.lineSpacing = item.lineSpacing;
    style.alignment = item.alignment;
    style.wrap = item.wrap;
    style.verticalOverflow = item.verticalOverflow;
    m_Layout.Layout(*glyphs, scale, item.text, rect, style);

    // The shift grows with the text, 1.2 pixels at size 40, and never falls below 0.6.
    const float fauxBold = item.bold && fonts.NeedsFauxBold(item.font) ? std::max(0.6f, size * 0.03f) : 0.0f;
    // Light lettering gets a soft drop shadow so it reads on bright, busy backgrounds.
    if (Luma(item.color) > 0.72f && size >= 18) {
        const float drop = std::max(1.0f, size * 0.05f);
        PaintGlyphs(m_Layout, texture, {0, -drop}, fauxBold, {0.18f, 0.08f, 0.14f, 0.35f * item.color.a}, batch);
    }
    PaintGlyphs(m_Layout, texture, {0, 0}, fauxBold, item.color, batch);

    // The caret blinks on a real clock, so it keeps blinking while the game is paused.
    if (item.caret && std::fmod(time, 1.0) < 0.6) {
        const Vector2 at = m_Layout.caret();
        UiQuad caret;
        const float width = std::max(2.0f, size * 0.08f);
        // The descent is in the glyph source's units, so it needs `scale` to reach target pixels;
        // the other terms derive from `size` and are in them already.
        caret.rect = {at.x + size * 0.04f, at.y + glyphs->descent() * scale * 0.6f, width, size * 0.9f};
        caret.radius = width * 0.5f;
        caret.color = caret.topColor = item.color;
        batch.Add(caret);
    }
}

}  // namespace platform::gl
