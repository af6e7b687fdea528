#pragma once
// The button in an empty slot of the mission popup: a new mission for watching a video. It is
// offered only while the profile holds fewer missions than the popup has slots.
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "services/RewardedAdGate.h"

namespace platform {
class Button;
class GameObject;
}  // namespace platform

namespace game {

class MissionUI;

class AdsForMission : public platform::Component {
public:
    platform::Ref<platform::Button> adsButton;
    // The caption that offers the new mission.
    platform::Ref<platform::GameObject> newMissionText;
    // Set by the popup that made the button.
    platform::Ref<MissionUI> missionUI;
    std::string adsPlacementId = "missionVideo";
    int maxMissions = 3;

    // The video's reward: one more mission, saved, and the popup rebuilt to show it.
    void AddNewMission();
    // The button: shows the video.
    void ShowAd();

    const RewardedAdGate& gate() const { return m_Gate; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    RewardedAdGate m_Gate;
};

}  // namespace game
