/*
 * Declares a mission that adds to progress only the flips made since its previous look.
 */
#pragma once
// Mugs flipped.
#include <array>

#include "missions/CounterDelta.h"
#include "profile/MissionBase.h"

namespace game {

class MugFlip : public MissionBase {
public:
    static constexpr std::array k_Goals{1.0f, 2.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::MUGFLIP; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;
    void RunEnded(TrackManager& manager) override;

private:
    // Meaningful only once m_Watch is watching; the first look overwrites this 0 before it is
    // compared with anything.
    int previousFlipsAmount = 0;
    LifetimeWatch m_Watch;
};

}  // namespace game
