#include "track/TrackTypes.h"

#include "platform/content/Reflection.h"
#include "track/AntiCurvedMovement.h"
#include "track/WorldCurver.h"

namespace game {

using platform::TypeRegistry;

void RegisterTrackTypes() {
    TypeRegistry::Register<WorldCurver>("WorldCurver")
        .Field("curveStrengthYBase", &WorldCurver::curveStrengthYBase)
        .Field("curveStrengthYMin", &WorldCurver::curveStrengthYMin)
        .Field("curveStrengthYMax", &WorldCurver::curveStrengthYMax)
        .Field("curveStrengthXMin", &WorldCurver::curveStrengthXMin)
        .Field("curveStrengthXMax", &WorldCurver::curveStrengthXMax)
        .Field("speedX", &WorldCurver::speedX)
        .Field("speedY", &WorldCurver::speedY)
        .Field("m_CurveStrengthYID", &WorldCurver::m_CurveStrengthYID)
        .Field("m_CurveStrengthXID", &WorldCurver::m_CurveStrengthXID)
        .Field("curvingX", &WorldCurver::curvingX)
        .Field("curvingY", &WorldCurver::curvingY)
        .Field("returnSpeedX", &WorldCurver::returnSpeedX)
        .Field("returnSpeedY", &WorldCurver::returnSpeedY)
        .Field("graceTime", &WorldCurver::graceTime)
        .Field("intervalCurveXMin", &WorldCurver::intervalCurveXMin)
        .Field("intervalCurveXMax", &WorldCurver::intervalCurveXMax)
        .Field("intervalStraightXMin", &WorldCurver::intervalStraightXMin)
        .Field("intervalStraightXMax", &WorldCurver::intervalStraightXMax)
        .Field("intervalCurveYMin", &WorldCurver::intervalCurveYMin)
        .Field("intervalCurveYMax", &WorldCurver::intervalCurveYMax)
        .Field("intervalStraightYMin", &WorldCurver::intervalStraightYMin)
        .Field("intervalStraightYMax", &WorldCurver::intervalStraightYMax)
        .Field("inGame", &WorldCurver::inGame)
        .Field("isMoving", &WorldCurver::isMoving)
        .Field("calculatedStrengthX", &WorldCurver::calculatedStrengthX)
        .Field("calculatedStrengthY", &WorldCurver::calculatedStrengthY)
        .Field("timePassedX", &WorldCurver::timePassedX)
        .Field("timePassedY", &WorldCurver::timePassedY)
        .Field("goingLeft", &WorldCurver::goingLeft)
        .Field("goingUp", &WorldCurver::goingUp)
        .Field("intervalX", &WorldCurver::intervalX)
        .Field("intervalY", &WorldCurver::intervalY)
        .Field("actualCurveStrengthYBase", &WorldCurver::actualCurveStrengthYBase)
        .Field("curveStrengthY", &WorldCurver::curveStrengthY)
        .Field("curveStrengthX", &WorldCurver::curveStrengthX)
        .Handler("StartMoving", &WorldCurver::StartMoving)
        .Handler("StopMoving", &WorldCurver::StopMoving);
    TypeRegistry::Register<AntiCurvedMovement>("AntiCurvedMovement")
        .Field("intensity", &AntiCurvedMovement::intensity)
        .Field("stopAfter", &AntiCurvedMovement::stopAfter)
        .Field("rectTransform", &AntiCurvedMovement::rectTransform)
        .Field("timePassed", &AntiCurvedMovement::timePassed);
}

}  // namespace game
