/*
 * Chooses which backend receives frames and supplies the default one, which copies a few
 * background values in DrawFrame and builds an image only when ReadPixels asks for it.
 */
#include "platform/render/SoftwarePreview.h"

#include <algorithm>

#include "platform/render/RenderFrame.h"

namespace platform {
namespace {
SoftwarePreview& DefaultPreview() {
    static SoftwarePreview preview;
    return preview;
}
RenderBackend* s_Active = nullptr;
}  // namespace

RenderBackend& RenderBackend::Active() { return s_Active ? *s_Active : DefaultPreview(); }
void RenderBackend::SetActive(RenderBackend* backend) { s_Active = backend; }

void SoftwarePreview::DrawFrame(const RenderFrame& frame) {
    m_HasFrame = true;
    m_Width = frame.width;
    m_Height = frame.height;
    const CameraView* view = frame.mainCamera();
    m_Top = view ? view->backgroundColor : Color{0, 0, 0, 1};
    // Fog also applies when there is no camera, where black fades into the fog colour. With other
    // clear flags the picture stays one flat background colour.
    m_Fog = frame.settings.fog && (!view || view->clearFlags == CameraClearFlags::Skybox ||
                                   view->clearFlags == CameraClearFlags::SolidColor);
    m_Horizon = frame.settings.fogColor;
}

bool SoftwarePreview::ReadPixels(Texture2D& out) {
    if (!m_HasFrame) return false;
    // A frame may have been recorded with a zero or oversized screen, so both sides are brought
    // into the range a texture may have.
    const int w = std::clamp(m_Width, 1, Texture2D::kMaxSide), h = std::clamp(m_Height, 1, Texture2D::kMaxSide);
    Texture2D image(w, h, Color32::From(m_Top));
    if (m_Fog) {
        // The sky fades into the fog towards the horizon at mid-height; below it is all fog.
        const int horizon = h / 2;
        for (int y = 0; y < h; ++y) {
            // Row 0 is the top of the sky. With h = 100 the horizon is row 50: row 0 has t = 0 and
            // the pure background, row 25 has t = 0.5 and an even mix, and rows from 50 on are
            // pure fog.
            const float t = y >= horizon ? 1.0f : static_cast<float>(y) / static_cast<float>(std::max(1, horizon));
            const Color c{m_Top.r + (m_Horizon.r - m_Top.r) * t, m_Top.g + (m_Horizon.g - m_Top.g) * t,
                          m_Top.b + (m_Horizon.b - m_Top.b) * t, 1};
            image.FillRow(y, Color32::From(c));
        }
    }
    out = std::move(image);
    return true;
}

}  // namespace platform
