/*
 * Enters the missile and the sweeping kinds in the type registry, tying each content name to a
 * member. What the sweeping kinds share is listed once, on their common base. Running state such
 * as m_IsMoving is listed next to the settings.
 */
#include "obstacles/MovingTypes.h"

#include "obstacles/Missile.h"
#include "obstacles/Obstacle.h"
#include "obstacles/Patroller.h"
#include "obstacles/PatrollingLight.h"
#include "obstacles/PatrollingObstacle.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Reflection.h"
#include "track/TrackSegment.h"

namespace game {

using platform::TypeRegistry;

void RegisterMovingTypes() {
    // The strings stand apart from the members: renaming a member leaves its string alone, while
    // changing a string, even an odd spelling like m_OwnSegement, changes the name the registry
    // knows.
    TypeRegistry::Register<Missile>("Missile")
        .Base<Obstacle>()
        .Field("animator", &Missile::animator)
        .Field("movingSound", &Missile::movingSound)
        .Field("m_OwnSegement", &Missile::m_OwnSegement)
        .Field("m_Ready", &Missile::m_Ready)
        .Field("m_IsMoving", &Missile::m_IsMoving)
        .Field("m_Audio", &Missile::m_Audio)
        .Field("forceToCenter", &Missile::forceToCenter)
        .Field("forceSpeed", &Missile::forceSpeed)
        .Field("forcedSpeed", &Missile::forcedSpeed)
        .Field("usedSpeed", &Missile::usedSpeed);

    // Abstract: the two patrolling kinds list these fields as their own.
    TypeRegistry::Register<Patroller>("Patroller")
        .Base<Obstacle>()
        .Field("minTime", &Patroller::minTime)
        .Field("maxTime", &Patroller::maxTime)
        .Field("animator", &Patroller::animator)
        .Field("patrollingSound", &Patroller::patrollingSound)
        .Field("m_Segement", &Patroller::m_Segement)
        .Field("m_OriginalPosition", &Patroller::m_OriginalPosition)
        .Field("m_MaxSpeed", &Patroller::m_MaxSpeed)
        .Field("m_CurrentPos", &Patroller::m_CurrentPos)
        .Field("m_Audio", &Patroller::m_Audio)
        .Field("m_isMoving", &Patroller::m_isMoving);
    // Neither kind has data of its own; they differ only in virtual functions.
    TypeRegistry::Register<PatrollingObstacle>("PatrollingObstacle").Base<Patroller>();
    TypeRegistry::Register<PatrollingLight>("PatrollingLight").Base<Patroller>();
}

}  // namespace game
