#pragma once
// The seam between the window's main loop and the GL renderers. The loop owns the window and the
// context; each frame, after Scene::Tick, it binds the default framebuffer, sets the viewport to
// the drawable size, clears it to the kitchen colour, and calls every registered renderer in
// order (the world first, then the UI on top). Renderers never see SDL; this header sees no GL.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Scene;

// What one renderer did in its last frame (for the debug overlay and benchmarks).
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int instances = 0;       // objects drawn through instancing
    int textureUploads = 0;  // textures created or changed this frame
    float cpuMilliseconds = 0;
};

class FrameRenderer {
public:
    virtual ~FrameRenderer();
    // Once, with the context current. False (and a reason) drops this renderer for the run; the
    // others still draw.
    virtual bool Init(std::string& error) = 0;
    // Every frame, context current, viewport set. Must not allocate once warm.
    virtual void Render(Scene& scene, int drawableWidth, int drawableHeight) = 0;
    virtual const RenderStats& stats() const = 0;
    // A short name for log lines ("world", "ui").
    virtual const char* name() const { return "renderer"; }
    // With the context still current, before it is destroyed.
    virtual void Shutdown() {}
};

using FrameRendererList = std::vector<std::unique_ptr<FrameRenderer>>;

// The renderers the windowed game draws with, in drawing order; empty until the GL renderers are
// built in. Called with no context current: construct only, do GL work in Init.
FrameRendererList CreateDefaultRenderers();

// The first line(s) of every shader for the context this build asks for: GLSL 3.30 core, or
// GLSL ES 3.00 with a default float precision.
const char* ShaderVersionHeader();

}  // namespace platform
