/*
 * Works from two remembered values, the throws already credited and the revive state, which
 * RunStart resets together before updates use them.
 */
#pragma once
// Obstacles thrown away while invincible, added up over runs.
#include <array>

#include "missions/CounterDelta.h"
#include "profile/MissionBase.h"

namespace game {

class ThrowInGameMission : public MissionBase {
public:
    // The reward is the index plus one: 20 obstacles pay 3.
    static constexpr std::array k_Goals{10.0f, 15.0f, 20.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::THROW; }
    std::string GetMissionDesc() const override;
    void RunStart(TrackManager& manager) override;
    void Update(TrackManager& manager) override;

private:
    int previousThrowed = 0;
    ReviveWatch m_Revives;
};

}  // namespace game
