#include "platform/backend/sdl/gl/GLRenderers.h"

#include <memory>

#include "platform/backend/sdl/gl/UiRenderer.h"
#include "platform/backend/sdl/gl/WorldRenderer.h"
#include "platform/content/Content.h"

namespace platform::gl {

void AddRenderers(FrameRendererList& renderers) {
    renderers.push_back(std::make_unique<WorldRenderer>());
    // Sprite keys are content keys ("icons/donut.png"), so the pictures come from the content folder.
    auto ui = CreateUiRenderer();
    ui->SetSpriteProvider(std::make_shared<UiFolderSpriteProvider>(Content::Root().string()));
    renderers.push_back(std::move(ui));
}

}  // namespace platform::gl
