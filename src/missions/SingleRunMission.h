#pragma once
// Distance rolled in one run; it starts again from nothing at every run.
#include <array>

#include "profile/MissionBase.h"

namespace game {

class SingleRunMission : public MissionBase {
public:
    static constexpr std::array k_Goals{500.0f, 1000.0f, 1500.0f, 2000.0f};

    bool HaveProgressBar() const override { return false; }
    void Created() override;
    MissionType GetMissionType() const override { return MissionType::SINGLE_RUN; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;
};

}  // namespace game
