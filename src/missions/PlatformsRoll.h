#pragma once
// Platforms other than blenders rolled over, added up over runs.
#include <array>

#include "profile/MissionBase.h"

namespace game {

class PlatformsRoll : public MissionBase {
public:
    static constexpr std::array k_Goals{20.0f, 30.0f, 40.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::PLATFORMS; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;
};

}  // namespace game
