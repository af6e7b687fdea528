#include "platform/backend/sdl/FrameRenderer.h"

// The GL renderers announce themselves through one header in gl/; until it exists the window
// still opens and shows the kitchen colour.
#if __has_include("platform/backend/sdl/gl/GLRenderers.h")
#include "platform/backend/sdl/gl/GLRenderers.h"
#define CW_HAVE_GL_RENDERERS 1
#endif

namespace platform {

FrameRenderer::~FrameRenderer() = default;

FrameRendererList CreateDefaultRenderers() {
    FrameRendererList renderers;
#ifdef CW_HAVE_GL_RENDERERS
    gl::AddRenderers(renderers);
#endif
    return renderers;
}

const char* ShaderVersionHeader() {
#if defined(CW_GLES) && CW_GLES
    return "#version 300 es\nprecision highp float;\n";
#else
    return "#version 330 core\n";
#endif
}

}  // namespace platform
