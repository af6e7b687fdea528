/*
 * Feeds progress from the controller's m_PremiumStar count, adding just what is new since the
 * previous update.
 */
#pragma once
// Premium stars picked up, added up over runs.
#include <array>

#include "profile/MissionBase.h"

namespace game {

class PickupPSMission : public MissionBase {
public:
    // Order matters: index plus one is the reward, so a goal of 8 pays 4.
    static constexpr std::array k_Goals{2.0f, 4.0f, 6.0f, 8.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::PICKUPPS; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;

private:
    int previousPremiumStarAmount = 0;
};

}  // namespace game
