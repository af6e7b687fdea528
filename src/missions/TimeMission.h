/*
 * Update turns a clock reading into progress by adding what has passed since the reading kept
 * here.
 */
#pragma once
// Seconds of running, added up over runs.
#include <array>

#include "missions/CounterDelta.h"
#include "profile/MissionBase.h"

namespace game {

class TimeMission : public MissionBase {
public:
    static constexpr std::array k_Goals{180.0f, 240.0f, 300.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::TIME; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;

private:
    // A float, unlike the counters of similar missions, so fractions of a second between updates
    // are not lost.
    float previousTimeRunned = 0;
    ReviveWatch m_Revives;
};

}  // namespace game
