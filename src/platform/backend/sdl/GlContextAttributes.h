#pragma once
// The one place that says which GL context the game asks for, so the window and the hidden
// test context can never drift apart. Call after SDL's video is up, before creating a window.
#include <string_view>

namespace platform {
void RequestGlContextAttributes();

// True for GL_RENDERER strings of drivers that rasterise on the CPU (Mesa's llvmpipe and softpipe,
// SwiftShader, Microsoft's fallback). There every sample of multisampling is paid in CPU time.
bool IsSoftwareRenderer(std::string_view renderer);
}
