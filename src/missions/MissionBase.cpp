/*
 * Makes mission objects from their kind, names the kinds, and handles the three numbers a mission
 * saves: progress, max and reward. A mission fresh from GetNewMissionFromType has been given no
 * goal here. Either its Created draws one through DrawGoal, or Deserialize restores the saved
 * numbers. FormatNumber then turns max into text for the descriptions.
 */
#include "missions/MissionBase.h"

#include <charconv>
#include <cmath>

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
#include "platform/Random.h"
#include "profile/SaveReader.h"
#include "profile/SaveWriter.h"

namespace game {

// Each call makes a separate object. A new kind needs a case here, in MissionTypeName and in
// NewMissionOfKind.
std::shared_ptr<MissionBase> MissionBase::GetNewMissionFromType(MissionType type) {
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
        case MissionType::CONTINUE: return std::make_shared<BlenderRoll::ContinuePlay>();
        case MissionType::MAX: break;
    }
    // Reached for MAX and for a number outside the enum, so a caller that passes a value it has
    // read must check for null.
    return nullptr;
}

// The names are string literals, so the pointer stays valid for the whole program and must not be
// freed. A value outside the enum gives "?".
const char* MissionBase::MissionTypeName(MissionType type) {
    switch (type) {
        case MissionType::SINGLE_RUN: return "SINGLE_RUN";
        case MissionType::PICKUP: return "PICKUP";
        case MissionType::OBSTACLE_JUMP: return "OBSTACLE_JUMP";
        case MissionType::SLIDING: return "SLIDING";
        case MissionType::MULTIPLIER: return "MULTIPLIER";
        case MissionType::PICKUPPC: return "PICKUPPC";
        case MissionType::PICKUPPS: return "PICKUPPS";
        case MissionType::PICKUPSPRI: return "PICKUPSPRI";
        case MissionType::TIME: return "TIME";
        case MissionType::PLAYS: return "PLAYS";
        case MissionType::ZONE: return "ZONE";
        case MissionType::MUGFLIP: return "MUGFLIP";
        case MissionType::PLATFORMS: return "PLATFORMS";
        case MissionType::THROW: return "THROW";
        case MissionType::BLENDERPLUGS: return "BLENDERPLUGS";
        case MissionType::CONTINUE: return "CONTINUE";
        case MissionType::MAX: return "MAX";
    }
    return "?";
}

// The kind is not written here, so whoever loads a mission must already know which class to make.
// The order and widths must match Deserialize, or the numbers land in the wrong fields.
void MissionBase::Serialize(SaveWriter& w) const {
    w.WriteFloat(progress);
    w.WriteFloat(max);
    w.WriteInt32(reward);
}

void MissionBase::Deserialize(SaveReader& r) {
    progress = r.ReadFloat();
    max = r.ReadFloat();
    reward = r.ReadInt32();
}

// Needs at least one goal, since the drawn index is read straight away. The index is returned so
// that the kind can set a matching reward: index 2 in ContinuePlay gives a max of 3 and a reward
// of 3.
int MissionBase::DrawGoal(std::span<const float> goals) {
    const int index = platform::Random::Shared().Range(0, static_cast<int>(goals.size()) - 1);
    max = goals[static_cast<std::size_t>(index)];
    progress = 0.0f;
    return index;
}

std::string MissionBase::FormatNumber(float value) {
    char buf[48];
    // Whole values print without a fraction or exponent, so 150.0f gives "150". The 1e15 limit
    // keeps the cast well inside the range of long long.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15f) {
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        return std::string(buf, res.ptr);
    }
    // Fractions, very large values and non-finite ones take the shortest text that reads back as
    // the same float: 2.5f gives "2.5". to_chars adds no terminating zero, so res.ptr marks the
    // end.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

}  // namespace game
