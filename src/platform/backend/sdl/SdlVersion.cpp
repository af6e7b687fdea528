/*
 * Reports the SDL library loaded at run time, which may differ from the headers compiled against.
 */
#include "platform/backend/sdl/SdlVersion.h"

#include <SDL.h>

namespace platform {

std::string SdlVersionText() {
    SDL_version linked;
    SDL_GetVersion(&linked);
    return "SDL " + std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." +
           std::to_string(linked.patch);
}

}  // namespace platform
