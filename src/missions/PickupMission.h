/*
 * Progress grows by the rise in the controller's m_Coins between updates, measured against a
 * remembered count.
 */
#pragma once
// Sprinkles picked up, added up over runs.
#include <array>

#include "profile/MissionBase.h"

namespace game {

class PickupMission : public MissionBase {
public:
    // The drawn index sets the reward in Created: 3000, at index 2, pays 3.
    static constexpr std::array k_Goals{1000.0f, 2000.0f, 3000.0f, 4000.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::PICKUP; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;

private:
    int previousCoinAmount = 0;
};

}  // namespace game
