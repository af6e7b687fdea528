/*
 * Sets the SDL attributes that the next window's context is created with, and recognises CPU
 * renderers by name.
 */
#include "platform/backend/sdl/GlContextAttributes.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace platform {

void RequestGlContextAttributes() {
    // SDL keeps attributes between windows, so values left from an earlier request are dropped
    // first.
    SDL_GL_ResetAttributes();
#if defined(CW_GLES) && CW_GLES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    // macOS grants a core profile only to forward-compatible contexts.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
}

bool IsSoftwareRenderer(std::string_view renderer) {
    std::string lower(renderer);
    // Taking unsigned char matters: std::tolower is undefined for negative values. Lower case lets
    // the substring search match any spelling of the driver's name.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::string_view kSoftware[] = {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "gdi generic"};
    return std::any_of(std::begin(kSoftware), std::end(kSoftware),
                       [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

}  // namespace platform
