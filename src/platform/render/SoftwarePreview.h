#pragma once
// The headless stand-in for a GPU: it keeps what the frame's background looked like (the main
// camera's clear colour, the fog on the horizon) and paints that on request. Enough for a share
// picture and for checking that a frame happened, at no cost per frame.
#include "platform/Math.h"
#include "platform/render/RenderBackend.h"

namespace platform {

class SoftwarePreview final : public RenderBackend {
public:
    void DrawFrame(const RenderFrame& frame) override;
    bool ReadPixels(Texture2D& out) override;
    bool drawsWorld() const override { return false; }

    bool hasFrame() const { return m_HasFrame; }
    void Reset() { m_HasFrame = false; }

private:
    bool m_HasFrame = false;
    int m_Width = 0;
    int m_Height = 0;
    Color m_Top{0, 0, 0, 1};
    Color m_Horizon{0, 0, 0, 1};
    bool m_Fog = false;
};

}  // namespace platform
