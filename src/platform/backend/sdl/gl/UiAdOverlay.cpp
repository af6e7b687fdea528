/*
 * Turns the advert state and the banner list into UI draw items, and taps on the skip button into
 * AdScreen::Skip. LayoutAdCard is the shared geometry: Build draws from it and HandleTouches tests
 * against it, so both need the same screen size for the button to react where it is seen.
 * Coordinates grow upwards from the bottom-left corner. Build refills the caller's vector from
 * back to front, with banners before the card, and Next recycles the items already in it.
 */
#include "platform/backend/sdl/gl/UiAdOverlay.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/Input.h"

namespace platform::gl {
namespace {

constexpr Color kBackdrop{0.10f, 0.05f, 0.14f, 0.86f};
constexpr Color kCard{1.00f, 0.98f, 0.95f, 1};
constexpr Color kHeader{0.62f, 0.36f, 0.92f, 1};
constexpr Color kBody{1.00f, 0.80f, 0.30f, 1};
constexpr Color kBadge{1.00f, 0.42f, 0.62f, 1};
constexpr Color kTrack{0.88f, 0.84f, 0.86f, 1};
constexpr Color kFill{0.30f, 0.80f, 0.50f, 1};
constexpr Color kSkipReady{0.20f, 0.70f, 1.00f, 1};
constexpr Color kSkipWaiting{0.72f, 0.70f, 0.74f, 1};
constexpr Color kInk{0.26f, 0.16f, 0.24f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// A phone screen is about 360 points across; banners are specified in such points.
constexpr float kPhonePoints = 360;

}  // namespace

UiAdCardLayout LayoutAdCard(float w, float h) {
    UiAdCardLayout l;
    l.screen = {0, 0, std::max(0.0f, w), std::max(0.0f, h)};
    const float shortSide = std::min(l.screen.width, l.screen.height);
    const float u = shortSide / 100;
    l.unit = u;
    // Each card side is limited by its own screen side and by the shorter one. A 400x800 screen
    // gives min(360, 440) = 360 wide and min(688, 380) = 380 high; a 1000x500 one gives 550 by
    // 430.
    const float cw = std::min(l.screen.width * 0.9f, shortSide * 1.1f);
    const float ch = std::min(l.screen.height * 0.86f, shortSide * 0.95f);
    l.card = {(l.screen.width - cw) * 0.5f, (l.screen.height - ch) * 0.5f, cw, ch};
    const float pad = 4 * u;
    // y grows upwards, so the band at the top is measured down from the card's yMax.
    l.header = {l.card.x, l.card.yMax() - ch * 0.2f, cw, ch * 0.2f};
    const float skipH = l.header.height * 0.6f;
    // The button is 2.6 times as wide as it is high until that would take over 32% of the card. On
    // 400x800 it is 45.6 high and would be 118.6 wide, but is held to 115.2.
    const float skipW = std::min(cw * 0.32f, skipH * 2.6f);
    l.skipButton = {l.header.xMax() - pad - skipW, l.header.y + (l.header.height - skipH) * 0.5f, skipW, skipH};
    l.progress = {l.card.x + pad, l.card.y + pad, cw - 2 * pad, 3 * u};
    const float bodyTop = l.header.y - pad;
    const float bodyBottom = l.progress.yMax() + pad;
    // The body takes what is left between the progress bar and the header, and drops to zero
    // height when nothing is left.
    l.body = {l.card.x + pad, bodyBottom, cw - 2 * pad, std::max(0.0f, bodyTop - bodyBottom)};
    // The badge is square, so a radius of half its height makes it round. Its centre sits 38% up
    // the body, which leaves the larger part above it for the slogan.
    const float badge = std::min(l.body.height * 0.45f, 26 * u);
    l.countdown = {l.body.center().x - badge * 0.5f, l.body.y + l.body.height * 0.38f - badge * 0.5f, badge, badge};
    return l;
}

UIRect BannerRect(const BannerInfo& b, float w, float h) {
    // Pixels per point: a 720x1280 screen gives 720 / 360 = 2, so a 320x50 banner covers 640x100
    // pixels. Shorter sides below 180 pixels stay at 0.5.
    const float density = std::max(0.5f, std::min(w, h) / kPhonePoints);
    // A zero or negative banner size counts as one point, and no banner grows past the screen.
    const float bw = std::min(w, static_cast<float>(std::max(1, b.width)) * density);
    const float bh = std::min(h, static_cast<float>(std::max(1, b.height)) * density);
    const float left = 0, centreX = (w - bw) * 0.5f, right = w - bw;
    const float top = h - bh, bottom = 0, centreY = (h - bh) * 0.5f;
    switch (b.position) {
        case BannerPosition::TopLeft: return {left, top, bw, bh};
        case BannerPosition::TopCenter: return {centreX, top, bw, bh};
        case BannerPosition::TopRight: return {right, top, bw, bh};
        case BannerPosition::BottomLeft: return {left, bottom, bw, bh};
        case BannerPosition::BottomCenter: return {centreX, bottom, bw, bh};
        case BannerPosition::BottomRight: return {right, bottom, bw, bh};
        case BannerPosition::Center: return {centreX, centreY, bw, bh};
    }
    // Reached only by a position value outside the cases above, which then counts as bottom
    // centre.
    return {centreX, bottom, bw, bh};
}

// Hands out the next item and grows the vector only when its old items are used up. A recycled
// item still holds last frame's values, so an old text or sprite must be cleared here; clear()
// keeps the string's memory for reuse. The reference lasts only until the next call, which may
// move the items.
UIDrawItem& UiAdOverlay::Next(std::vector<UIDrawItem>& out) {
    if (m_Count == out.size()) out.emplace_back();
    UIDrawItem& item = out[m_Count++];
    item.clip = m_Clip;
    item.uv = {0, 0, 1, 1};
    item.sprite.clear();
    item.text.clear();
    item.font.clear();
    item.caret = false;
    item.preserveAspect = false;
    item.cornerRadius = 0;
    return item;
}

UIDrawItem& UiAdOverlay::Panel(std::vector<UIDrawItem>& out, const UIRect& rect, Color color, float radius) {
    UIDrawItem& item = Next(out);
    item.kind = UIDrawItem::Kind::Image;
    item.rect = rect;
    item.color = color;
    item.cornerRadius = radius;
    return item;
}

UIDrawItem& UiAdOverlay::Label(std::vector<UIDrawItem>& out, const UIRect& rect, const char* text, float size,
                               Color color, TextAnchor alignment) {
    UIDrawItem& item = Next(out);
    item.kind = UIDrawItem::Kind::Text;
    item.rect = rect;
    item.color = color;
    item.text.assign(text);
    item.fontSize = size;
    item.lineSpacing = 1;
    item.alignment = alignment;
    item.bold = true;
    item.wrap = true;
    item.verticalOverflow = true;
    return item;
}

void UiAdOverlay::Build(const AdScreenState& state, const std::vector<BannerInfo>& banners, float w, float h,
                        std::vector<UIDrawItem>& out) {
    m_Count = 0;
    m_Clip = {0, 0, std::max(0.0f, w), std::max(0.0f, h)};
    if (!m_Clip.empty()) {
        for (const BannerInfo& b : banners) {
            const UIRect r = BannerRect(b, w, h);
            // A tenth of the banner's height is the unit inside it: at 100 pixels high the tag is
            // 90 by 60 and starts 20 above the bottom edge, which centres it vertically.
            const float u = r.height / 10;
            Panel(out, r, kCard, 0);
            const UIRect tag{r.x + 1.5f * u, r.y + 2 * u, 9 * u, 6 * u};
            Panel(out, tag, kBody, 1.5f * u);
            Label(out, tag, "Ad", 3.8f * u, kInk);
            const UIRect text{tag.xMax() + 2 * u, r.y, std::max(0.0f, r.xMax() - tag.xMax() - 3 * u), r.height};
            Label(out, text, "Tasty treats nearby", 3.6f * u, kInk, TextAnchor::MiddleLeft);
        }
        if (state.showing) {
            const UiAdCardLayout l = LayoutAdCard(w, h);
            const float u = l.unit;
            Panel(out, l.screen, kBackdrop, 0);
            Panel(out, l.card, kCard, 5 * u);
            Panel(out, l.header, kHeader, 5 * u);
            // Squares off the header's lower corners where it meets the card.
            Panel(out, {l.header.x, l.header.y, l.header.width, std::min(5 * u, l.header.height * 0.5f)}, kHeader, 0);
            const UIRect title{l.header.x + 4 * u, l.header.y, l.skipButton.x - l.header.x - 5 * u, l.header.height};
            Label(out, title, state.testMode ? "Test advert" : "Advert", 6.5f * u, kWhite, TextAnchor::MiddleLeft);

            Panel(out, l.skipButton, state.canSkip ? kSkipReady : kSkipWaiting, l.skipButton.height * 0.5f);
            Label(out, l.skipButton, state.canSkip ? "Skip \xC2\xBB" : "Skip", 5 * u,
                  state.canSkip ? kWhite : Color{1, 1, 1, 0.8f});

            Panel(out, l.body, kBody, 4 * u);
            // The slogan keeps two units clear of the badge below it and of the body's top edge.
            const UIRect slogan{l.body.x + 3 * u, l.countdown.yMax() + 2 * u, l.body.width - 6 * u,
                                std::max(0.0f, l.body.yMax() - l.countdown.yMax() - 4 * u)};
            Label(out, slogan, "Freshly baked fun!", 7 * u, kInk);
            Panel(out, l.countdown, kBadge, l.countdown.height * 0.5f);
            char seconds[16];
            // Rounding up shows 5 while 4.2 seconds are left, and 0 only once the time has run
            // out.
            const int left = static_cast<int>(std::ceil(std::max(0.0f, state.secondsLeft)));
            // to_chars writes no terminator, so the last byte of the array is held back for one.
            const auto end = std::to_chars(seconds, seconds + sizeof seconds - 1, left).ptr;
            *end = '\0';
            Label(out, l.countdown, seconds, l.countdown.height * 0.5f, kWhite);

            Panel(out, l.progress, kTrack, l.progress.height * 0.5f);
            // With 12 of 30 seconds left this is 1 - 0.4 = 0.6 of the track. A duration of zero
            // counts as fully played, which avoids the division.
            const float played = state.duration > 0 ? std::clamp(1 - state.secondsLeft / state.duration, 0.0f, 1.0f) : 1;
            if (played > 0)
                Panel(out, {l.progress.x, l.progress.y, l.progress.width * played, l.progress.height}, kFill,
                      l.progress.height * 0.5f);
        }
    }
    // Cuts off items left from a fuller frame; with nothing to show, the list ends up empty.
    out.resize(m_Count);
}

void UiAdOverlay::HandleTouches(float w, float h) {
    if (!AdScreen::showing()) {
        // Forgets a press once no advert is showing, so it cannot be completed on the next one.
        m_SkipFinger = -1;
        return;
    }
    const UIRect skip = LayoutAdCard(w, h).skipButton;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch& t = Input::GetTouch(i);
        switch (t.phase) {
            case TouchPhase::Began:
                if (skip.Contains(t.position)) m_SkipFinger = t.fingerId;
                break;
            case TouchPhase::Ended:
                if (t.fingerId == m_SkipFinger) {
                    // The press ends here wherever the finger lifts; only a lift still on the
                    // button skips.
                    m_SkipFinger = -1;
                    if (skip.Contains(t.position)) AdScreen::Skip();
                }
                break;
            case TouchPhase::Canceled:
                if (t.fingerId == m_SkipFinger) m_SkipFinger = -1;
                break;
            default:
                break;
        }
    }
}

}  // namespace platform::gl
