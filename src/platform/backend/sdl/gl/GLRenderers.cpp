#include "platform/backend/sdl/gl/GLRenderers.h"

#include <memory>

#include "platform/backend/sdl/gl/WorldRenderer.h"
#include "platform/backend/sdl/gl/UiRenderer.h"

namespace platform::gl {

void AddRenderers(FrameRendererList& renderers) {
    renderers.push_back(std::make_unique<WorldRenderer>());
    renderers.push_back(CreateUiRenderer());
}

}  // namespace platform::gl
