#pragma once
// Maps a desktop's devices onto fingers, so the game's own touch reading decides what a gesture
// means. The windowed backend feeds it raw device events; once per frame, before Scene::Tick, it
// hands this frame's finger events to Input.
//
// - A real touch is a finger; a left-button mouse drag is one more finger.
// - A direction key (arrows, WASD, a gamepad's d-pad) becomes a short synthetic swipe from the
//   screen centre: down, two moves that together cover `swipeFraction` of the screen width, up,
//   one step per frame. A press gives exactly one swipe; key repeat and a key that is already held
//   give none. Presses that come while a swipe is still playing wait their turn (a few at most).
//
// Window coordinates (origin top-left, in window points) become drawable pixels with the origin
// bottom-left, as Input reports them. No device library is seen here, so tests drive it headless.
#include <array>
#include <cstdint>

#include "platform/Math.h"

namespace platform {

enum class SwipeDirection : std::uint8_t { Left, Right, Up, Down };

class SwipeSynthesizer {
public:
    // Finger ids that never clash with real touches (those take 0 .. kMaxTouches-1).
    static constexpr int kMaxTouches = 10;
    static constexpr int kMouseFingerId = 100;
    static constexpr int kKeyFingerId = 101;
    static constexpr int kMaxQueuedSwipes = 4;
    static constexpr int kMaxHeldKeys = 16;

    // Well past the game's 1% reading threshold, yet short enough to stay on a phone-shaped screen.
    float swipeFraction = 0.08f;

    // Window size in points and drawable size in pixels (they differ on high-DPI screens). Also
    // keeps Input::SetScreenSize current.
    void SetScreen(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    int drawableWidth() const { return m_DrawableW; }
    int drawableHeight() const { return m_DrawableH; }

    // `keyId` is any number that names the physical key or button for the caller (key codes and
    // pad buttons in separate ranges); it is how a repeat or a second press of a held key is told
    // apart from a new one.
    void KeyDown(int keyId, SwipeDirection direction, bool repeat);
    void KeyUp(int keyId);

    // Left mouse button, window coordinates.
    void MouseDown(float x, float y);
    void MouseMove(float x, float y);
    void MouseUp(float x, float y);
    bool mouseDown() const { return m_Mouse.down; }

    // Touch screen: the device's finger id and a position normalised to 0..1 of the window.
    void TouchDown(std::int64_t deviceFingerId, float nx, float ny);
    void TouchMove(std::int64_t deviceFingerId, float nx, float ny);
    void TouchUp(std::int64_t deviceFingerId, float nx, float ny, bool canceled = false);

    // Focus went elsewhere: every finger is cancelled, held keys are forgotten, queued swipes
    // dropped (a swipe the player cannot see land is worse than none).
    void CancelAll();

    // Once per frame, before Scene::Tick.
    void EmitFrame();

    bool swipeInProgress() const { return m_SwipeStep >= 0; }
    int queuedSwipes() const { return m_QueuedCount; }

    Vector2 WindowToPixels(float x, float y) const;

private:
    struct Pointer {
        bool down = false;
        bool movePending = false;
        std::int64_t deviceId = 0;
        Vector2 position{0, 0};
    };

    Pointer* FindTouch(std::int64_t deviceId, int& fingerId);
    void FlushMove(Pointer& pointer, int fingerId);
    void StartSwipe(SwipeDirection direction);
    void StepSwipe();

    float m_ScaleX = 1, m_ScaleY = 1;
    int m_DrawableW = 0, m_DrawableH = 0;

    Pointer m_Mouse;
    std::array<Pointer, kMaxTouches> m_Touches{};

    std::array<int, kMaxHeldKeys> m_HeldKeys{};
    int m_HeldCount = 0;

    std::array<SwipeDirection, kMaxQueuedSwipes> m_Queue{};
    int m_QueueHead = 0;
    int m_QueuedCount = 0;

    int m_SwipeStep = -1;  // -1: none playing; 0 down, 1 and 2 moves, 3 up
    Vector2 m_SwipeStart{0, 0};
    Vector2 m_SwipeDelta{0, 0};
};

}  // namespace platform
