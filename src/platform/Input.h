#pragma once
// Touch input as the game reads it: a list of touches for the current frame with their phases.
// Backends (SDL, headless scripts) report finger events; every other device is mapped onto
// fingers by the backend, so the game's own swipe reading always decides.
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};       // pixels, origin bottom-left
    Vector2 deltaPosition{0, 0};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static int touchCount() { return static_cast<int>(s_Touches.size()); }
    static const Touch& GetTouch(int index) { return s_Touches[static_cast<std::size_t>(index)]; }
    static int screenWidth() { return s_ScreenWidth; }
    static int screenHeight() { return s_ScreenHeight; }

    // Backend side. Events queue up and become this frame's touches at the next Poll().
    static void SetScreenSize(int width, int height);
    static void FingerDown(int fingerId, Vector2 position);
    static void FingerMove(int fingerId, Vector2 position);
    static void FingerUp(int fingerId, Vector2 position, bool canceled = false);
    static void Poll();
    static void Reset();

private:
    struct Event {
        enum class Kind : std::uint8_t { Down, Move, Up, Cancel } kind;
        int fingerId;
        Vector2 position;
    };
    static inline std::vector<Touch> s_Touches;
    static inline std::vector<Event> s_Queue;
    static inline int s_ScreenWidth = 1080;
    static inline int s_ScreenHeight = 1920;
};

}  // namespace platform
