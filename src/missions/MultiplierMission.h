#pragma once
// The highest multiplier reached in one run; it starts again from nothing at every run.
#include <array>

#include "profile/MissionBase.h"

namespace game {

class MultiplierMission : public MissionBase {
public:
    static constexpr std::array k_Goals{3.0f, 5.0f, 8.0f, 10.0f};

    bool HaveProgressBar() const override { return false; }
    void Created() override;
    MissionType GetMissionType() const override { return MissionType::MULTIPLIER; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;
};

}  // namespace game
