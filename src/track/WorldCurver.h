#pragma once
// Bends the world: animates the two global values the world shader reads ("_CurveStrengthX",
// sideways, and "_CurveStrengthY", vertical). Each axis alternates, at random intervals, between
// a swing to one side and back and a stretch that relaxes towards its resting value. Time only
// advances while the world moves (the run controller calls StartMoving/StopMoving), so the menu,
// a pause or a hit leave the bend where it is. Lives on the main camera.
//
// "Reduce motion" flattens what the shader sees at once, while the swings go on underneath;
// turning it off eases the current bend back in rather than snapping the world sideways.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace game {

class WorldCurver : public platform::Component {
public:
    float curveStrengthYBase = -0.002f;
    float curveStrengthYMin = 0.002f;
    float curveStrengthYMax = 0.003f;
    float curveStrengthXMin = 0.0022f;
    float curveStrengthXMax = 0.003f;
    float speedX = 0.0002f;
    float speedY = 0.0002f;
    int m_CurveStrengthYID = 0;
    int m_CurveStrengthXID = 0;
    bool curvingX = false;
    bool curvingY = false;
    float returnSpeedX = 10;
    float returnSpeedY = 9;
    float graceTime = 5;
    float intervalCurveXMin = 11;
    float intervalCurveXMax = 30;
    float intervalStraightXMin = 11;
    float intervalStraightXMax = 50;
    float intervalCurveYMin = 16;
    float intervalCurveYMax = 35;
    float intervalStraightYMin = 16;
    float intervalStraightYMax = 55;
    bool inGame = false;
    bool isMoving = false;
    float calculatedStrengthX = 0;
    float calculatedStrengthY = 0;
    float timePassedX = 0;
    float timePassedY = 0;
    bool goingLeft = true;
    bool goingUp = true;
    float intervalX = 1;
    float intervalY = 1;
    float actualCurveStrengthYBase = 0;
    float curveStrengthY = 0.003f;
    float curveStrengthX = 0.003f;

    // How long the bends take to come back in, in real seconds, after "Reduce motion" is turned off.
    static constexpr float k_ComfortEaseInSeconds = 1.5f;

    void StartMoving() { isMoving = true; }
    void StopMoving() { isMoving = false; }

    // Runs from 0 up to `length` and back down to 0, repeatedly; 0 for a length that is not
    // positive (an odd tuning must not put NaN into every vertex of the world).
    static float PingPong(float t, float length);
    // From a to b by t, with t clamped to [0, 1].
    static float Lerp(float a, float b, float t);

    // The share of the bends the shader gets: 0 while "Reduce motion" is on, 1 when it is off.
    float motionWeight() const { return m_MotionWeight; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    platform::Routine AlternateX();
    platform::Routine AlternateY();
    platform::Routine GraceTime();

    float SidewaysValue() const;
    float VerticalValue() const;
    void UpdateMotionWeight();

    platform::RoutineHandle m_RoutineX;
    platform::RoutineHandle m_RoutineY;
    platform::RoutineHandle m_RoutineGrace;
    float m_MotionWeight = 1;
};

}  // namespace game
