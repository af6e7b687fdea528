#include "platform/Input.h"

#include <algorithm>

namespace platform {

void Input::SetScreenSize(int width, int height) {
    s_ScreenWidth = width;
    s_ScreenHeight = height;
}

void Input::FingerDown(int id, Vector2 p) { s_Queue.push_back({Event::Kind::Down, id, p}); }
void Input::FingerMove(int id, Vector2 p) { s_Queue.push_back({Event::Kind::Move, id, p}); }
void Input::FingerUp(int id, Vector2 p, bool canceled) {
    s_Queue.push_back({canceled ? Event::Kind::Cancel : Event::Kind::Up, id, p});
}

void Input::Poll() {
    // Touches that ended last frame are gone; the rest become stationary until they move.
    s_Touches.erase(std::remove_if(s_Touches.begin(), s_Touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                   }),
                    s_Touches.end());
    for (auto& t : s_Touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    // One phase per touch per frame: an event for a finger that already changed this frame
    // waits for the next poll, so a fast down-move-up still shows as three frames.
    std::size_t kept = 0;
    static std::vector<int> changed;  // reused: no allocation per frame once warm
    changed.clear();
    // Room for a few hands' worth from the start, so the first swipe of a run allocates nothing.
    if (changed.capacity() == 0) {
        changed.reserve(16);
        s_Queue.reserve(32);
        s_Touches.reserve(16);
    }
    for (std::size_t i = 0; i < s_Queue.size(); ++i) {
        const Event e = s_Queue[i];
        if (std::find(changed.begin(), changed.end(), e.fingerId) != changed.end()) {
            s_Queue[kept++] = e;
            continue;
        }
        auto it = std::find_if(s_Touches.begin(), s_Touches.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        switch (e.kind) {
            case Event::Kind::Down:
                if (it == s_Touches.end()) s_Touches.push_back({e.fingerId, e.position, {0, 0}, TouchPhase::Began});
                break;
            case Event::Kind::Move:
                if (it != s_Touches.end()) {
                    it->deltaPosition = e.position - it->position;
                    it->position = e.position;
                    it->phase = TouchPhase::Moved;
                }
                break;
            case Event::Kind::Up:
            case Event::Kind::Cancel:
                if (it != s_Touches.end()) {
                    it->deltaPosition = e.position - it->position;
                    it->position = e.position;
                    it->phase = e.kind == Event::Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                break;
        }
        changed.push_back(e.fingerId);
    }
    s_Queue.resize(kept);
}

void Input::Reset() {
    s_Touches.clear();
    s_Queue.clear();
}

}  // namespace platform
