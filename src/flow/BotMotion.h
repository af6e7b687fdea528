#pragma once
// What the bot remembers of the colliders it saw in the last frame, so that it can tell a piece
// that stands on the track from one that moves along or across it: a player sees motion.
#include <array>
#include <cstdint>

#include "platform/Object.h"

namespace game {

class BotMotion {
public:
    static constexpr int k_Capacity = 128;
    // Observations further apart than this say nothing about a velocity (a pause, a stall).
    static constexpr double k_MaxGap = 0.2;

    // How a collider moved since the last frame, in the bot's frame (x sideways, z ahead from the
    // donut); `known` is false for a collider seen for the first time.
    struct Motion {
        float vx = 0;
        float vz = 0;
        bool known = false;
    };

    void Clear();
    // Starts the observations of the frame at `time`; looking again in the same frame keeps the
    // last frame's observations to compare with.
    void BeginFrame(double time);
    // Records where the collider's box centre is now and returns how it has moved.
    Motion Observe(platform::ObjectHandle collider, float x, float z);

private:
    struct Entry {
        platform::ObjectHandle handle{};
        float x = 0;
        float z = 0;
    };

    std::array<Entry, k_Capacity> m_Last{};
    std::array<Entry, k_Capacity> m_Now{};
    int m_LastCount = 0;
    int m_NowCount = 0;
    double m_LastTime = 0;
    double m_Time = -1;
};

}  // namespace game
