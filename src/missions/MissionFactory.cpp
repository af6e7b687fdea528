/*
 * Pairs each mission kind with the class that implements it and hands that mapping to MissionBase
 * as a plain function pointer. NewMissionOfKind keeps no state, so its result depends on the kind
 * alone.
 */
#include "missions/MissionFactory.h"

#include "missions/BarrierJumpMission.h"
#include "missions/BlenderRoll.h"
#include "missions/ContinuePlay.h"
#include "missions/MugFlip.h"
#include "missions/MultiplierMission.h"
#include "missions/PickupCoinMission.h"
#include "missions/PickupMission.h"
#include "missions/PickupPCMission.h"
#include "missions/PickupPSMission.h"
#include "missions/PlatformsRoll.h"
#include "missions/RunsPlayed.h"
#include "missions/SingleRunMission.h"
#include "missions/SlidingMission.h"
#include "missions/ThrowInGameMission.h"
#include "missions/TimeMission.h"
#include "missions/ZoneChanged.h"

namespace game {

// The caller shares ownership of a default-constructed mission. No goal is drawn here: that is
// left to Created, or to Deserialize for a saved one.
std::shared_ptr<MissionBase> NewMissionOfKind(MissionBase::MissionType type) {
    using MissionType = MissionBase::MissionType;
    // Leaving out a default case lets compilers warn when an enumerator has no class.
    switch (type) {
        case MissionType::SINGLE_RUN: return std::make_shared<SingleRunMission>();
        case MissionType::PICKUP: return std::make_shared<PickupMission>();
        case MissionType::OBSTACLE_JUMP: return std::make_shared<BarrierJumpMission>();
        case MissionType::SLIDING: return std::make_shared<SlidingMission>();
        case MissionType::MULTIPLIER: return std::make_shared<MultiplierMission>();
        case MissionType::PICKUPPC: return std::make_shared<PickupPCMission>();
        case MissionType::PICKUPPS: return std::make_shared<PickupPSMission>();
        case MissionType::PICKUPSPRI: return std::make_shared<PickupCoinMission>();
        case MissionType::TIME: return std::make_shared<TimeMission>();
        case MissionType::PLAYS: return std::make_shared<RunsPlayed>();
        case MissionType::ZONE: return std::make_shared<ZoneChanged>();
        case MissionType::MUGFLIP: return std::make_shared<MugFlip>();
        case MissionType::PLATFORMS: return std::make_shared<PlatformsRoll>();
        case MissionType::THROW: return std::make_shared<ThrowInGameMission>();
        case MissionType::BLENDERPLUGS: return std::make_shared<BlenderRoll>();
        // BlenderRoll.h only declares this nested class, so make_shared needs the full definition
        // from ContinuePlay.h.
        case MissionType::CONTINUE: return std::make_shared<BlenderRoll::ContinuePlay>();
        case MissionType::MAX: break;
    }
    return nullptr;
}

// Only the function's address is passed and no mission is made, so a repeated call just hands over
// the same pointer.
void RegisterMissionKinds() { MissionBase::SetFactory(&NewMissionOfKind); }

}  // namespace game
