#pragma once
// One mission in the mission popup: its text and reward, and either its progress with an offer
// to swap it for a fresh mission by watching a video, or, once complete, a claim button.
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "services/RewardedAdGate.h"

namespace platform {
class Button;
class Image;
class LayoutElement;
class Text;
}  // namespace platform

namespace game {

class MissionBase;
class MissionUI;

class MissionEntry : public platform::Component {
public:
    platform::Ref<MissionUI> missionUI;
    platform::Ref<platform::Text> descText;
    platform::Ref<platform::Text> rewardText;
    platform::Ref<platform::Text> progressText;
    platform::Ref<platform::Button> claimButton;
    platform::Ref<platform::Button> switchAdButton;
    platform::Ref<platform::Image> background;
    // Element 0 the sprinkle icon, element 1 the candy icon.
    std::vector<platform::Ref<platform::Image>> rewardImages;
    platform::Color notCompletedColor{1, 1, 1, 1};
    platform::Color completedColor{0.3f, 0.75f, 0.4f, 1};
    float completedMinHeight = 300;
    // This entry asked for the swap video (every entry hears the service's notices).
    bool changeThisMission = false;
    platform::Ref<platform::LayoutElement> layoutElement;
    std::string adsPlacementId = "switchAdVideo";

    // The mission shown; it may leave the profile while shown (a reload), which reads as null.
    MissionBase* missionBase() const { return m_Mission.lock().get(); }

    void FillWithMission(const std::shared_ptr<MissionBase>& m, MissionUI* owner);
    // The swap video's reward: the mission is replaced by a newly drawn one at the end of the list.
    void ReplaceMission();
    // The switch button: shows the swap video and marks this entry as the one that asked.
    void ShowSwitchAd();

    const RewardedAdGate& switchAd() const { return m_SwitchAd; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    void SetUpSwitchAd();

    std::weak_ptr<MissionBase> m_Mission;
    RewardedAdGate m_SwitchAd;
};

}  // namespace game
