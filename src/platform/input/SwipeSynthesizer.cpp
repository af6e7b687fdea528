/*
 * Turns key presses, mouse events and touches into finger events for Input, in drawable pixels
 * with y growing upwards. Pointer downs and ups are passed on as they arrive, while moves wait in
 * their pointer until EmitFrame. Key presses only queue a direction, which EmitFrame plays as a
 * synthetic drag, one step per call. EmitFrame is therefore meant to run once per frame, and
 * SetScreen must supply the sizes before pointer positions mean anything.
 */
#include "platform/input/SwipeSynthesizer.h"

#include <algorithm>

#include "platform/Input.h"

namespace platform {

// A zero or negative size is ignored, which avoids dividing by zero and keeps the last good scale.
void SwipeSynthesizer::SetScreen(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return;
    m_DrawableW = drawableWidth;
    m_DrawableH = drawableHeight;
    m_ScaleX = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
    m_ScaleY = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
    Input::SetScreenSize(drawableWidth, drawableHeight);
}

// Scales window units to drawable pixels and flips y. With a 400x800 window and an 800x1600
// drawable, (100, 200) becomes (200, 1200).
Vector2 SwipeSynthesizer::WindowToPixels(float x, float y) const {
    return {x * m_ScaleX, static_cast<float>(m_DrawableH) - y * m_ScaleY};
}

// --- keys -------------------------------------------------------------------------------------

void SwipeSynthesizer::KeyDown(int keyId, SwipeDirection direction, bool repeat) {
    if (repeat) return;
    const auto held = m_HeldKeys.begin() + m_HeldCount;
    // Only the first m_HeldCount entries are live, so the search stops there; a key already held
    // queues nothing more.
    if (std::find(m_HeldKeys.begin(), held, keyId) != held) return;
    // With the table full the key goes unrecorded, but its swipe is still queued.
    if (m_HeldCount < kMaxHeldKeys) m_HeldKeys[static_cast<std::size_t>(m_HeldCount++)] = keyId;
    if (m_QueuedCount == kMaxQueuedSwipes) return;  // mashing far ahead of the game: drop the extra
    // Ring buffer write: with a capacity of 4, head 3 and 2 queued, the next slot is (3 + 2) % 4 =
    // 1.
    m_Queue[static_cast<std::size_t>((m_QueueHead + m_QueuedCount) % kMaxQueuedSwipes)] = direction;
    ++m_QueuedCount;
}

// The last live entry fills the gap, so the order of held keys is not kept. A swipe already queued
// still plays.
void SwipeSynthesizer::KeyUp(int keyId) {
    const auto held = m_HeldKeys.begin() + m_HeldCount;
    const auto it = std::find(m_HeldKeys.begin(), held, keyId);
    if (it == held) return;
    *it = m_HeldKeys[static_cast<std::size_t>(m_HeldCount - 1)];
    --m_HeldCount;
}

void SwipeSynthesizer::StartSwipe(SwipeDirection direction) {
    const float w = static_cast<float>(m_DrawableW > 0 ? m_DrawableW : Input::screenWidth());
    const float h = static_cast<float>(m_DrawableH > 0 ? m_DrawableH : Input::screenHeight());
    // Vertical swipes also take their length from the width, so all four directions travel equally
    // far.
    const float length = swipeFraction * w;
    m_SwipeStart = {w * 0.5f, h * 0.5f};
    switch (direction) {
        case SwipeDirection::Left: m_SwipeDelta = {-length, 0}; break;
        case SwipeDirection::Right: m_SwipeDelta = {length, 0}; break;
        case SwipeDirection::Up: m_SwipeDelta = {0, length}; break;
        case SwipeDirection::Down: m_SwipeDelta = {0, -length}; break;
    }
    m_SwipeStep = 0;
}

// One finger event per frame: Input turns at most one phase change per finger into each frame
// anyway, and pacing it here keeps a queued swipe from piling up behind the previous one.
void SwipeSynthesizer::StepSwipe() {
    // A step of -1 means idle. StartSwipe sets it to 0, so the finger goes down in this same call.
    if (m_SwipeStep < 0) {
        if (m_QueuedCount == 0) return;
        StartSwipe(m_Queue[static_cast<std::size_t>(m_QueueHead)]);
        m_QueueHead = (m_QueueHead + 1) % kMaxQueuedSwipes;
        --m_QueuedCount;
    }
    switch (m_SwipeStep) {
        case 0: Input::FingerDown(kKeyFingerId, m_SwipeStart); break;
        case 1: Input::FingerMove(kKeyFingerId, m_SwipeStart + m_SwipeDelta * 0.5f); break;
        case 2: Input::FingerMove(kKeyFingerId, m_SwipeStart + m_SwipeDelta); break;
        default: Input::FingerUp(kKeyFingerId, m_SwipeStart + m_SwipeDelta); break;
    }
    // The four steps are down, halfway, full distance and up; after the up, the next queued swipe
    // waits for the next call.
    m_SwipeStep = m_SwipeStep >= 3 ? -1 : m_SwipeStep + 1;
}

// --- pointers ---------------------------------------------------------------------------------
// Down and up go to Input at once (they must never be lost or merged); moves are coalesced to the
// latest position per frame, since a mouse reports many more of them than the game has frames and
// Input plays back one phase change per frame.

void SwipeSynthesizer::FlushMove(Pointer& pointer, int fingerId) {
    if (!pointer.movePending) return;
    pointer.movePending = false;
    Input::FingerMove(fingerId, pointer.position);
}

void SwipeSynthesizer::MouseDown(float x, float y) {
    if (m_Mouse.down) return;
    m_Mouse.down = true;
    m_Mouse.movePending = false;
    m_Mouse.position = WindowToPixels(x, y);
    Input::FingerDown(kMouseFingerId, m_Mouse.position);
}

void SwipeSynthesizer::MouseMove(float x, float y) {
    if (!m_Mouse.down) return;
    const Vector2 p = WindowToPixels(x, y);
    if (p == m_Mouse.position && !m_Mouse.movePending) return;
    m_Mouse.position = p;
    m_Mouse.movePending = true;
}

void SwipeSynthesizer::MouseUp(float x, float y) {
    if (!m_Mouse.down) return;
    m_Mouse.down = false;
    m_Mouse.movePending = false;  // the up carries the final position
    m_Mouse.position = WindowToPixels(x, y);
    Input::FingerUp(kMouseFingerId, m_Mouse.position);
}

SwipeSynthesizer::Pointer* SwipeSynthesizer::FindTouch(std::int64_t deviceId, int& fingerId) {
    for (std::size_t i = 0; i < m_Touches.size(); ++i) {
        // A released slot keeps its old deviceId, so the down check stops it matching.
        if (m_Touches[i].down && m_Touches[i].deviceId == deviceId) {
            fingerId = static_cast<int>(i);
            return &m_Touches[i];
        }
    }
    return nullptr;
}

void SwipeSynthesizer::TouchDown(std::int64_t deviceId, float nx, float ny) {
    int id = 0;
    if (FindTouch(deviceId, id)) return;
    for (std::size_t i = 0; i < m_Touches.size(); ++i) {
        Pointer& t = m_Touches[i];
        if (t.down) continue;
        t.down = true;
        t.movePending = false;
        t.deviceId = deviceId;
        // Touch coordinates are fractions of the screen, so they scale by the drawable size, not
        // by m_ScaleX and m_ScaleY. The slot index serves as the finger id until release.
        t.position = {nx * static_cast<float>(m_DrawableW), (1.0f - ny) * static_cast<float>(m_DrawableH)};
        Input::FingerDown(static_cast<int>(i), t.position);
        return;
    }
    // More fingers than slots: the extra ones are simply not seen.
}

void SwipeSynthesizer::TouchMove(std::int64_t deviceId, float nx, float ny) {
    int id = 0;
    Pointer* t = FindTouch(deviceId, id);
    if (!t) return;
    t->position = {nx * static_cast<float>(m_DrawableW), (1.0f - ny) * static_cast<float>(m_DrawableH)};
    t->movePending = true;
}

void SwipeSynthesizer::TouchUp(std::int64_t deviceId, float nx, float ny, bool canceled) {
    int id = 0;
    Pointer* t = FindTouch(deviceId, id);
    if (!t) return;
    t->down = false;
    t->movePending = false;
    t->position = {nx * static_cast<float>(m_DrawableW), (1.0f - ny) * static_cast<float>(m_DrawableH)};
    Input::FingerUp(id, t->position, canceled);
}

// Clearing the down flags first-hand here means a late up from the device finds nothing to
// release.
void SwipeSynthesizer::CancelAll() {
    if (m_Mouse.down) {
        m_Mouse.down = false;
        m_Mouse.movePending = false;
        Input::FingerUp(kMouseFingerId, m_Mouse.position, true);
    }
    for (std::size_t i = 0; i < m_Touches.size(); ++i) {
        Pointer& t = m_Touches[i];
        if (!t.down) continue;
        t.down = false;
        t.movePending = false;
        Input::FingerUp(static_cast<int>(i), t.position, true);
    }
    // StepSwipe advances past 0 as soon as it sends the down, so a step above 0 means the key
    // finger is still pressed.
    if (m_SwipeStep > 0) Input::FingerUp(kKeyFingerId, m_SwipeStart, true);
    m_SwipeStep = -1;
    // m_QueueHead can stay where it is, since an empty ring may start at any slot.
    m_QueuedCount = 0;
    m_HeldCount = 0;
}

void SwipeSynthesizer::EmitFrame() {
    FlushMove(m_Mouse, kMouseFingerId);
    for (std::size_t i = 0; i < m_Touches.size(); ++i) FlushMove(m_Touches[i], static_cast<int>(i));
    StepSwipe();
}

}  // namespace platform
