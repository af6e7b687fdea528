#pragma once
// Sprinkles picked up, added up over runs; the one kind that pays in sprinkles.
#include <array>

#include "profile/MissionBase.h"

namespace game {

class PickupCoinMission : public MissionBase {
public:
    static constexpr std::array k_Goals{1000.0f, 1500.0f, 2000.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::PICKUPSPRI; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;

private:
    int previousSprinklesAmount = 0;
};

}  // namespace game
