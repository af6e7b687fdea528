#pragma once
// Private to the SDL backend. A GL context on a hidden 1x1 window, the same kind the game asks
// for (3.3 core, or ES 3.0 in a GLES build), for tests and tools that draw offscreen. The header
// sees no SDL, so tests can include it.
#include <memory>
#include <string>

namespace platform::gl {

class GlHiddenContext {
public:
    GlHiddenContext();
    ~GlHiddenContext();
    GlHiddenContext(const GlHiddenContext&) = delete;
    GlHiddenContext& operator=(const GlHiddenContext&) = delete;

    // False with a reason when there is no display or no driver that gives such a context.
    bool Open(std::string& error);
    bool isOpen() const;
    void MakeCurrent();
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace platform::gl
