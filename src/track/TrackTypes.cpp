/*
 * Describes the track components to the type registry, so that their members can be reached by
 * name instead of through C++ code. Each registration opens with a type and its name, then chains
 * calls that tie a string to a member pointer or to a callable handler. The two types used in
 * building the track have helpers of their own, and a single public function runs those helpers
 * and then registers the remaining types in place. The chained calls carry no default, range or
 * unit, so such rules have to live in the classes themselves. Member pointers need the full class
 * definitions, hence the includes.
 */
#include "track/TrackTypes.h"

#include "character/CharacterInputController.h"
#include "character/ThemeData.h"
#include "platform/content/Reflection.h"
#include "platform/render/MeshRenderer.h"
#include "powerups/ConsumableDatabase.h"
#include "track/AntiCurvedMovement.h"
#include "track/CameraShake.h"
#include "track/Difficulty.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"
#include "track/WorldCurver.h"

namespace game {

using platform::TypeRegistry;

namespace {

// The callbacks, the multiplier modifiers and the load handles are set by code at run time, never
// by content, so they are left out of the table.
void RegisterTrackManager() {
    // The strings follow the spelling of the members, odd ones such as m_SafeSegementLeft and
    // actualUpgradiDistance included. The compiler does not compare the two: renaming a member
    // leaves its string as it was, while changing a string breaks whatever still uses the old
    // name. Tuning values and the state of a run share this one table; baseObsChance is a setting
    // read by SpawnObstacle, while m_CurrentZoneDistance changes as the track is built. StartMove
    // goes through a lambda because it takes an argument, fixed here to true, whereas StopMove and
    // ChangeZone are bound directly.
    TypeRegistry::Register<TrackManager>("TrackManager")
        .Field("characterController", &TrackManager::characterController)
        .Field("consumableDatabase", &TrackManager::consumableDatabase)
        .Field("skyMeshFilter", &TrackManager::skyMeshFilter)
        .Field("parallaxRoot", &TrackManager::parallaxRoot)
        .Field("tutorialThemeData", &TrackManager::tutorialThemeData)
        .Field("mainCameraCurver", &TrackManager::mainCameraCurver)
        .Field("difficulties", &TrackManager::difficulties)
        .Field("baseMinSpeed", &TrackManager::baseMinSpeed)
        .Field("baseMaxSpeed", &TrackManager::baseMaxSpeed)
        .Field("speedStep", &TrackManager::speedStep)
        .Field("laneOffset", &TrackManager::laneOffset)
        .Field("baseObsChance", &TrackManager::baseObsChance)
        .Field("obsLevelMult", &TrackManager::obsLevelMult)
        .Field("invincible", &TrackManager::invincible)
        .Field("parallaxRatio", &TrackManager::parallaxRatio)
        .Field("pWUPDecrChanMult", &TrackManager::pWUPDecrChanMult)
        .Field("baseColleclibleIncrement", &TrackManager::baseColleclibleIncrement)
        .Field("m_TimeToStart", &TrackManager::m_TimeToStart)
        .Field("m_TrackSeed", &TrackManager::m_TrackSeed)
        .Field("m_CurrentSegmentDistance", &TrackManager::m_CurrentSegmentDistance)
        .Field("m_TotalWorldDistance", &TrackManager::m_TotalWorldDistance)
        .Field("m_IsMoving", &TrackManager::m_IsMoving)
        .Field("m_Speed", &TrackManager::m_Speed)
        .Field("m_Multiplier", &TrackManager::m_Multiplier)
        .Field("m_Segments", &TrackManager::m_Segments)
        .Field("m_PastSegments", &TrackManager::m_PastSegments)
        .Field("m_SafeSegementLeft", &TrackManager::m_SafeSegementLeft)
        .Field("m_CurrentThemeData", &TrackManager::m_CurrentThemeData)
        .Field("m_CurrentZone", &TrackManager::m_CurrentZone)
        .Field("m_CurrentZoneDistance", &TrackManager::m_CurrentZoneDistance)
        .Field("m_PreviousSegment", &TrackManager::m_PreviousSegment)
        .Field("m_CoinUpgradeDistance", &TrackManager::m_CoinUpgradeDistance)
        .Field("m_Score", &TrackManager::m_Score)
        .Field("m_ScoreAccum", &TrackManager::m_ScoreAccum)
        .Field("m_Rerun", &TrackManager::m_Rerun)
        .Field("m_IsTutorial", &TrackManager::m_IsTutorial)
        .Field("m_CameraOriginalPos", &TrackManager::m_CameraOriginalPos)
        .Field("m_TimeSinceMagnetPowerup", &TrackManager::m_TimeSinceMagnetPowerup)
        .Field("m_TimeSinceMultiplierPowerup", &TrackManager::m_TimeSinceMultiplierPowerup)
        .Field("m_TimeSinceinvincibilityPowerup", &TrackManager::m_TimeSinceinvincibilityPowerup)
        .Field("m_TimeSinceExtraLifePowerup", &TrackManager::m_TimeSinceExtraLifePowerup)
        .Field("m_TimeSinceLastCandyPremium", &TrackManager::m_TimeSinceLastCandyPremium)
        .Field("m_TimeSinceLastStarPremium", &TrackManager::m_TimeSinceLastStarPremium)
        .Field("isLoaded", &TrackManager::isLoaded)
        .Field("firstObstacle", &TrackManager::firstObstacle)
        .Field("_spawnedSegments", &TrackManager::_spawnedSegments)
        .Field("_parallaxRootChildren", &TrackManager::_parallaxRootChildren)
        .Field("_offScreenSpawnPos", &TrackManager::_offScreenSpawnPos)
        .Field("passedTime", &TrackManager::passedTime)
        .Field("playedTimes", &TrackManager::playedTimes)
        .Field("zoneChangedTimes", &TrackManager::zoneChangedTimes)
        .Field("mugsFlipped", &TrackManager::mugsFlipped)
        .Field("obstacleThrowed", &TrackManager::obstacleThrowed)
        .Field("screenShotsTaken", &TrackManager::screenShotsTaken)
        .Field("continuedTimes", &TrackManager::continuedTimes)
        .Field("speedMultiplier", &TrackManager::speedMultiplier)
        .Field("minSpeedRAW", &TrackManager::minSpeedRAW)
        .Field("maxSpeedRAW", &TrackManager::maxSpeedRAW)
        .Field("minSpeed", &TrackManager::minSpeed)
        .Field("maxSpeed", &TrackManager::maxSpeed)
        .Field("diffObsSpawnMult", &TrackManager::diffObsSpawnMult)
        .Field("diffSpawnDist", &TrackManager::diffSpawnDist)
        .Field("diffscoreMult", &TrackManager::diffscoreMult)
        .Field("diffpickUpsSpawnMult", &TrackManager::diffpickUpsSpawnMult)
        .Field("diffMinSpeedMult", &TrackManager::diffMinSpeedMult)
        .Field("diffMaxSpeedMult", &TrackManager::diffMaxSpeedMult)
        .Field("diffSpeedIncrMult", &TrackManager::diffSpeedIncrMult)
        .Field("magnetSpawnMultiplier", &TrackManager::magnetSpawnMultiplier)
        .Field("doubleSpawnMultiplier", &TrackManager::doubleSpawnMultiplier)
        .Field("invincibilitySpawnMultiplyer", &TrackManager::invincibilitySpawnMultiplyer)
        .Field("extraLifeSpawnMultiplier", &TrackManager::extraLifeSpawnMultiplier)
        .Field("magnetDurationMult", &TrackManager::magnetDurationMult)
        .Field("doubleDurationMult", &TrackManager::doubleDurationMult)
        .Field("invincibilityDurationMult", &TrackManager::invincibilityDurationMult)
        .Field("premiumChanceMultiplier", &TrackManager::premiumChanceMultiplier)
        .Field("coinPoolUpgradeTimeMultiplier", &TrackManager::coinPoolUpgradeTimeMultiplier)
        .Field("coinPoolUpgradeValueMultiplier", &TrackManager::coinPoolUpgradeValueMultiplier)
        .Field("obstacleSpawnMultiplier", &TrackManager::obstacleSpawnMultiplier)
        .Field("magnetSelfSpawnModifier", &TrackManager::magnetSelfSpawnModifier)
        .Field("multiplierSelfSpawnModifier", &TrackManager::multiplierSelfSpawnModifier)
        .Field("invincibilitySelfSpawnModifier", &TrackManager::invincibilitySelfSpawnModifier)
        .Field("extraLifeSelfSpawnModifier", &TrackManager::extraLifeSelfSpawnModifier)
        .Field("magnetFinalSpawnModifier", &TrackManager::magnetFinalSpawnModifier)
        .Field("multiplierFinalSpawnModifier", &TrackManager::multiplierFinalSpawnModifier)
        .Field("invincibilityFinalSpawnModifier", &TrackManager::invincibilityFinalSpawnModifier)
        .Field("extraLifeFinalSpawnModifier", &TrackManager::extraLifeFinalSpawnModifier)
        .Field("actualUpgradiDistance", &TrackManager::actualUpgradiDistance)
        .Field("actualUpgradePercentages", &TrackManager::actualUpgradePercentages)
        .Handler("StartMove", [](TrackManager& tm) { tm.StartMove(true); })
        .Handler("StopMove", &TrackManager::StopMove)
        .Handler("ChangeZone", &TrackManager::ChangeZone);
}

// The list of load handles, usedHandles, is left out because the spawn routines fill it and
// CleanHandles empties it. Some members that are listed get overwritten anyway: SpawnNewSegment
// sets the manager, and OnEnable measures m_WorldLength afresh, so a value given for either does
// not last. objectRoot is different: if it is already set when the segment is enabled, OnEnable
// keeps it and creates neither node, and collectibleTransform then stays as it was given.
void RegisterTrackSegment() {
    // For a segment to be accepted into the track, pathParent needs at least two children that do
    // not all lie on one spot. The lists of possible pieces and the lists of positions are
    // independent and need not match in length: three possible obstacles with five obstacle
    // positions means five slots, each drawing from the same three. An empty list of possible
    // pieces leaves its positions unused.
    TypeRegistry::Register<TrackSegment>("TrackSegment")
        .Field("pathParent", &TrackSegment::pathParent)
        .Field("manager", &TrackSegment::manager)
        .Field("objectRoot", &TrackSegment::objectRoot)
        .Field("collectibleTransform", &TrackSegment::collectibleTransform)
        .Field("possibleObstacles", &TrackSegment::possibleObstacles)
        .Field("possiblePlatforms", &TrackSegment::possiblePlatforms)
        .Field("obstaclePositions", &TrackSegment::obstaclePositions)
        .Field("platformPositions", &TrackSegment::platformPositions)
        .Field("m_WorldLength", &TrackSegment::m_WorldLength);
}

}  // namespace

// The only way in from outside, as both helpers above are local to this source file. It has to run
// before anything looks up one of these types by name. A new track type needs its own registration
// added here, directly or through a helper that this function calls.
void RegisterTrackTypes() {
    RegisterTrackManager();
    RegisterTrackSegment();
    // Many members here come in X and Y or Min and Max pairs, and each string must sit beside its
    // own member. Pairing "speedX" with the member speedY would still compile if the two share a
    // type, and the values would then quietly land in the wrong place. curveStrengthYBase and
    // actualCurveStrengthYBase are likewise two separate members with separate entries. Both
    // handlers are bound as plain member pointers, with no wrapper to fix an argument as StartMove
    // needs.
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
    // Only fields are registered, with no handler, so this entry offers nothing to call by name. A
    // member added to the class later stays unknown to the registry until it gets a line here.
    TypeRegistry::Register<CameraShake>("CameraShake")
        .Field("amplitude", &CameraShake::amplitude)
        .Field("duration", &CameraShake::duration)
        .Field("frequency", &CameraShake::frequency);
    // timePassed is bound in the same way as intensity and stopAfter, so the table itself does not
    // show which members are meant to be set beforehand and which change while running; that has
    // to be read from the class.
    TypeRegistry::Register<AntiCurvedMovement>("AntiCurvedMovement")
        .Field("intensity", &AntiCurvedMovement::intensity)
        .Field("stopAfter", &AntiCurvedMovement::stopAfter)
        .Field("rectTransform", &AntiCurvedMovement::rectTransform)
        .Field("timePassed", &AntiCurvedMovement::timePassed);
}

}  // namespace game
