#pragma once
// A one-shot countdown in game seconds for the shooters' timed steps. A plain value ticked from its
// owner's Update, so arming it again every few seconds costs no allocation (a routine would).
namespace game {

struct ShotTimer {
    float remaining = -1;

    bool armed() const { return remaining >= 0; }
    // Negative delays (a range set below zero in content) fire on the next tick.
    void Arm(float seconds) { remaining = seconds > 0 ? seconds : 0; }
    void Cancel() { remaining = -1; }
    // True once, on the tick that uses up the delay; the timer is then disarmed.
    bool Tick(float dt) {
        if (!armed()) return false;
        remaining -= dt;
        if (remaining > 0) return false;
        remaining = -1;
        return true;
    }
};

}  // namespace game
