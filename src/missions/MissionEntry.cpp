/*
 * Fills one slot of the mission popup and carries out its swap. FillWithMission picks one of two
 * looks: a complete mission gets a claim button that calls MissionUI::Claim, while an unfinished
 * one shows its progress and sets up the rewarded video. When that video pays out, ReplaceMission
 * changes the profile and has the panel rebuilt, which puts new entries in place of this one. The
 * entry holds its mission weakly, so it never keeps a removed one alive.
 */
#include "missions/MissionEntry.h"

#include <cmath>
#include <string>

#include "missions/MissionUI.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/services/AdSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "profile/MissionBase.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

namespace {
constexpr platform::Color kWhite{1, 1, 1, 1};
constexpr platform::Color kBlack{0, 0, 0, 1};

// These helpers skip a reference that is unset or whose object is gone, so a prefab may leave out
// a label or button.
void Show(const platform::Ref<platform::Button>& button, bool shown) {
    if (platform::Button* b = button.get()) b->gameObject().SetActive(shown);
}
void Show(const platform::Ref<platform::Text>& text, bool shown) {
    if (platform::Text* t = text.get()) t->gameObject().SetActive(shown);
}
void SetText(const platform::Ref<platform::Text>& label, std::string value) {
    if (platform::Text* t = label.get()) t->text = std::move(value);
}
void SetColour(const platform::Ref<platform::Text>& label, const platform::Color& colour) {
    if (platform::Text* t = label.get()) t->color = colour;
}
// Progress is shown as whole numbers: 12.7 of 30 reads "12 / 30".
std::string WholePart(float value) { return std::to_string(static_cast<long long>(std::trunc(value))); }
}  // namespace

void MissionEntry::Start() {
    if (!layoutElement) layoutElement = GetComponent<platform::LayoutElement>();
}

void MissionEntry::FillWithMission(const std::shared_ptr<MissionBase>& m, MissionUI* owner) {
    // Leaves before anything is changed, so the entry keeps what it showed before.
    if (!m) return;
    SetText(descText, m->GetMissionDesc());
    SetText(rewardText, std::to_string(m->reward));

    // Below 100 the reward is paid in candies, from 100 on in sprinkles.
    const bool candies = m->reward < 100;
    // Each icon is checked on its own, so a shorter list is accepted. A ContinuePlay reward of 1
    // to 8 shows the candy, a PickupCoinMission reward of 100 the sprinkle.
    if (rewardImages.size() > 0)
        if (platform::Image* sprinkle = rewardImages[0].get()) sprinkle->gameObject().SetActive(!candies);
    if (rewardImages.size() > 1)
        if (platform::Image* candy = rewardImages[1].get()) candy->gameObject().SetActive(candies);

    missionUI = owner;
    m_Mission = m;

    // The popup fills an entry as soon as it is instantiated, possibly before Start has run, so
    // the lookup is repeated here.
    if (!layoutElement) layoutElement = GetComponent<platform::LayoutElement>();
    if (m->isComplete()) {
        if (platform::LayoutElement* layout = layoutElement.get()) layout->minHeight = completedMinHeight;
        Show(claimButton, true);
        Show(progressText, false);
        Show(switchAdButton, false);
        if (platform::Image* bg = background.get()) bg->color = completedColor;
        SetColour(progressText, kWhite);
        SetColour(descText, kWhite);
        SetColour(rewardText, kWhite);
        if (platform::Button* claim = claimButton.get()) {
            // Without this, filling the entry again would leave two listeners, and one tap would
            // claim twice.
            claim->onClick.RemoveAllListeners();
            const platform::Ref<MissionUI> panel = owner;
            const std::weak_ptr<MissionBase> mission = m;
            claim->onClick.AddListener([panel, mission] {
                // The panel or the mission may be gone by the time the tap lands.
                MissionUI* ui = panel.get();
                // The lock holds the mission until Claim returns, even if the profile drops it on
                // the way.
                const std::shared_ptr<MissionBase> shown = mission.lock();
                if (ui && shown) ui->Claim(shown.get());
            });
        }
        return;
    }

    Show(claimButton, false);
    Show(progressText, true);
    Show(switchAdButton, true);
    if (platform::Image* bg = background.get()) bg->color = notCompletedColor;
    SetColour(progressText, kBlack);
    SetColour(descText, completedColor);
    SetText(progressText, WholePart(m->progress) + " / " + WholePart(m->max));
    SetUpSwitchAd();
}

void MissionEntry::SetUpSwitchAd() {
    if (platform::Button* button = switchAdButton.get()) {
        // The button stays off until the gate reports through onReadyChanged that a video is
        // ready.
        button->interactable = false;
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self = platform::Ref<MissionEntry>(this)] {
            if (MissionEntry* entry = self.get()) entry->ShowSwitchAd();
        });
    }
    m_SwitchAd.onReward = [this] { ReplaceMission(); };
    m_SwitchAd.onReadyChanged = [this](bool ready) {
        if (platform::Button* button = switchAdButton.get()) button->interactable = ready;
    };
    // Any result ends the request, so the mark is cleared whether or not the video was watched;
    // the reward comes separately through onReward.
    m_SwitchAd.onShowResult = [this](platform::ShowResult) { changeThisMission = false; };

    RewardedAdGate::Config config;
    config.adsPlacementId = adsPlacementId;
    config.adUnitId = std::string(platform::kAdSettings.switchMissionUnitId);
    // Comes after the callbacks are set, so that a notice sent during the set-up already finds
    // them.
    m_SwitchAd.SetUp(*this, std::move(config));
}

void MissionEntry::ShowSwitchAd() {
    // Marked before the show: the gate reports the end only to the entry that asked.
    changeThisMission = true;
    m_SwitchAd.ShowRewardedAd();
}

void MissionEntry::ReplaceMission() {
    PlayerData* profile = PlayerData::instance();
    MissionBase* shown = missionBase();
    if (!profile || !shown) {
        Log::Warning("The swapped mission is no longer in the profile; nothing is replaced.");
        return;
    }
    // missionBase() returns a plain pointer without ownership, so shown must not be used after
    // this call.
    profile->RemoveMission(shown);
    profile->AddMission();
    // Saving comes before the panel is looked up, so the swap is stored even when the panel is
    // gone.
    profile->Save();
    // Rebuilding the panel releases this entry: nothing of it is touched afterwards.
    if (MissionUI* panel = missionUI.get()) {
        panel->Close();
        panel->CallOpen();
    }
    Log::Info("open mission UI by ad button");
}

// Only FillWithMission sets the gate up again, so an entry that is merely re-enabled offers no
// video; the popup builds new entries each time it opens.
void MissionEntry::OnDisable() { m_SwitchAd.Close(); }

}  // namespace game
