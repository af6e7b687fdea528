#include "platform/backend/sdl/gl/GLRenderers.h"

#include <memory>

#include "platform/backend/sdl/gl/WorldRenderer.h"

// The UI renderer joins here once it exists: it provides CreateUiRenderer() in UiRenderer.h.
#if __has_include("platform/backend/sdl/gl/UiRenderer.h")
#include "platform/backend/sdl/gl/UiRenderer.h"
#define CW_HAVE_UI_RENDERER 1
#endif

namespace platform::gl {

void AddRenderers(FrameRendererList& renderers) {
    renderers.push_back(std::make_unique<WorldRenderer>());
#ifdef CW_HAVE_UI_RENDERER
    renderers.push_back(CreateUiRenderer());
#endif
}

}  // namespace platform::gl
