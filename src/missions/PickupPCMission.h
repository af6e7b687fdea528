/*
 * Update credits the growth of the controller's m_PremiumCandy since the last look and adds
 * nothing while there is no controller.
 */
#pragma once
// Premium candies picked up, added up over runs.
#include <array>

#include "profile/MissionBase.h"

namespace game {

class PickupPCMission : public MissionBase {
public:
    static constexpr std::array k_Goals{5.0f, 10.0f, 15.0f, 20.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::PICKUPPC; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;

private:
    // Candies already credited in this run, so a later Update does not add them again.
    int previousPremiumCandyAmount = 0;
};

}  // namespace game
