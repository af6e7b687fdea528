#pragma once
// Private to the SDL backend. The GL renderers the window draws with, in drawing order: the
// world first, then the UI over it. Construct only; GL work happens in each renderer's Init.
#include "platform/backend/sdl/FrameRenderer.h"

namespace platform::gl {

void AddRenderers(FrameRendererList& renderers);

}  // namespace platform::gl
