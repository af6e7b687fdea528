#pragma once
// Private to the SDL backend. The world renderer: draws the frame the scene recorded (cameras,
// meshes with their materials, particles, fog, sky and the world shader's globals) with OpenGL
// 3.3 core / OpenGL ES 3.0.
//
// It is both ends of the render model's seam: installed as the active RenderBackend, it receives
// each recorded frame in the scene's Render phase (DrawFrame keeps a copy), and as a
// FrameRenderer the window's loop calls it after the tick, viewport set, to draw that copy.
// ReadPixels draws the last frame again into an offscreen target and reads it back, so a
// screenshot taken at any point of a frame gets a real picture (the world without the UI);
// ReadScreen adds what the screen overlay paints on top (the UI), for the whole screen.
//
// Stats: set CW_RENDER_STATS=1 to log draw calls, triangles and frame time every few seconds
// (the timing then waits for the GPU, so it is honest under a software rasteriser too). A summary
// line "frames: N, draw calls per frame: D, frame ms: T" is logged when the renderer shuts down.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/sdl/FrameRenderer.h"
#include "platform/backend/sdl/gl/GlCommon.h"
#include "platform/backend/sdl/gl/WorldBatches.h"
#include "platform/backend/sdl/gl/WorldMeshCache.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderFrame.h"

namespace platform::gl {

class WorldRenderer final : public FrameRenderer, public RenderBackend {
public:
    WorldRenderer();
    ~WorldRenderer() override;
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // FrameRenderer
    bool Init(std::string& error) override;
    void Render(Scene& scene, int drawableWidth, int drawableHeight) override;
    const RenderStats& stats() const override { return m_Stats; }
    const char* name() const override { return "world"; }
    void Shutdown() override;

    // RenderBackend
    void DrawFrame(const RenderFrame& frame) override;
    bool ReadPixels(Texture2D& out) override;
    bool ReadScreen(Texture2D& out) override;

    // Paints over the world in a whole-screen capture, into the bound framebuffer at the given
    // size. It must stay valid while this renderer is installed.
    using ScreenOverlay = std::function<void(int width, int height)>;
    void SetScreenOverlay(ScreenOverlay overlay) { m_ScreenOverlay = std::move(overlay); }

    // Draws `frame` into the bound framebuffer, `width` x `height` pixels, and counts it in
    // stats(). Context current, Init done.
    void Draw(const RenderFrame& frame, int width, int height);

    bool ready() const { return m_Ready; }
    const WorldMeshCache& meshCache() const { return m_Meshes; }
    // "frames: N, draw calls per frame: D, frame ms: T, triangles per frame: X".
    std::string SummaryLine() const;

private:
    struct MeshProgram {
        GlProgram program;
        GLint view = -1, projection = -1, curve = -1, mode = -1, lightDir = -1, lightColor = -1, ambient = -1, upDir = -1,
              blink = -1, fogColor = -1, fogParams = -1;
    };
    struct SkyProgram {
        GlProgram program;
        GLint view = -1, projection = -1, horizon = -1;
    };
    struct ParticleProgram {
        GlProgram program;
        GLint view = -1, projection = -1, curve = -1, tint = -1, additive = -1, fogColor = -1, fogParams = -1;
    };

    void DrawCamera(const RenderFrame& frame, const CameraView& camera, RenderStats& stats);
    void DrawParticles(const RenderFrame& frame, const CameraView& camera, const Matrix4& projection, RenderStats& stats);
    void PointInstances(std::uint32_t firstInstance) const;
    bool ReadBack(Texture2D& out, bool withOverlay);
    bool EnsureCaptureTarget(int width, int height);
    void FreeCaptureTarget();
    void NoteFrame(float milliseconds);

    bool m_Ready = false;
    bool m_Installed = false;
    bool m_HasFrame = false;
    bool m_LogStats = false;
    RenderFrame m_Frame;  // the copy DrawFrame keeps
    int m_LastWidth = 0, m_LastHeight = 0;

    MeshProgram m_Mesh;
    SkyProgram m_Sky;
    ParticleProgram m_Particle;
    WorldMeshCache m_Meshes;
    WorldBatchList m_Batches;
    GlBuffer m_InstanceBuffer;
    GlBuffer m_ParticleBuffer;
    GlBuffer m_QuadBuffer;
    GlVertexArray m_ParticleVao;

    ScreenOverlay m_ScreenOverlay;
    GLuint m_CaptureFbo = 0, m_CaptureColor = 0, m_CaptureDepth = 0;
    int m_CaptureWidth = 0, m_CaptureHeight = 0;

    RenderStats m_Stats;
    // Totals since Init, and since the last stats line.
    std::int64_t m_Frames = 0;
    double m_TotalDrawCalls = 0, m_TotalTriangles = 0, m_TotalMs = 0;
    std::int64_t m_WindowFrames = 0;
    double m_WindowDrawCalls = 0, m_WindowTriangles = 0, m_WindowMs = 0;
    std::chrono::steady_clock::time_point m_WindowStart{};
};

}  // namespace platform::gl
