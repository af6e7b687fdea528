#include "missions/MissionUI.h"

#include <vector>

#include "missions/AdsForMission.h"
#include "missions/MissionEntry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/assets/Assets.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

void MissionUI::CallOpen() {
    gameObject().SetActive(true);
    StartRoutine(Open());
}

void MissionUI::Close() { gameObject().SetActive(false); }

bool MissionUI::isOpen() const { return gameObject().activeSelf(); }

platform::Routine MissionUI::Open() {
    // The routine may belong to another component (the game-over screen): every step after a
    // wait first checks that this panel still exists.
    const platform::Ref<MissionUI> self = this;
    const std::uint64_t generation = ++m_OpenGeneration;
    gameObject().SetActive(true);

    platform::GameObject* place = missionPlace.get();
    if (!place) {
        Log::Warning("The mission popup has no place for its slots.");
        co_return;
    }
    // Copied first: releasing changes nothing before the end of the frame, but the list is ours.
    std::vector<platform::GameObject*> old;
    for (platform::Transform* child : place->transform().children()) old.push_back(&child->gameObject());
    for (platform::GameObject* child : old) {
        if (child->destroyPending()) continue;
        Log::Info("releasing " + child->name);
        platform::Assets::ReleaseInstance(child);
    }
    Log::Info(Log::Format("maxMissions is  {0}", maxMissions));

    ++m_Building;
    struct BuildingMark {
        platform::Ref<MissionUI> ui;
        ~BuildingMark() {
            if (MissionUI* panel = ui.get()) --panel->m_Building;
        }
    } mark{self};

    for (int i = 0; i < maxMissions; ++i) {
        PlayerData* profile = PlayerData::instance();
        const bool mission = profile && static_cast<std::size_t>(i) < profile->missions.size();
        const platform::AssetRef& prefab = mission ? missionEntryPrefab : addMissionButtonPrefab;
        // Made at the root, where no canvas draws it, and put in its slot once filled: a slot never
        // shows the template's placeholder texts for a frame.
        const platform::AsyncOperation op = platform::Assets::InstantiateAsync(prefab.key);
        co_await op.Wait();
        if (!self) {
            platform::Assets::Release(op);
            co_return;
        }
        platform::GameObject* slot = op.gameObject();
        // A later rebuild released the slots present when it started; one arriving now from this
        // rebuild would sit beside that rebuild's own, so it goes back at once.
        place = missionPlace.get();
        if (generation != m_OpenGeneration || !place) {
            platform::Assets::Release(op);
            co_return;
        }
        if (mission) {
            MissionEntry* entry = slot ? slot->GetComponent<MissionEntry>() : nullptr;
            profile = PlayerData::instance();
            if (!entry || !profile || static_cast<std::size_t>(i) >= profile->missions.size()) {
                if (!entry) Log::Warning(Log::Format("Unable to load mission entry {0}.", prefab.key));
                platform::Assets::Release(op);
                co_return;
            }
            entry->FillWithMission(profile->missions[static_cast<std::size_t>(i)], this);
            slot->transform().SetParent(&place->transform(), false);
            Log::Info("istantiating async mission " + slot->name);
        } else {
            AdsForMission* button = slot ? slot->GetComponent<AdsForMission>() : nullptr;
            if (!button) {
                Log::Warning(Log::Format("Unable to load button {0}.", prefab.key));
                platform::Assets::Release(op);
                co_return;
            }
            button->missionUI = this;
            slot->transform().SetParent(&place->transform(), false);
            Log::Info("istantiating async ad " + slot->name);
        }
    }
    Log::Info("opened mission UI");
}

void MissionUI::Claim(const MissionBase* m) {
    if (PlayerData* profile = PlayerData::instance()) profile->ClaimMission(m);
    CallOpen();
}

}  // namespace game
