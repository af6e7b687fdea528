/*
 * Declares a mission that carries its own snapshot of the revive count from run to run.
 */
#pragma once
// Revives (continues) bought during runs, added up over runs.
#include <array>

#include "missions/BlenderRoll.h"
#include "missions/CounterDelta.h"

namespace game {

class BlenderRoll::ContinuePlay : public MissionBase {
public:
    static constexpr std::array k_Goals{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::CONTINUE; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;
    void RunEnded(TrackManager& manager) override;

private:
    // MissionBase::Serialize writes neither this nor m_Watch, so a loaded mission takes a new
    // snapshot at its first look.
    int previouscontinuedAmount = 0;
    LifetimeWatch m_Watch;
};

}  // namespace game
