#pragma once
// Platforms other than blenders rolled over, added up over runs.
#include <array>

#include "missions/ContactMission.h"

namespace game {

class PlatformsRoll : public ContactMission {
public:
    static constexpr std::array k_Goals{20.0f, 30.0f, 40.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::PLATFORMS; }
    std::string GetMissionDesc() const override;
    void Update(TrackManager& manager) override;
};

}  // namespace game
