#pragma once
// The mission popup: one slot per mission of the profile, up to `maxMissions`, and an
// add-mission button in each slot left over. The slots are rebuilt from the profile every time
// the panel opens, after a claim and after a swap; entries are never updated in place.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/content/Reflection.h"

namespace platform {
class GameObject;
}

namespace game {

class MissionBase;

class MissionUI : public platform::Component {
public:
    // Holds the slots (a vertical layout).
    platform::Ref<platform::GameObject> missionPlace;
    platform::AssetRef missionEntryPrefab;
    platform::AssetRef addMissionButtonPrefab;
    int maxMissions = 3;

    // Shows the panel and rebuilds it as its own routine.
    void CallOpen();
    // Rebuilds the slots over several frames; shows the panel first. Whoever starts it owns it
    // (the game-over screen starts it directly). A newer rebuild supersedes one still running.
    platform::Routine Open();
    void Close();
    // Pays the mission, draws its replacement, saves, and rebuilds.
    void Claim(const MissionBase* m);

    bool isOpen() const;
    // Rebuilds started so far; a rebuild that sees a newer one started stops adding slots.
    std::uint64_t openCount() const { return m_OpenGeneration; }
    // True while a rebuild is still creating slots.
    bool isBuilding() const { return m_Building > 0; }

private:
    std::uint64_t m_OpenGeneration = 0;
    int m_Building = 0;
};

}  // namespace game
