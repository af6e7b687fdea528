#pragma once
// Blender platforms rolled over, added up over runs.
#include <array>

#include "missions/ContactMission.h"

namespace game {

class BlenderRoll : public ContactMission {
public:
    // The revive-count kind has always lived inside this class; content and tools name it so.
    class ContinuePlay;

    static constexpr std::array k_Goals{100.0f, 150.0f, 200.0f};

    void Created() override;
    MissionType GetMissionType() const override { return MissionType::BLENDERPLUGS; }
    std::string GetMissionDesc() const override;
    void Update(TrackManager& manager) override;
};

}  // namespace game
