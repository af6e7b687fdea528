/*
 * Fills the type registry for the obstacle framework, from the shared base to the single kinds and
 * markers, then hands over to the hob, shooter and moving groups. An entry pairs a name with a
 * type and, where it has them, its base and field pointers.
 */
#include "obstacles/ObstacleTypes.h"

#include "obstacles/AllLaneObstacle.h"
#include "obstacles/HobTypes.h"
#include "obstacles/LaneQuiz.h"
#include "obstacles/MovingTypes.h"
#include "obstacles/Mug.h"
#include "obstacles/Obstacle.h"
#include "obstacles/ObstaclePalette.h"
#include "obstacles/Platform.h"
#include "obstacles/ShooterTypes.h"
#include "obstacles/SimpleBarricade.h"
#include "platform/animation/Animator.h"
#include "platform/content/Reflection.h"
#include "platform/render/TextMesh.h"

namespace game {

using platform::TypeRegistry;

// Obstacle goes in first, so its entry exists before the kinds that name it as their base,
// including those in the groups called at the end.
void RegisterObstacleTypes() {
    // Abstract: content never adds a bare Obstacle, but every kind lists these fields as its own.
    TypeRegistry::Register<Obstacle>("Obstacle")
        .Field("impactedSound", &Obstacle::impactedSound)
        .Field("IDDangerType", &Obstacle::IDDangerType)
        .Field("hitScore", &Obstacle::hitScore)
        .Field("m_PitchRange", &Obstacle::m_PitchRange)
        .Field("m_OriginalPitch", &Obstacle::m_OriginalPitch);

    TypeRegistry::Register<SimpleBarricade>("SimpleBarricade")
        .Base<Obstacle>()
        .Field("useAlternativeCount", &SimpleBarricade::useAlternativeCount)
        .Field("altCountMin", &SimpleBarricade::altCountMin)
        .Field("altCountMax", &SimpleBarricade::altCountMax)
        .Field("forceToNumber", &SimpleBarricade::forceToNumber)
        .Field("numberToForceTo", &SimpleBarricade::numberToForceTo);
    TypeRegistry::Register<AllLaneObstacle>("AllLaneObstacle").Base<Obstacle>();

    // Only the tones and the split are listed. The collected parts and the last seen settings
    // generation are left out, as the palette builds them while running.
    TypeRegistry::Register<ObstaclePalette>("ObstaclePalette")
        .Field("bodyColor", &ObstaclePalette::bodyColor)
        .Field("accentColor", &ObstaclePalette::accentColor)
        .Field("accentBelowLuminance", &ObstaclePalette::accentBelowLuminance);

    TypeRegistry::Register<Platform>("Platform").Field("isBlenderPlatform", &Platform::isBlenderPlatform);
    // Mug's Start sets the flag to true again, so a false from content does not outlast it.
    TypeRegistry::Register<Mug>("Mug").Field("isMug", &Mug::isMug);
    // No base is named here, so the shared obstacle fields are not added through this entry.
    TypeRegistry::Register<LaneQuiz>("LaneQuiz")
        .Field("Question", &LaneQuiz::Question)
        .Field("Answers", &LaneQuiz::Answers)
        .Field("walls", &LaneQuiz::walls)
        .Field("animator", &LaneQuiz::animator)
        .Field("raySpawn", &LaneQuiz::raySpawn)
        .Field("rayLength", &LaneQuiz::rayLength)
        .Field("CorrectAnswerSlot", &LaneQuiz::CorrectAnswerSlot)
        .Field("solution", &LaneQuiz::solution)
        .Field("wrongAnswers", &LaneQuiz::wrongAnswers)
        .Field("questionText", &LaneQuiz::questionText)
        .Field("opening", &LaneQuiz::opening)
        .Field("doors", &LaneQuiz::doors);
    RegisterHobTypes();
    RegisterShooterTypes();
    RegisterMovingTypes();
}

}  // namespace game
