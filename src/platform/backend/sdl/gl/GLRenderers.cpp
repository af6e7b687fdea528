#include "platform/backend/sdl/gl/GLRenderers.h"

#include <memory>

#include "platform/backend/sdl/gl/UiRenderer.h"
#include "platform/backend/sdl/gl/WorldRenderer.h"
#include "platform/Scene.h"
#include "platform/content/Content.h"

namespace platform::gl {

void AddRenderers(FrameRendererList& renderers) {
    auto world = std::make_unique<WorldRenderer>();
    // Sprite keys are content keys ("icons/donut.png"), so the pictures come from the content folder.
    auto ui = CreateUiRenderer();
    ui->SetSpriteProvider(std::make_shared<UiFolderSpriteProvider>(Content::Root().string()));
    // A whole-screen capture is taken during the scene's tick, so the UI is the one being ticked.
    // Both renderers live in the same list for the window's life, so the pointer cannot dangle.
    world->SetScreenOverlay([screen = ui.get()](int width, int height) {
        if (Scene* scene = Scene::current()) screen->DrawScreen(*scene, width, height);
    });
    renderers.push_back(std::move(world));
    renderers.push_back(std::move(ui));
}

}  // namespace platform::gl
