#pragma once
// What the profile reports when missions are claimed: the missions achievements. The games-service
// reporter implements it; the profile finds it through the lookup the game registers at start-up
// (PlayerData::SetAchievementReporter), so it never includes the services folder.
namespace game {

class MissionAchievementReporter {
public:
    virtual void Award30Missions() = 0;
    virtual void Award60Missions() = 0;
    virtual void Award120Missions() = 0;

protected:
    // Not owned through this interface: the reporter is a component of its scene.
    ~MissionAchievementReporter() = default;
};

}  // namespace game
