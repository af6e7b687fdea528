#pragma once
// Turns the UI's draw list into batched quads: rounded panels with a soft shadow and a gentle
// top-lit gradient, images, icon tiles for sprites that have no picture yet, text and the
// editing caret. GL-free: fonts and sprites come in through the two small interfaces below.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/backend/sdl/gl/UiBatch.h"
#include "platform/backend/sdl/gl/UiTextLayout.h"
#include "platform/ui/UISystem.h"

namespace platform::gl {

// Texture keys: font atlases and sprites, each numbered by its owner.
inline constexpr UiTextureKey kUiAtlasKeyBase = 1u << 24;
inline constexpr UiTextureKey kUiSpriteKeyBase = 2u << 24;

class UiFontSet {
public:
    virtual ~UiFontSet() = default;
    // The glyphs for `size`-pixel text, the scale from their units to that size, and the
    // texture they sample. Null when there is no font: the text is skipped.
    virtual const UiGlyphSource* Glyphs(std::string_view fontKey, bool bold, float size, float& scale,
                                        UiTextureKey& texture) = 0;
    virtual bool HasGlyph(std::string_view fontKey, bool bold, char32_t cp) = 0;
    // True when bold text has no heavier face to use, so the painter thickens the strokes itself.
    virtual bool NeedsFauxBold(std::string_view /*fontKey*/) { return false; }
};

// A face with the symbols icon tiles draw, for UI faces that lack them.
inline constexpr std::string_view kUiSymbolFont = "DejaVu Sans";

struct UiSpriteInfo {
    UiTextureKey texture = kUiNoTexture;
    int width = 0, height = 0;
};

class UiSpriteResolver {
public:
    virtual ~UiSpriteResolver() = default;
    // False when the key has no picture: the painter draws a tile for it instead.
    virtual bool Resolve(std::string_view key, UiSpriteInfo& out) = 0;
};

// Whether a sprite key names an icon ("icons/star", "Icon_Pause", "icon:heart").
bool IsIconKey(std::string_view key);
// What an icon tile shows: a symbol for the icons the game knows, else the name's initial.
// `hasGlyph` says whether the font can draw a code point.
template <class HasGlyph>
void IconLabel(std::string_view key, HasGlyph&& hasGlyph, std::string& out);
void IconLabelWith(std::string_view key, bool (*hasGlyph)(const void*, char32_t), const void* context, std::string& out);
// A bright colour that a key always gets, so tiles of different icons tell apart.
Color IconTileColor(std::string_view key);

class UiPainter {
public:
    // Seconds on a real clock; the caret blinks on it.
    double time = 0;

    // Adds `items` (in UI pixels) to `batch`, scaled by `pixelScale` to the target's pixels.
    void Paint(const std::vector<UIDrawItem>& items, float pixelScale, UiFontSet& fonts, UiSpriteResolver* sprites,
               UiBatch& batch);

private:
    void PaintImage(const UIDrawItem& item, const UIRect& rect, float pixelScale, UiFontSet& fonts,
                    UiSpriteResolver* sprites, UiBatch& batch);
    void PaintPanel(const UIRect& rect, const Color& color, float radius, UiBatch& batch);
    void PaintText(const UIDrawItem& item, const UIRect& rect, float pixelScale, UiFontSet& fonts, UiBatch& batch);
    void PaintLabel(std::string_view text, std::string_view fontKey, const UIRect& rect, float size,
                    const Color& color, UiFontSet& fonts, UiBatch& batch);
    void PaintGlyphs(const UiTextLayout& layout, UiTextureKey texture, Vector2 offset, float fauxBold,
                     const Color& color, UiBatch& batch);

    UiTextLayout m_Layout;
    std::string m_IconText;
    std::vector<char32_t> m_Codepoints;
};

template <class HasGlyph>
void IconLabel(std::string_view key, HasGlyph&& hasGlyph, std::string& out) {
    IconLabelWith(
        key, [](const void* c, char32_t cp) { return (*static_cast<const std::remove_reference_t<HasGlyph>*>(c))(cp); },
        &hasGlyph, out);
}

}  // namespace platform::gl
