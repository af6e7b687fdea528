/*
 * Holds what missions share: making one through a registered factory, saving and loading its three
 * numbers, drawing a goal and printing it. SetFactory has to run before GetNewMissionFromType can
 * make anything, and both reach the same function pointer through RegisteredFactory. Deserialize
 * fills an existing object, so the mission's kind must be known beforehand.
 */
#include "profile/MissionBase.h"

#include <charconv>
#include <cmath>

#include "platform/Log.h"
#include "platform/Random.h"
#include "profile/SaveReader.h"
#include "profile/SaveWriter.h"

namespace game {

namespace {
MissionBase::Factory& RegisteredFactory() {
    // The local static starts out null, so HasFactory can be asked before anything is registered.
    static MissionBase::Factory factory = nullptr;
    return factory;
}
}  // namespace

std::shared_ptr<MissionBase> MissionBase::GetNewMissionFromType(MissionType type) {
    const Factory factory = RegisteredFactory();
    if (!factory) {
        platform::Log::Error("No mission kinds are registered; no mission can be made.");
        return nullptr;
    }
    return factory(type);
}

void MissionBase::SetFactory(Factory factory) { RegisteredFactory() = factory; }
bool MissionBase::HasFactory() { return RegisteredFactory() != nullptr; }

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

void MissionBase::Serialize(SaveWriter& w) const {
    // Deserialize reads in this same order; two floats and an int32 make up the 12 bytes of
    // k_RecordSize.
    w.WriteFloat(progress);
    w.WriteFloat(max);
    w.WriteInt32(reward);
}

void MissionBase::Deserialize(SaveReader& r) {
    progress = r.ReadFloat();
    max = r.ReadFloat();
    reward = r.ReadInt32();
}

int MissionBase::DrawGoal(std::span<const float> goals) {
    // The table must not be empty: with no goals the upper bound would be -1 and there would be
    // nothing to index.
    const int index = platform::Random::Shared().Range(0, static_cast<int>(goals.size()) - 1);
    max = goals[static_cast<std::size_t>(index)];
    progress = 0.0f;
    return index;
}

std::string MissionBase::FormatNumber(float value) {
    char buf[48];
    // The size limit keeps the cast to long long in range. Whole values go through it because the
    // float form would turn 1000000 into 1e+06; 2.5 or a non-finite value takes the path below.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15f) {
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        return std::string(buf, res.ptr);
    }
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

}  // namespace game
