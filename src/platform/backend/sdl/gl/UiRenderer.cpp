/*
 * Paints UI draw lists and the advert overlay with OpenGL, and supplies sprite pictures from a
 * folder of PNG files. A draw runs in a fixed order: UiPainter turns items into quads in a UiBatch
 * and calls back into Impl for glyphs and sprites, new font atlases are uploaded, then the batch
 * is submitted. During painting textures are plain keys, which become GL names just before each
 * draw call, so an atlas may be requested before its texture exists. Drawing does nothing until
 * Init succeeds, and all GL work needs the context current.
 */
#include "platform/backend/sdl/gl/UiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/backend/sdl/gl/GlCommon.h"
#include "platform/backend/sdl/gl/UiAdOverlay.h"
#include "platform/backend/sdl/gl/UiBatch.h"
#include "platform/backend/sdl/gl/UiFont.h"
#include "platform/backend/sdl/gl/UiPainter.h"
#include "platform/services/AdNetwork.h"

namespace platform::gl {
namespace {

// Eleven floats (position, uv, local, four of shape, shade) take 44 bytes and the four colour
// bytes make 48. A field added to UiVertex needs a matching attribute in Init and in the vertex
// shader.
static_assert(sizeof(UiVertex) == 48, "the vertex layout below assumes a packed 48-byte vertex");

// One shader for every UI quad: the shade value picks rounded box, glyph coverage, picture or
// blurred shadow. Local coordinates are pixels from the shape's centre, so one pixel of
// smoothing gives clean anti-aliased corners at any size.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aShape;
layout(location = 4) in float aShade;
layout(location = 5) in vec4 aColor;
uniform vec2 uTarget;
out vec2 vUv;
out vec2 vLocal;
out vec4 vShape;
out float vShade;
out vec4 vColor;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vShape = aShape;
    vShade = aShade;
    vColor = aColor;
    gl_Position = vec4(aPosition / uTarget * 2.0 - 1.0, 0.0, 1.0);
}
)";

// roundedBox returns the distance to the outline, negative inside. For half size (10, 5) and
// radius 2, the point (10, 0) gives q = (2, -3), so d = 2 + 0 - 2 = 0, and clamp(0.5 - d) makes
// that edge pixel half covered. The thresholds lie between whole shade values, so interpolation
// error cannot select the wrong branch. vShape.w is the blur reach of a shadow and must be above
// zero there, because smoothstep is undefined when its edges meet.
constexpr const char* kFragmentShader = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec2 vLocal;
in vec4 vShape;
in float vShade;
in vec4 vColor;
out vec4 fragColor;
float roundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + vec2(radius);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
void main() {
    vec4 texel = texture(uTexture, vUv);
    float d = roundedBox(vLocal, vShape.xy, vShape.z);
    vec4 color = vColor;
    if (vShade > 2.5) {
        color.a *= 1.0 - smoothstep(-vShape.w, vShape.w, d);
    } else if (vShade > 1.5) {
        color *= texel;
        color.a *= clamp(0.5 - d, 0.0, 1.0);
    } else if (vShade > 0.5) {
        color.a *= texel.r;
    } else {
        color.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    if (color.a <= 0.002) discard;
    fragColor = color;
}
)";

// Leaves the new texture bound. Null `pixels` only reserves storage, which DrawToImage uses for
// its render target.
GLuint MakeTexture(int w, int h, GLenum internalFormat, GLenum format, const void* pixels) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Single-channel atlas rows are tightly packed. With the default alignment of 4, a row 6 bytes
    // wide would be read as 8 and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // There are no mipmaps, and GL's default minifying filter expects them; without this line the
    // texture would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return tex;
}

}  // namespace

// ---------------------------------------------------------------- folder sprites

namespace {
// Content names its pictures with the extension ("icons/donut.png"); older UI keys leave it off.
std::filesystem::path SpritePath(const std::string& folder, std::string_view key) {
    // The length must exceed 4, so a bare ".png" does not count as named and becomes ".png.png".
    const bool named = key.size() > 4 && key.substr(key.size() - 4) == ".png";
    std::string file(key);
    if (!named) file += ".png";
    return std::filesystem::path(folder) / file;
}
}  // namespace

UiFolderSpriteProvider::UiFolderSpriteProvider(std::string folder) : m_Folder(std::move(folder)) {}

// Checks the key one path part at a time against a short list of allowed characters. Backslashes,
// colons, control characters and non-ASCII bytes fail because they are not on the list.
bool UiFolderSpriteProvider::IsSafeKey(std::string_view key) {
    if (key.empty() || key.size() > 200 || key.front() == '/') return false;
    std::size_t start = 0;
    // The `<=` gives a trailing slash one more round. For "icons/" the first part ends at 5, start
    // becomes 6, which equals the size, and the empty last part is refused. For "icons" start also
    // becomes 6, now past the size of 5, and the loop ends.
    while (start <= key.size()) {
        const std::size_t end = std::min(key.find('/', start), key.size());
        const std::string_view part = key.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                            c == '-' || c == ' ' || c == '.';
            if (!ok) return false;
        }
        start = end + 1;
    }
    return true;
}

// Answers from the remembered entries first, misses included, so a missing or broken file costs
// one attempt and logs at most once. A file that appears later is not noticed by this provider.
const Texture2D* UiFolderSpriteProvider::FindSprite(std::string_view key) {
    for (const auto& e : m_Entries)
        if (e->key == key) return e->found ? &e->image : nullptr;
    // Entries live on the heap because callers receive a pointer to the image inside. Growing
    // m_Entries moves only the unique_ptrs, so pointers handed out earlier stay valid.
    auto entry = std::make_unique<Entry>();
    entry->key.assign(key);
    if (IsSafeKey(key)) {
        std::ifstream in(SpritePath(m_Folder, key), std::ios::binary);
        if (in) {
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            std::string error;
            if (Texture2D::DecodeFromPNG(bytes, entry->image, error))
                entry->found = true;
            else
                Log::Warning(Log::Format("The sprite {0} could not be read: {1}", key, error));
        }
    } else {
        Log::Warning(Log::Format("The sprite key {0} is not a plain relative name; it is drawn as a tile.", key));
    }
    // Stored whether or not a picture was found; this is what makes a miss remembered.
    m_Entries.push_back(std::move(entry));
    return m_Entries.back()->found ? &m_Entries.back()->image : nullptr;
}

// ---------------------------------------------------------------- renderer

struct UiRenderer::Impl final : UiFontSet, UiSpriteResolver {
    bool ready = false;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, white = 0;
    GLint uTarget = -1, uTexture = -1;
    // Allocated size of the vertex buffer in bytes. It grows and never shrinks until Shutdown
    // resets it.
    std::size_t vboBytes = 0;
    // Number of quads the index buffer already covers.
    std::size_t iboQuads = 0;
    std::vector<std::uint32_t> indexScratch;

    UiFontLibrary fonts;
    // Position i holds the texture of fonts.atlas(i), so the order must follow the font library's.
    std::vector<GLuint> atlasTextures;
    // Limits the missing-font error to one log line instead of one for each piece of text in each
    // frame.
    bool warnedNoFont = false;

    struct Sprite {
        std::string key;
        GLuint texture = 0;
        int width = 0, height = 0;
    };
    std::shared_ptr<UiSpriteProvider> provider;
    // A sprite's position here is its texture key minus kUiSpriteKeyBase, so nothing may be
    // removed or reordered between painting and Submit. Texture 0 marks a key known to have no
    // picture.
    std::vector<Sprite> sprites;
    std::vector<std::uint8_t> flipScratch;

    UiPainter painter;
    UiBatch batch;
    UiAdOverlay ad;
    std::vector<UIDrawItem> items;
    std::vector<UIDrawItem> overlay;
    std::vector<BannerInfo> bannerScratch;  // reused each frame
    RenderStats stats;

    // UiFontSet
    const UiGlyphSource* Glyphs(std::string_view fontKey, bool bold, float size, float& scale,
                                UiTextureKey& texture) override {
        UiGlyphAtlas* atlas = fonts.Atlas(fontKey, bold, size, scale);
        if (!atlas) {
            if (!warnedNoFont) Log::Error("UI text cannot be drawn: no font is available.");
            warnedNoFont = true;
            return nullptr;
        }
        // The key carries only the atlas number. If painting has just created the atlas, its
        // texture does not exist yet; UploadAtlases makes it before Submit looks the key up.
        texture = kUiAtlasKeyBase + atlas->index();
        return atlas;
    }
    bool HasGlyph(std::string_view fontKey, bool bold, char32_t cp) override { return fonts.HasGlyph(fontKey, bold, cp); }
    bool NeedsFauxBold(std::string_view fontKey) override { return !fonts.HasBoldFace(fontKey); }

    // UiSpriteResolver
    bool Resolve(std::string_view key, UiSpriteInfo& out) override {
        // Nothing is recorded while no provider is set, so these keys are looked up normally once
        // there is one.
        if (!provider) return false;
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            if (sprites[i].key != key) continue;
            // A remembered miss returns at once, without asking the provider again in each frame.
            if (!sprites[i].texture) return false;
            out = {kUiSpriteKeyBase + static_cast<UiTextureKey>(i), sprites[i].width, sprites[i].height};
            return true;
        }
        Sprite s;
        s.key.assign(key);
        const Texture2D* image = provider->FindSprite(key);
        if (image && !image->empty()) {
            // Pictures come top row first; the UI's v runs up from the bottom.
            const auto row = static_cast<std::size_t>(image->width()) * 4;
            flipScratch.resize(row * static_cast<std::size_t>(image->height()));
            // Source row y lands at row height - 1 - y. With three rows, row 0 goes to offset 2 *
            // row and row 2 to offset 0.
            for (int y = 0; y < image->height(); ++y)
                std::memcpy(flipScratch.data() + row * static_cast<std::size_t>(image->height() - 1 - y),
                            image->pixels().data() + row * static_cast<std::size_t>(y), row);
            s.texture = MakeTexture(image->width(), image->height(), GL_RGBA8, GL_RGBA, flipScratch.data());
            s.width = image->width();
            s.height = image->height();
            ++stats.textureUploads;
        }
        // Added even without a texture, so the next lookup of this key stops at the remembered
        // miss.
        sprites.push_back(std::move(s));
        if (!sprites.back().texture) return false;
        out = {kUiSpriteKeyBase + static_cast<UiTextureKey>(sprites.size() - 1), sprites.back().width,
               sprites.back().height};
        return true;
    }

    // Maps a batch key to a GL name. The sprite range is tested first, which works because sprite
    // keys lie above atlas keys. Whatever has no texture of its own gets the white pixel; plain
    // boxes and shadows ignore the sampled colour anyway.
    GLuint TextureFor(UiTextureKey key) const {
        if (key >= kUiSpriteKeyBase) {
            const std::size_t i = key - kUiSpriteKeyBase;
            return i < sprites.size() && sprites[i].texture ? sprites[i].texture : white;
        }
        if (key >= kUiAtlasKeyBase) {
            const std::size_t i = key - kUiAtlasKeyBase;
            return i < atlasTextures.size() ? atlasTextures[i] : white;
        }
        return white;
    }

    // Must run after painting, which can add atlases, and before Submit, which needs their
    // textures. Each atlas is sent once and not refreshed, so its bitmap has to be complete by
    // then.
    void UploadAtlases() {
        while (atlasTextures.size() < fonts.atlasCount()) {
            const UiGlyphAtlas& a = fonts.atlas(atlasTextures.size());
            atlasTextures.push_back(MakeTexture(a.width(), a.height(), GL_R8, GL_RED, a.bitmap().data()));
            ++stats.textureUploads;
        }
    }

    // Sends the batch to the GPU and replays its commands in order. The depth test is off, so
    // later commands cover earlier ones and sorting them by texture would change the picture.
    void Submit() {
        const auto& vertices = batch.vertices();
        if (vertices.empty()) return;
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const std::size_t bytes = vertices.size() * sizeof(UiVertex);
        // Grows by half as much again to avoid reallocating for each small increase: 100,000 bytes
        // reserve 150,000, while a small first batch reserves 65,536.
        if (bytes > vboBytes) vboBytes = std::max<std::size_t>(bytes + bytes / 2, 64 * 1024);
        // Orphaning lets the driver hand out fresh storage instead of waiting on last frame's draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());

        const std::size_t quads = batch.quadCount();
        // Indices depend only on the quad's number, not on the frame's contents, so they are
        // rebuilt only when a batch has more quads than any before.
        if (quads > iboQuads) {
            iboQuads = std::max<std::size_t>(quads + quads / 2, 1024);
            indexScratch.resize(iboQuads * 6);
            for (std::size_t q = 0; q < iboQuads; ++q) {
                // Quad 2 starts at vertex 8 and gives 8, 9, 10 and 8, 10, 11. The two triangles
                // share a diagonal, so the batch must store four corners per quad in order around
                // its outline.
                const auto v = static_cast<std::uint32_t>(q * 4);
                const std::uint32_t pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
                std::copy(std::begin(pattern), std::end(pattern), indexScratch.begin() + static_cast<std::ptrdiff_t>(q * 6));
            }
            // The element buffer binding belongs to the vertex array, so this fills `ibo` only
            // because `vao` was bound above.
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch.size() * sizeof(std::uint32_t)),
                         indexScratch.data(), GL_STATIC_DRAW);
        }

        // The world pass may have left any state behind, so everything this pass depends on is set
        // here.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_FALSE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // Alpha has its own source factor of one. A shape with alpha 0.5 over an empty target then
        // leaves 0.5; the colour factors would leave 0.25, and images from DrawToImage would come
        // out too transparent.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);
        glUseProgram(program);
        // The shader divides by the target size, so zero must not get through. In a target 1920
        // wide, x = 960 becomes 960 / 1920 * 2 - 1 = 0, the middle.
        glUniform2f(uTarget, static_cast<float>(std::max(1, batch.targetWidth())),
                    static_cast<float>(std::max(1, batch.targetHeight())));
        glUniform1i(uTexture, 0);
        glActiveTexture(GL_TEXTURE0);

        // TextureFor returns a real texture name and never 0 after Init, so the first drawn
        // command always binds.
        GLuint bound = 0;
        for (const UiDrawCommand& cmd : batch.commands()) {
            // An empty clip would show nothing, and a negative size is a GL error in glScissor.
            if (cmd.indexCount == 0 || cmd.scissor.width <= 0 || cmd.scissor.height <= 0) continue;
            const GLuint tex = TextureFor(cmd.texture);
            if (tex != bound) {
                glBindTexture(GL_TEXTURE_2D, tex);
                bound = tex;
            }
            glScissor(cmd.scissor.x, cmd.scissor.y, cmd.scissor.width, cmd.scissor.height);
            // firstIndex counts indices while GL wants a byte offset into the bound index buffer:
            // index 12 becomes 48.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::uintptr_t>(cmd.firstIndex) * sizeof(std::uint32_t)));
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(cmd.indexCount / 3);
        }

        // A scissor left on would clip the next glClear, and a depth mask left off would keep it
        // from clearing depth. Blending stays on, and depth testing, culling and stencil testing
        // stay off, so a later pass sets those for itself.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
        glUseProgram(0);
    }

    // The shared path of all drawing. `b` is optional and goes into the same batch after `a`, so
    // it appears on top.
    void DrawLists(const std::vector<UIDrawItem>& a, const std::vector<UIDrawItem>* b, float scale, int w, int h) {
        const auto start = std::chrono::steady_clock::now();
        // Reset before painting because Resolve already counts uploads while the painter runs. A
        // draw that is skipped below therefore reports zeros and not the previous frame's numbers.
        stats = RenderStats{};
        if (!ready || w <= 0 || h <= 0) return;
        painter.time = Time::realtimeSinceStartup();
        batch.Begin(w, h);
        painter.Paint(a, scale, *this, this, batch);
        if (b) painter.Paint(*b, scale, *this, this, batch);
        UploadAtlases();
        Submit();
        // Measures time on the CPU only; the GPU may still be working on the submitted commands.
        stats.cpuMilliseconds =
            std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // Creates the program, buffers and white texture once; calling it again when ready does
    // nothing. A missing font is only logged, while a shader or GL error makes it fail.
    bool Init(std::string& error) {
        if (ready) return true;
        program = BuildProgram("UI", kVertexShader, kFragmentShader, error);
        if (!program) return false;
        uTarget = glGetUniformLocation(program, "uTarget");
        uTexture = glGetUniformLocation(program, "uTexture");

        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        // Both buffers are bound while the vertex array is: glVertexAttribPointer captures the
        // vertex buffer, and the array itself remembers the index buffer. Submit relies on both.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        auto attrib = [&](GLuint loc, GLint n, GLenum type, GLboolean norm, std::size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, type, norm, stride, reinterpret_cast<const void*>(offset));
        };
        attrib(0, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, x));
        attrib(1, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, u));
        attrib(2, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, localX));
        // Reads four consecutive floats starting at halfWidth, so the order of the fields after it
        // in UiVertex matters.
        attrib(3, 4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, halfWidth));
        attrib(4, 1, GL_FLOAT, GL_FALSE, offsetof(UiVertex, shade));
        // Normalised bytes: 255 arrives in the shader as 1.0.
        attrib(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, color));
        glBindVertexArray(0);

        const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
        white = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, whitePixel);
        glBindTexture(GL_TEXTURE_2D, 0);

        // Without a font the panels still draw; the log says why the labels are missing.
        if (!fonts.loaded()) {
            std::string fontError;
            if (fonts.LoadDefault(fontError))
                Log::Info(Log::Format("UI font: {0}", fonts.describe()));
            else
                Log::Error(Log::Format("The UI font could not be loaded: {0}.", fontError));
        }
        if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
            error = Log::Format("OpenGL error 0x{0} while preparing the UI pass", static_cast<unsigned>(e));
            // Frees whatever was already created, so a failed Init leaves no GL objects and can be
            // tried again.
            Shutdown();
            return false;
        }
        ready = true;
        return true;
    }

    // Needs the GL context current. Fonts and the sprite provider are kept, so after another Init
    // atlases and sprites are uploaded again as they are needed.
    void Shutdown() {
        for (GLuint t : atlasTextures) glDeleteTextures(1, &t);
        atlasTextures.clear();
        for (Sprite& s : sprites)
            if (s.texture) glDeleteTextures(1, &s.texture);
        sprites.clear();
        if (white) glDeleteTextures(1, &white);
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (program) glDeleteProgram(program);
        // Zeroed names make a second call harmless.
        white = ibo = vbo = vao = program = 0;
        // The recorded sizes must go with the buffers; otherwise Submit would take a fresh index
        // buffer for already filled and draw from an empty one.
        vboBytes = iboQuads = 0;
        ready = false;
    }
};

UiRenderer::UiRenderer() : m(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it. Destruction releases no GL
// objects, so Shutdown has to come first, while the context still exists.
UiRenderer::~UiRenderer() = default;

bool UiRenderer::Init(std::string& error) { return m->Init(error); }
void UiRenderer::Shutdown() { m->Shutdown(); }
const RenderStats& UiRenderer::stats() const { return m->stats; }

UiSpriteProvider* UiRenderer::spriteProvider() const { return m->provider.get(); }

// Sprites that already have a texture keep it, even if the new provider has another picture for
// the key. Removing the misses shifts later positions and so their keys, which is fine between
// draws because each draw builds its batch anew.
void UiRenderer::SetSpriteProvider(std::shared_ptr<UiSpriteProvider> provider) {
    m->provider = std::move(provider);
    // Keys already seen without a picture get another chance with the new provider.
    std::erase_if(m->sprites, [](const Impl::Sprite& s) { return s.texture == 0; });
}

void UiRenderer::Render(Scene& scene, int drawableWidth, int drawableHeight) {
    // Touches come before DrawScene reads the advert state, so whatever they change there can show
    // in this same frame.
    m->ad.HandleTouches(static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight()));
    DrawScene(scene, drawableWidth, drawableHeight);
}

void UiRenderer::DrawScreen(Scene& scene, int drawableWidth, int drawableHeight) {
    // A copy, not a reference: DrawLists overwrites m->stats.
    const RenderStats kept = m->stats;
    DrawScene(scene, drawableWidth, drawableHeight);
    m->stats = kept;
}

void UiRenderer::DrawScene(Scene& scene, int drawableWidth, int drawableHeight) {
    // The item list is reused between frames, so without a UI system it must be emptied or the
    // previous list would be painted again.
    if (UISystem* ui = scene.GetSystem<UISystem>())
        ui->BuildDrawList(m->items);
    else
        m->items.clear();
    // Draw lists are in the input's screen pixels; the drawable may be denser (high-DPI).
    const float sw = static_cast<float>(Input::screenWidth());
    const float sh = static_cast<float>(Input::screenHeight());
    // A 2880-pixel drawable on a 1440-pixel screen gives 2. Only the width is compared, so both
    // axes share one scale; a screen width of zero falls back to 1.
    const float scale = sw > 0 ? static_cast<float>(drawableWidth) / sw : 1.0f;
    const AdScreenState& ad = AdScreen::state();
    AdScreen::CopyBanners(m->bannerScratch);
    m->ad.Build(ad, m->bannerScratch, sw, sh, m->overlay);
    m->DrawLists(m->items, &m->overlay, scale, drawableWidth, drawableHeight);
}

// Does not set the viewport, so the caller must have it match the target size. Replaces the
// current stats.
void UiRenderer::Draw(const std::vector<UIDrawItem>& items, float pixelScale, int targetWidth, int targetHeight) {
    m->DrawLists(items, nullptr, pixelScale, targetWidth, targetHeight);
}

bool UiRenderer::DrawToImage(const std::vector<UIDrawItem>& items, int width, int height, Texture2D& out,
                             std::string& error) {
    if (!m->ready) {
        error = "the UI renderer is not initialised";
        return false;
    }
    if (width <= 0 || height <= 0 || width > Texture2D::kMaxSide || height > Texture2D::kMaxSide) {
        error = "the image size is out of range";
        return false;
    }
    // Storage only; the clear below gives it its first contents.
    GLuint color = MakeTexture(width, height, GL_RGBA8, GL_RGBA, nullptr);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        glViewport(0, 0, width, height);
        // The scissor also limits glClear, so a leftover rectangle would leave part of the image
        // undefined.
        glDisable(GL_SCISSOR_TEST);
        // Transparent black, so places no item covers end up with alpha 0.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        Draw(items, 1.0f, width, height);
        Texture2D image(width, height);
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        const auto row = static_cast<std::size_t>(width) * 4;
        // glReadPixels returns the bottom row first and Texture2D keeps the top row first, the
        // reverse of the flip in Resolve.
        for (int y = 0; y < height; ++y)
            std::memcpy(image.pixels().data() + row * static_cast<std::size_t>(height - 1 - y),
                        rows.data() + row * static_cast<std::size_t>(y), row);
        out = std::move(image);
        // `out` has already been replaced here, so the return value alone tells whether the
        // picture is good.
        ok = glGetError() == GL_NO_ERROR;
        if (!ok) error = "OpenGL reported an error while drawing offscreen";
    } else {
        error = "the offscreen framebuffer is incomplete";
    }
    // Leaves the default framebuffer bound and the viewport at the image's size; a caller that
    // goes on drawing elsewhere restores its own.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    return ok;
}

std::unique_ptr<UiRenderer> CreateUiRenderer() { return std::make_unique<UiRenderer>(); }

}  // namespace platform::gl
