/*
 * RunStart takes a first distance sample, and each Update then compares against the last one and
 * replaces it.
 */
#pragma once
// Distance covered while sliding, added up over runs.
#include <array>

#include "profile/MissionBase.h"

namespace game {

class SlidingMission : public MissionBase {
public:
    static constexpr std::array k_Goals{20.0f, 30.0f, 75.0f, 150.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::SLIDING; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;

private:
    // Without the fresh sample at run start, the first comparison would use the previous run's
    // distance.
    float m_PreviousWorldDist = 0;
};

}  // namespace game
