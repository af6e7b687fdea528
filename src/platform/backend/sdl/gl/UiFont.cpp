/*
 * Finds UI fonts through fontconfig, reads them with stb_truetype and packs their glyphs into
 * square one-byte-per-pixel atlases. LoadDefault or LoadFiles sets the default faces; Atlas then
 * turns a font key, weight and pixel size into a face and a baked size, and bakes that pair the
 * first time it is wanted. Faces, family lookups, atlases and failed bakes are all remembered, so
 * repeated requests are only searches. Faces are named by their index in m_Faces, with -1 for
 * none, and each atlas points at its face, which must outlive its use.
 */
#include "platform/backend/sdl/gl/UiFont.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <fstream>

#include "platform/Log.h"

// The rasteriser lives in this file only: static functions, so no other stb user can clash.
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace platform::gl {

class UiFontFace {
public:
    // stbtt_fontinfo points into this data and does not copy it, so the bytes must not be resized
    // or freed once info is set up.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    std::string path;
    std::string family;
};

namespace {

// Order matters: FindUiFont takes the first of these that is installed.
constexpr std::array<const char*, 6> kPreferredFamilies = {"Nunito", "Baloo", "Fredoka", "Comfortaa", "Quicksand",
                                                           "Varela Round"};

// Latin-1 is in full; beyond it, the punctuation players type or our texts use, and a few
// symbols the icon tiles draw when the face has them.
constexpr std::array<char32_t, 26> kExtraCodepoints = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0x2190, 0x2191, 0x2192,
    0x2193, 0x2605, 0x2665, 0x25CF, 0x25B6, 0x2714, 0x266A, 0x2716, 0x2699, 0x2302, 0x23F8, 0x21BB, 0xFFFD};

// Must stay in ascending order, since QuantiseSize takes the first entry that is large enough.
constexpr std::array<int, 12> kBakedSizes = {12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128, 160};

// Big enough for any font file we would ship; a bigger one is not a font we want to read whole.
constexpr std::streamoff kMaxFontBytes = 64LL << 20;

// A prefix match lets "Baloo" accept a family called "Baloo 2". The casts matter because tolower
// is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

std::span<const char* const> UiPreferredFontFamilies() { return kPreferredFamilies; }

namespace {

// `family` empty accepts whatever fontconfig offers (the last resort); otherwise only a face
// of that family counts, since fontconfig always answers with something.
// fontconfig keeps its configuration until FcFini; releasing it at exit keeps leak checkers
// quiet about memory that lives for the whole run anyway. Nothing in the game uses fontconfig
// after main returns.
bool EnsureFontconfig() {
    // The static runs the setup once and keeps a failure too, so later lookups give up at once
    // without trying again.
    static const bool ready = [] {
        if (!FcInit()) return false;
        std::atexit([] { FcFini(); });
        return true;
    }();
    return ready;
}

bool MatchFont(std::string_view family, bool bold, UiFontFile& out) {
    if (!EnsureFontconfig()) return false;
    const std::string name(family);
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.empty() ? "sans-serif" : name.c_str()));
    // Rounded display faces are thin at their regular weight; a game label wants some body.
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_EXTRABOLD : FC_WEIGHT_SEMIBOLD);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // fontconfig expects both substitutions before a match: the first applies the configured rules
    // and aliases, the second fills in properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    bool found = false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcChar8* matched = nullptr;
        // A face can list several family names, so each is compared until one fits. With an empty
        // `family` the first name will do.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matched) == FcResultMatch; ++i) {
            if (!matched || (!family.empty() && !StartsWithNoCase(reinterpret_cast<const char*>(matched), family)))
                continue;
            // The match pattern owns both strings, so they are read out before it is destroyed
            // below.
            out.path = reinterpret_cast<const char*>(file);
            out.family = reinterpret_cast<const char*>(matched);
            int index = 0;
            out.index = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
            found = true;
            break;
        }
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

// An empty family is refused here, because MatchFont would take it as leave to return any font.
bool FindFontFamily(std::string_view family, bool bold, UiFontFile& out) {
    return !family.empty() && MatchFont(family, bold, out);
}

// Tries the preferred families in order at the requested weight, then DejaVu Sans, then whatever
// fontconfig offers for sans-serif. The last two steps ask for the bold weight whichever was
// requested.
bool FindUiFont(bool bold, UiFontFile& out) {
    for (const char* family : kPreferredFamilies)
        if (FindFontFamily(family, bold, out)) return true;
    if (FindFontFamily("DejaVu Sans", true, out)) return true;
    return MatchFont("", true, out);
}

// ---------------------------------------------------------------- atlas

UiGlyphAtlas::~UiGlyphAtlas() = default;

// Code points below 256 are looked up directly, the rest by binary search in m_Extra. Null means
// the character was not baked, as for the control codes from 0x7F to 0x9F.
const UiGlyph* UiGlyphAtlas::Find(char32_t cp) const {
    if (cp < m_Latin.size()) {
        const int i = m_Latin[cp];
        return i >= 0 ? &m_Glyphs[static_cast<std::size_t>(i)] : nullptr;
    }
    const auto it = std::lower_bound(m_Extra.begin(), m_Extra.end(), cp,
                                     [](const std::pair<char32_t, int>& e, char32_t c) { return e.first < c; });
    if (it == m_Extra.end() || it->first != cp) return nullptr;
    return &m_Glyphs[static_cast<std::size_t>(it->second)];
}

float UiGlyphAtlas::Kerning(char32_t left, char32_t right) const {
    const UiGlyph* a = Find(left);
    const UiGlyph* b = Find(right);
    if (!a || !b || !m_Face) return 0;
    // m_GlyphIds runs parallel to m_Glyphs, so a glyph's offset in one array finds its font index
    // in the other. The kerning comes in font units and needs m_Scale to become pixels.
    const int ga = m_GlyphIds[static_cast<std::size_t>(a - m_Glyphs.data())];
    const int gb = m_GlyphIds[static_cast<std::size_t>(b - m_Glyphs.data())];
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&m_Face->info, ga, gb)) * m_Scale;
}

// Measures the face at this size, gathers the code points, packs them into the smallest square
// that works and then builds the lookup tables. The face is kept by address for Kerning. On
// failure the atlas is unusable and the caller has to drop it.
bool UiGlyphAtlas::Bake(const UiFontFace& face, int pixelSize, std::string& error) {
    m_Face = &face;
    m_PixelSize = pixelSize;
    const stbtt_fontinfo& info = face.info;
    m_Scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    m_Ascent = static_cast<float>(ascent) * m_Scale;
    m_Descent = static_cast<float>(descent) * m_Scale;

    // Every code point we bake, Latin-1 first; symbols the face lacks are left out so they fall
    // back to '?' (or to a letter on icon tiles) rather than drawing an empty box.
    std::vector<int> codepoints;
    for (int cp = 0x20; cp < 0x7F; ++cp) codepoints.push_back(cp);
    for (int cp = 0xA0; cp <= 0xFF; ++cp) codepoints.push_back(cp);
    for (char32_t cp : kExtraCodepoints)
        if (stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) != 0) codepoints.push_back(static_cast<int>(cp));

    // Two samples across each pixel keep small text smoother at fractional positions. Larger sizes
    // do without, which roughly halves their glyphs' width in the atlas.
    const int oversample = pixelSize <= 48 ? 2 : 1;
    const int padding = 2;
    // Area estimate from the glyph boxes, then the smallest square power of two that packs.
    double area = 0;
    for (int cp : codepoints) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&info, cp, m_Scale * static_cast<float>(oversample), m_Scale, &x0, &y0, &x1, &y1);
        area += static_cast<double>(x1 - x0 + padding + oversample) * static_cast<double>(y1 - y0 + padding + 1);
    }
    // Doubles until the square holds the estimate plus 15% for gaps: an area of 50000 needs 57500,
    // so 128 (16384) is too small and 256 (65536) is taken.
    int side = 128;
    while (side < 4096 && static_cast<double>(side) * side < area * 1.15) side *= 2;

    std::vector<stbtt_packedchar> packed(codepoints.size());
    // The estimate can still fall short, so a failed pack is repeated at twice the side with a
    // cleared bitmap. If 4096 fails too, the loop ends with side at 8192, which the check after it
    // relies on.
    for (; side <= 4096; side *= 2) {
        m_Bitmap.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, m_Bitmap.data(), side, side, 0, padding, nullptr)) {
            error = "the glyph packer could not start";
            return false;
        }
        stbtt_PackSetOversampling(&pc, static_cast<unsigned>(oversample), 1);
        stbtt_pack_range range{};
        // STBTT_POINT_SIZE makes stb scale by the em square, as m_Scale does. A plain size would
        // scale by ascent to descent, and the glyphs would no longer agree with the ascent and
        // kerning computed here.
        range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = static_cast<int>(codepoints.size());
        range.chardata_for_range = packed.data();
        const int ok = stbtt_PackFontRanges(&pc, face.bytes.data(), 0, &range, 1);
        // Frees the packer's own memory, so it has to run before either the break or another
        // round.
        stbtt_PackEnd(&pc);
        if (ok) break;
    }
    if (side > 4096) {
        m_Bitmap.clear();
        error = Log::Format("the glyphs of size {0} do not fit a 4096 pixel atlas", pixelSize);
        return false;
    }
    m_Width = m_Height = side;

    m_Glyphs.clear();
    m_GlyphIds.clear();
    // -1 marks a code point without a glyph, which Find reports as null.
    m_Latin.assign(256, -1);
    m_Extra.clear();
    const float inv = 1.0f / static_cast<float>(side);
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        UiGlyph g;
        g.advance = p.xadvance;
        g.x0 = p.xoff;
        g.x1 = p.xoff2;
        g.y0 = -p.yoff2;  // stb measures down from the baseline; the UI measures up
        g.y1 = -p.yoff;
        g.u0 = static_cast<float>(p.x0) * inv;
        g.u1 = static_cast<float>(p.x1) * inv;
        // The bitmap's first row is the top, so the bottom edge has the larger v and v0 exceeds
        // v1.
        g.v0 = static_cast<float>(p.y1) * inv;  // bottom edge of the glyph
        g.v1 = static_cast<float>(p.y0) * inv;
        // A space covers no pixels and is marked invisible, but its advance still moves the pen.
        g.visible = p.x1 > p.x0 && p.y1 > p.y0;
        const int index = static_cast<int>(m_Glyphs.size());
        m_Glyphs.push_back(g);
        m_GlyphIds.push_back(stbtt_FindGlyphIndex(&info, codepoints[i]));
        const auto cp = static_cast<char32_t>(codepoints[i]);
        if (cp < 256)
            m_Latin[cp] = index;
        else
            m_Extra.emplace_back(cp, index);
    }
    // Find's binary search needs this order, and kExtraCodepoints is not fully sorted: 0x25CF
    // stands before 0x25B6.
    std::sort(m_Extra.begin(), m_Extra.end());
    return true;
}

// ---------------------------------------------------------------- library

UiFontLibrary::UiFontLibrary() = default;
// Defaulted here, where UiFontFace is a complete type, because destroying the owned faces needs
// its definition.
UiFontLibrary::~UiFontLibrary() = default;

// Takes the smallest baked size that is at least 97% of the request, so text is mostly scaled down
// and enlarged only a little. 20.5 needs 19.9 and gets 20; 33 needs 32.01, just misses 32 and gets
// 40. Requests beyond the table get 160 and are enlarged.
int UiFontLibrary::QuantiseSize(float size) {
    for (int s : kBakedSizes)
        if (static_cast<float>(s) >= size * 0.97f) return s;
    return kBakedSizes.back();
}

int UiFontLibrary::LoadFace(const UiFontFile& file, std::string& error) {
    for (std::size_t i = 0; i < m_Faces.size(); ++i)
        if (m_Faces[i]->path == file.path) return static_cast<int>(i);

    // Opening at the end makes tellg return the file size, which is why the read below first seeks
    // back to 0.
    std::ifstream in(file.path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = Log::Format("cannot open the font file {0}", file.path);
        return -1;
    }
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > kMaxFontBytes) {
        error = Log::Format("the font file {0} has an unusable size", file.path);
        return -1;
    }
    auto face = std::make_unique<UiFontFace>();
    face->bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(face->bytes.data()), size)) {
        error = Log::Format("cannot read the font file {0}", file.path);
        return -1;
    }
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), std::max(0, file.index));
    if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
        error = Log::Format("the font file {0} is not a TrueType or OpenType font", file.path);
        return -1;
    }
    face->path = file.path;
    face->family = file.family;
    // The vector holds pointers, so a face stays at its address as the list grows, and the atlases
    // that refer to it stay valid.
    m_Faces.push_back(std::move(face));
    return static_cast<int>(m_Faces.size() - 1);
}

bool UiFontLibrary::LoadDefault(std::string& error) {
    UiFontFile regular, bold;
    if (!FindUiFont(false, regular)) {
        error = "fontconfig found no usable font (install fonts-dejavu-core)";
        return false;
    }
    // A bold face from another family would not match the regular one, so the regular file then
    // serves for both weights.
    if (!FindUiFont(true, bold) || bold.family != regular.family) bold = regular;
    m_DefaultRegular = LoadFace(regular, error);
    if (m_DefaultRegular < 0) return false;
    // The bold face has its own error text, since its failure is only a warning and must not leave
    // a message in `error` when the call succeeds.
    std::string boldError;
    m_DefaultBold = LoadFace(bold, boldError);
    if (m_DefaultBold < 0) {
        Log::Warning(Log::Format("The bold UI font could not be loaded ({0}); labels use the regular face.", boldError));
        m_DefaultBold = m_DefaultRegular;
    }
    m_Description = m_Faces[static_cast<std::size_t>(m_DefaultRegular)]->path;
    if (m_DefaultBold != m_DefaultRegular)
        m_Description += ", " + m_Faces[static_cast<std::size_t>(m_DefaultBold)]->path;
    return true;
}

bool UiFontLibrary::LoadFiles(const std::string& regularPath, const std::string& boldPath, std::string& error) {
    m_DefaultRegular = LoadFace({regularPath, "", 0}, error);
    if (m_DefaultRegular < 0) return false;
    // No bold path means the regular face serves both weights. Unlike in LoadDefault, a bold file
    // that was named but cannot be loaded fails the call.
    m_DefaultBold = boldPath.empty() ? m_DefaultRegular : LoadFace({boldPath, "", 0}, error);
    if (m_DefaultBold < 0) {
        // Clears the regular face as well, so a failed call does not leave one default set without
        // the other.
        m_DefaultRegular = -1;
        return false;
    }
    m_Description = regularPath;
    return true;
}

int UiFontLibrary::FaceFor(std::string_view fontKey, bool bold) {
    const int fallback = bold ? m_DefaultBold : m_DefaultRegular;
    if (fontKey.empty()) return fallback;
    for (const auto& f : m_Families)
        if (f.bold == bold && f.key == fontKey) return f.face >= 0 ? f.face : fallback;
    // The entry is stored even when its face stays -1, so a missing family is searched for and
    // warned about once per key and weight; later calls go straight to the fallback.
    FamilyEntry entry{std::string(fontKey), bold, -1};
    UiFontFile file;
    std::string error;
    if (FindFontFamily(fontKey, bold, file)) entry.face = LoadFace(file, error);
    if (entry.face < 0)
        Log::Warning(Log::Format("The font {0} is not installed; the default UI font is used instead.", fontKey));
    m_Families.push_back(std::move(entry));
    return m_Families.back().face >= 0 ? m_Families.back().face : fallback;
}

UiGlyphAtlas* UiFontLibrary::Atlas(std::string_view fontKey, bool bold, float size, float& scale) {
    // Written as !(size > 0) so that a NaN size is turned away too. `scale` is left untouched on
    // this path.
    if (!loaded() || !(size > 0)) return nullptr;
    const int face = FaceFor(fontKey, bold);
    const int baked = QuantiseSize(size);
    // The caller multiplies the atlas's measures by this: a size of 22 uses the 24 pixel atlas at
    // about 0.917.
    scale = size / static_cast<float>(baked);
    for (const auto& a : m_Atlases)
        if (a->m_FaceId == face && a->m_PixelSize == baked) return a.get();
    // Baked sizes stop at 160, well below 4096, so each pair of face and size has its own key:
    // face 2 at 32 pixels gives 8224.
    const int failKey = face * 4096 + baked;
    // Without this check a failed bake would be repeated, and logged again, each time the text is
    // drawn.
    if (std::find(m_FailedBakes.begin(), m_FailedBakes.end(), failKey) != m_FailedBakes.end()) return nullptr;

    std::unique_ptr<UiGlyphAtlas> atlas(new UiGlyphAtlas());
    std::string error;
    if (!atlas->Bake(*m_Faces[static_cast<std::size_t>(face)], baked, error)) {
        Log::Error(Log::Format("The UI font could not be baked at {0} pixels: {1}.", baked, error));
        m_FailedBakes.push_back(failKey);
        return nullptr;
    }
    atlas->m_FaceId = face;
    // Set before the push, so it equals the atlas's position in m_Atlases.
    atlas->m_Index = static_cast<std::uint32_t>(m_Atlases.size());
    m_Atlases.push_back(std::move(atlas));
    return m_Atlases.back().get();
}

bool UiFontLibrary::HasGlyph(std::string_view fontKey, bool bold, char32_t cp) {
    if (!loaded()) return false;
    const int face = FaceFor(fontKey, bold);
    // This asks the font itself, where glyph 0 means missing. A true result does not promise that
    // Find has the character, since Bake covers only Latin-1 and the extra list.
    return stbtt_FindGlyphIndex(&m_Faces[static_cast<std::size_t>(face)]->info, static_cast<int>(cp)) != 0;
}

}  // namespace platform::gl
