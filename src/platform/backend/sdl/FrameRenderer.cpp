/*
 * Builds the renderer list through the GL module and picks the shader preamble at compile time.
 */
#include "platform/backend/sdl/FrameRenderer.h"

#include "platform/backend/sdl/gl/GLRenderers.h"

namespace platform {

FrameRenderer::~FrameRenderer() = default;

FrameRendererList CreateDefaultRenderers() {
    FrameRendererList renderers;
    gl::AddRenderers(renderers);
    return renderers;
}

const char* ShaderVersionHeader() {
#if defined(CW_GLES) && CW_GLES
    // GLSL ES fragment shaders have no default float precision, so it is declared here.
    return "#version 300 es\nprecision highp float;\n";
#else
    return "#version 330 core\n";
#endif
}

}  // namespace platform
