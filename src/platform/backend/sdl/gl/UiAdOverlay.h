#pragma once
// The simulated advert network's pictures: the full-screen advert card (countdown, progress,
// skip button) and the banners, drawn over everything as extra UI draw items. The card also
// answers taps on its skip button. Sizes follow the shorter screen side so the card fits a
// landscape window and a portrait phone alike.
#include <cstddef>
#include <vector>

#include "platform/services/AdNetwork.h"
#include "platform/ui/UISystem.h"

namespace platform::gl {

struct UiAdCardLayout {
    UIRect screen;
    UIRect card;
    UIRect header;      // coloured top band with the title
    UIRect body;        // the advert's "content" tile
    UIRect countdown;   // round badge with the seconds left
    UIRect progress;    // track of the progress bar
    UIRect skipButton;
    float unit = 1;     // 1% of the shorter screen side
};

UiAdCardLayout LayoutAdCard(float screenWidth, float screenHeight);
// Where a banner sits: its size in density-independent points (a phone is about 360 wide).
UIRect BannerRect(const BannerInfo& banner, float screenWidth, float screenHeight);

class UiAdOverlay {
public:
    // Rebuilds `out` (reusing its items) for the advert state; empty when nothing shows.
    void Build(const AdScreenState& state, const std::vector<BannerInfo>& banners, float screenWidth,
               float screenHeight, std::vector<UIDrawItem>& out);
    // A tap that starts and ends on the skip button skips the advert once skipping is allowed.
    // Reads this frame's touches (screen pixels).
    void HandleTouches(float screenWidth, float screenHeight);

private:
    UIDrawItem& Next(std::vector<UIDrawItem>& out);
    UIDrawItem& Panel(std::vector<UIDrawItem>& out, const UIRect& rect, Color color, float radius);
    UIDrawItem& Label(std::vector<UIDrawItem>& out, const UIRect& rect, const char* text, float size, Color color,
                      TextAnchor alignment = TextAnchor::MiddleCenter);

    std::size_t m_Count = 0;
    UIRect m_Clip;
    int m_SkipFinger = -1;
};

}  // namespace platform::gl
