#pragma once
// One hidden GL context for every UI drawing test, opened on first use and kept for the process:
// drivers are slow to start and some keep state until exit, so opening one per test buys nothing.
#include <string>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/gl/GlHiddenContext.h"

namespace uitest {

// Null (and why) when there is no display or no suitable driver; callers skip then.
inline platform::gl::GlHiddenContext* UiGlContext(std::string& why) {
    if (!platform::SdlBackend::DisplayConfigured()) {
        why = "no display (DISPLAY unset)";
        return nullptr;
    }
    static std::string error;
    static platform::gl::GlHiddenContext* context = [] {
        auto* c = new platform::gl::GlHiddenContext;  // kept to the end of the process on purpose
        if (!c->Open(error)) {
            delete c;
            return static_cast<platform::gl::GlHiddenContext*>(nullptr);
        }
        return c;
    }();
    if (!context) {
        why = "no GL context: " + error;
        return nullptr;
    }
    context->MakeCurrent();
    return context;
}

}  // namespace uitest
