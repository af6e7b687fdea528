/*
 * Progress comes from the manager's zoneChangedTimes, compared with a remembered amount that a
 * revive also resets.
 */
#pragma once
// Zone changes survived, added up over runs.
#include <array>

#include "missions/CounterDelta.h"
#include "profile/MissionBase.h"

namespace game {

class ZoneChanged : public MissionBase {
public:
    static constexpr std::array k_Goals{1.0f, 2.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::ZONE; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;

private:
    int previousZoneAmount = 0;
    // Started in RunStart with the current continuedTimes, so that Update can notice a later
    // continue.
    ReviveWatch m_Revives;
};

}  // namespace game
