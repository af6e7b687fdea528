/*
 * Offers an extra mission in return for a rewarded video. Start wires the button and the advert
 * gate, a click asks the gate to show the video, and the gate's reward callback adds the mission
 * and reopens the popup. Disabling the component closes the gate.
 */
#include "missions/AdsForMission.h"

#include "missions/MissionUI.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/services/AdSettings.h"
#include "platform/ui/Button.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

void AdsForMission::Start() {
    const PlayerData* profile = PlayerData::instance();
    platform::Button* button = adsButton.get();
    // Turned off before the early return, so the button stays disabled when there is no profile or
    // the missions already number maxMissions.
    if (button) button->interactable = false;
    if (!profile || static_cast<int>(profile->missions.size()) >= maxMissions) return;

    if (button) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self = platform::Ref<AdsForMission>(this)] {
            if (AdsForMission* offer = self.get()) offer->ShowAd();
        });
    }
    // Both callbacks are set before SetUp, so they are in place for anything the gate reports
    // while setting up.
    m_Gate.onReward = [this] { AddNewMission(); };
    // The unit-based service shows the offer only once its advert has loaded.
    m_Gate.onReadyChanged = [this](bool ready) {
        if (platform::Button* b = adsButton.get()) b->interactable = ready;
        if (platform::GameObject* caption = newMissionText.get()) caption->SetActive(ready || !m_Gate.usingUnitAds());
    };
    RewardedAdGate::Config config;
    config.adsPlacementId = adsPlacementId;
    config.adUnitId = std::string(platform::kAdSettings.newMissionUnitId);
    config.requiresSupport = false;
    m_Gate.SetUp(*this, std::move(config));
    if (platform::GameObject* caption = newMissionText.get()) caption->SetActive(m_Gate.ready() || !m_Gate.usingUnitAds());
}

void AdsForMission::ShowAd() { m_Gate.ShowRewardedAd(); }

void AdsForMission::AddNewMission() {
    PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    profile->AddMission();
    profile->Save();
    // The mission is already saved here, so it is kept even when no popup is set.
    if (MissionUI* panel = missionUI.get()) {
        panel->Close();
        panel->CallOpen();
    }
    Log::Info("open mission UI by ad button");
}

void AdsForMission::OnDisable() { m_Gate.Close(); }

}  // namespace game
