#pragma once
// Where recorded frames go. The windowed build installs its GL renderer; otherwise frames go to
// a software preview that paints the background, so screenshots work headless too.
#include "platform/render/Texture2D.h"

namespace platform {

struct RenderFrame;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void DrawFrame(const RenderFrame& frame) = 0;
    // The picture of the last frame drawn; false when nothing has been drawn yet.
    virtual bool ReadPixels(Texture2D& out) = 0;
    // The last frame as the player saw it, UI included; false for a backend that shows no screen.
    virtual bool ReadScreen(Texture2D&) { return false; }
    // Whether it draws the world: false for a backend that needs only the frame's cameras and
    // settings, so the draw list and particles are not recorded for it.
    virtual bool drawsWorld() const { return true; }

    // The backend frames go to now (the software preview unless one is installed).
    static RenderBackend& Active();
    // Installs a backend (null goes back to the software preview). The caller keeps ownership
    // and must uninstall it before destroying it.
    static void SetActive(RenderBackend* backend);
};

}  // namespace platform
