#pragma once
// Transitional name only. platform::Image is the UI widget; the picture in memory is Texture2D.
// Include platform/render/Texture2D.h instead; this alias goes once nothing includes it. A file
// that sees both this alias and the UI widget fails to compile, loudly, rather than mixing them.
#include "platform/render/Texture2D.h"

namespace platform {
using Image = Texture2D;
}  // namespace platform
