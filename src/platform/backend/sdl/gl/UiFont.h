#pragma once
// The UI's typefaces: found through fontconfig, rasterised with stb_truetype into glyph atlases
// (one per face and quantised pixel size, baked the first time text of that size shows). The
// atlases are plain bitmaps; the renderer uploads them. No GL, SDL or font header is seen here.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/sdl/gl/UiTextLayout.h"

namespace platform::gl {

struct UiFontFile {
    std::string path;
    std::string family;
    int index = 0;  // face inside a collection file
};

// Friendly rounded families, tried in order before DejaVu Sans.
std::span<const char* const> UiPreferredFontFamilies();
// The installed face of `family` closest to the weight asked for; false when fontconfig would
// only offer some other family.
bool FindFontFamily(std::string_view family, bool bold, UiFontFile& out);
// The UI face: the first preferred family installed, else DejaVu Sans Bold, else whatever
// fontconfig offers for "sans-serif:bold".
bool FindUiFont(bool bold, UiFontFile& out);

class UiFontFace;

class UiGlyphAtlas final : public UiGlyphSource {
public:
    ~UiGlyphAtlas() override;
    const UiGlyph* Find(char32_t cp) const override;
    float Kerning(char32_t left, char32_t right) const override;
    float ascent() const override { return m_Ascent; }
    float descent() const override { return m_Descent; }

    int pixelSize() const { return m_PixelSize; }
    int width() const { return m_Width; }
    int height() const { return m_Height; }
    // One byte of coverage per texel, top row first.
    const std::vector<std::uint8_t>& bitmap() const { return m_Bitmap; }
    // Position in the library's list: the renderer's texture key for it.
    std::uint32_t index() const { return m_Index; }

private:
    friend class UiFontLibrary;
    UiGlyphAtlas() = default;
    bool Bake(const UiFontFace& face, int pixelSize, std::string& error);

    const UiFontFace* m_Face = nullptr;
    int m_FaceId = -1;
    int m_PixelSize = 0;
    int m_Width = 0, m_Height = 0;
    float m_Scale = 0;  // font units to atlas pixels
    float m_Ascent = 0, m_Descent = 0;
    std::uint32_t m_Index = 0;
    std::vector<std::uint8_t> m_Bitmap;
    std::vector<UiGlyph> m_Glyphs;
    std::vector<int> m_GlyphIds;            // the font's glyph index for m_Glyphs[i]
    std::vector<int> m_Latin;               // code point < 256 -> m_Glyphs index or -1
    std::vector<std::pair<char32_t, int>> m_Extra;  // sorted by code point
};

class UiFontLibrary {
public:
    UiFontLibrary();
    ~UiFontLibrary();
    UiFontLibrary(const UiFontLibrary&) = delete;
    UiFontLibrary& operator=(const UiFontLibrary&) = delete;

    // The default regular and bold faces, found with fontconfig.
    bool LoadDefault(std::string& error);
    // Named files (tests and tools); an empty bold path reuses the regular face.
    bool LoadFiles(const std::string& regularPath, const std::string& boldPath, std::string& error);
    bool loaded() const { return m_DefaultRegular >= 0; }
    const std::string& describe() const { return m_Description; }

    // The atlas to draw `size`-pixel text with and the scale from its pixels to `size`. A
    // non-empty `fontKey` names a family; one that is not installed falls back to the default
    // face (logged once). Null only when no face could be loaded or baking failed.
    UiGlyphAtlas* Atlas(std::string_view fontKey, bool bold, float size, float& scale);
    // Whether the face `Atlas` would use has a glyph for `cp` (icons fall back to letters).
    bool HasGlyph(std::string_view fontKey, bool bold, char32_t cp);
    // Whether bold text of this family has a heavier face than regular text.
    bool HasBoldFace(std::string_view fontKey) { return loaded() && FaceFor(fontKey, true) != FaceFor(fontKey, false); }

    std::size_t atlasCount() const { return m_Atlases.size(); }
    const UiGlyphAtlas& atlas(std::size_t i) const { return *m_Atlases[i]; }

    // Baked sizes are few so a screen needs few atlases; text is scaled from the nearest one
    // at or above its size (downscaling keeps edges crisp).
    static int QuantiseSize(float size);

private:
    struct FamilyEntry {
        std::string key;
        bool bold = false;
        int face = -1;  // -1: not installed, use the default
    };
    int LoadFace(const UiFontFile& file, std::string& error);
    int FaceFor(std::string_view fontKey, bool bold);

    std::vector<std::unique_ptr<UiFontFace>> m_Faces;
    std::vector<std::unique_ptr<UiGlyphAtlas>> m_Atlases;
    std::vector<FamilyEntry> m_Families;
    std::vector<int> m_FailedBakes;  // face * 4096 + size, so a broken bake is not retried each frame
    int m_DefaultRegular = -1;
    int m_DefaultBold = -1;
    std::string m_Description;
};

}  // namespace platform::gl
