/*
 * Starts SDL video, then a hidden window, then a GL context, and checks that the driver gave the
 * GL kind and version this build needs. Each step records its result in Impl, so Close can undo a
 * half-finished Open as well as a complete one, and can be called repeatedly.
 */
#include "platform/backend/sdl/gl/GlHiddenContext.h"

#include "platform/backend/sdl/GlContextAttributes.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace platform::gl {

struct GlHiddenContext::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoUp = false;
};

GlHiddenContext::GlHiddenContext() : m(std::make_unique<Impl>()) {}
GlHiddenContext::~GlHiddenContext() { Close(); }

bool GlHiddenContext::Open(std::string& error) {
    if (isOpen()) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL could not start its video: ") + SDL_GetError();
        return false;
    }
    m->videoUp = true;
    // SDL applies GL attributes to windows created afterwards, so this has to come before
    // SDL_CreateWindow.
    RequestGlContextAttributes();
    m->window = SDL_CreateWindow("crumblewick-offscreen", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m->window) {
        error = std::string("no hidden GL window: ") + SDL_GetError();
        Close();
        return false;
    }
    m->context = SDL_GL_CreateContext(m->window);
    if (!m->context) {
        error = std::string("no GL context: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(m->window, m->context);
#if defined(CW_GLES) && CW_GLES
    const bool enough = !epoxy_is_desktop_gl() && epoxy_gl_version() >= 30;
#else
    // epoxy gives the version as ten times major plus minor, so 33 is 3.3; the query needs the
    // context made current above.
    const bool enough = epoxy_is_desktop_gl() && epoxy_gl_version() >= 33;
#endif
    if (!enough) {
        error = "the driver's GL is too old";
        Close();
        return false;
    }
    return true;
}

bool GlHiddenContext::isOpen() const { return m->context != nullptr; }

void GlHiddenContext::MakeCurrent() {
    if (m->context) SDL_GL_MakeCurrent(m->window, m->context);
}

void GlHiddenContext::Close() {
    // Teardown reverses Open: the context before its window, video last.
    if (m->context) SDL_GL_DeleteContext(m->context);
    m->context = nullptr;
    if (m->window) SDL_DestroyWindow(m->window);
    m->window = nullptr;
    if (m->videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m->videoUp = false;
}

}  // namespace platform::gl
