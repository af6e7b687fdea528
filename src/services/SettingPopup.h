#pragma once
// The settings popup: the three volume sliders (master, music, sound effects), the comfort
// switches, and the way to erase the save data behind a confirmation. Slider moves reach the mixer
// at once and the profile in memory; closing the popup saves them.
#include "flow/LoadoutState.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/audio/AudioMixer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "services/DataDeleteConfirmation.h"

namespace game {

class SettingPopup : public platform::Component {
public:
    static constexpr float k_MinVolume = -80;
    static constexpr const char* k_MasterVolumeFloatName = "MasterVolume";
    static constexpr const char* k_MusicVolumeFloatName = "MusicVolume";
    static constexpr const char* k_MasterSFXVolumeFloatName = "MasterSFXVolume";
    static constexpr const char* k_On = "On";
    static constexpr const char* k_Off = "Off";

    // The game's mixer; when unset, the music player's.
    platform::AudioMixerPtr mixer;
    platform::Ref<platform::Slider> masterSlider;
    platform::Ref<platform::Slider> musicSlider;
    platform::Ref<platform::Slider> masterSFXSlider;
    platform::Ref<LoadoutState> loadoutState;
    platform::Ref<DataDeleteConfirmation> confirmationPopup;
    // What Open and Close show and hide; the component's own object when unset.
    platform::Ref<platform::GameObject> popup;
    // The comfort switches' captions ("On" / "Off").
    platform::Ref<platform::Text> reduceMotionText;
    platform::Ref<platform::Text> highContrastText;

    float m_MasterVolume = 0;
    float m_MusicVolume = 0;
    float m_MasterSFXVolume = 0;

    void Open();
    void UpdateUI();
    void Close();
    void DeleteData();
    void MasterVolumeChangeValue(float value);
    void MusicVolumeChangeValue(float value);
    void MasterSFXVolumeChangeValue(float value);
    void ToggleReduceMotion();
    void ToggleHighContrast();

    bool isOpen() const;
    // A slider position (0..1) as decibels: 0 is -80 dB (silent), 1 is 0 dB.
    static float SliderToDecibels(float value);
    static float DecibelsToSlider(float dB);

private:
    platform::AudioMixer* Mixer() const;
    platform::GameObject* Shown() const;
    void ChangeVolume(const char* parameter, float value, float& own, float PlayerData::*field);
    void UpdateComfortUI() const;
};

}  // namespace game
