/*
 * Progress follows the rise in the manager's playedTimes, looked for during a run and once more
 * when it ends.
 */
#pragma once
// Runs finished.
#include <array>

#include "missions/CounterDelta.h"
#include "profile/MissionBase.h"

namespace game {

class RunsPlayed : public MissionBase {
public:
    static constexpr std::array k_Goals{3.0f, 5.0f, 7.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::PLAYS; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;
    void RunEnded(TrackManager& manager) override;

private:
    int previousplayedAmount = 0;
    // RunStart and Update both pass it previousplayedAmount, so the two fields have to be kept
    // together.
    LifetimeWatch m_Watch;
};

}  // namespace game
