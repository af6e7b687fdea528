#pragma once
// All-lane barriers jumped over, added up over runs.
#include <array>

#include "missions/ContactMission.h"

namespace game {

class BarrierJumpMission : public ContactMission {
public:
    static constexpr std::array k_Goals{20.0f, 50.0f, 75.0f, 100.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::OBSTACLE_JUMP; }
    std::string GetMissionDesc() const override;
    void Update(TrackManager& manager) override;
};

}  // namespace game
