/*
 * Moves volume levels between the sliders, the mixer and the player's profile, and passes on the
 * comfort switches and the erase request. Opening activates the popup, then reads the mixer's
 * three levels into member fields and places the sliders from those. A slider move runs the other
 * way, from position to decibels to field, mixer and profile. Mixer and profile are looked up on
 * each use, so when one is missing only its own step is skipped.
 */
#include "services/SettingPopup.h"

#include <algorithm>
#include <cmath>

#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "platform/Log.h"
#include "services/ComfortSettings.h"
#include "services/MusicPlayer.h"

namespace game {

float SettingPopup::SliderToDecibels(float value) {
    // A slider never reports NaN, but a handler can be called from content with anything.
    if (!std::isfinite(value)) value = 0;
    return (1 - std::clamp(value, 0.0f, 1.0f)) * k_MinVolume;
}

// Inverse of SliderToDecibels: -20 dB gives -20 / 80 + 1 = 0.75, and levels above 0 dB pin the
// slider at 1.
float SettingPopup::DecibelsToSlider(float dB) {
    // std::clamp would let NaN through to the slider, so it is caught before the arithmetic.
    if (!std::isfinite(dB)) return 0;
    return std::clamp(dB / -k_MinVolume + 1, 0.0f, 1.0f);
}

platform::AudioMixer* SettingPopup::Mixer() const {
    if (mixer) return mixer.get();
    const MusicPlayer* music = MusicPlayer::instance();
    return music ? music->mixer.get() : nullptr;
}

platform::GameObject* SettingPopup::Shown() const {
    platform::GameObject* shown = popup.get();
    return shown ? shown : &gameObject();
}

bool SettingPopup::isOpen() const { return Shown()->activeSelf(); }

void SettingPopup::Open() {
    Shown()->SetActive(true);
    UpdateUI();
}

void SettingPopup::UpdateUI() {
    if (platform::AudioMixer* m = Mixer()) {
        m->GetFloat(k_MasterVolumeFloatName, m_MasterVolume);
        m->GetFloat(k_MusicVolumeFloatName, m_MusicVolume);
        m->GetFloat(k_MasterSFXVolumeFloatName, m_MasterSFXVolume);
    } else {
        platform::Log::Error("The settings popup has no mixer: the volume sliders show nothing.");
    }
    // Mirrors the mixer; moving a slider here must not write back into the profile.
    if (platform::Slider* s = masterSlider.get()) s->SetValueWithoutNotify(DecibelsToSlider(m_MasterVolume));
    if (platform::Slider* s = musicSlider.get()) s->SetValueWithoutNotify(DecibelsToSlider(m_MusicVolume));
    if (platform::Slider* s = masterSFXSlider.get()) s->SetValueWithoutNotify(DecibelsToSlider(m_MasterSFXVolume));
    UpdateComfortUI();
}

// `field` picks the profile volume to write, so the three handlers share one path. `own` is
// updated even without a mixer, and UpdateUI then places the slider from it.
void SettingPopup::ChangeVolume(const char* parameter, float value, float& own, float PlayerData::*field) {
    own = SliderToDecibels(value);
    if (platform::AudioMixer* m = Mixer()) m->SetFloat(parameter, own);
    if (PlayerData* profile = PlayerData::instance()) profile->*field = own;
}

void SettingPopup::MasterVolumeChangeValue(float value) {
    ChangeVolume(k_MasterVolumeFloatName, value, m_MasterVolume, &PlayerData::masterVolume);
}

void SettingPopup::MusicVolumeChangeValue(float value) {
    ChangeVolume(k_MusicVolumeFloatName, value, m_MusicVolume, &PlayerData::musicVolume);
}

void SettingPopup::MasterSFXVolumeChangeValue(float value) {
    ChangeVolume(k_MasterSFXVolumeFloatName, value, m_MasterSFXVolume, &PlayerData::masterSFXVolume);
}

void SettingPopup::Close() {
    if (PlayerData* profile = PlayerData::instance()) profile->Save();
    Shown()->SetActive(false);
}

void SettingPopup::DeleteData() {
    // The popup is a template of its own inside the menu's screen: when nobody named the menu, it
    // is the game manager's menu state.
    LoadoutState* menu = loadoutState.get();
    // The cast gives null when the state found is not a LoadoutState; the confirmation is then
    // opened with a null menu.
    if (!menu)
        if (const GameManager* gm = GameManager::instance())
            menu = dynamic_cast<LoadoutState*>(gm->FindState(LoadoutState::k_Name));
    if (DataDeleteConfirmation* confirmation = confirmationPopup.get())
        confirmation->Open(menu);
    else
        platform::Log::Error("The settings popup has no erase confirmation: nothing is erased.");
}

void SettingPopup::ToggleReduceMotion() {
    ComfortSettings::SetReduceMotion(!ComfortSettings::reduceMotion());
    UpdateComfortUI();
}

void SettingPopup::ToggleHighContrast() {
    ComfortSettings::SetHighContrast(!ComfortSettings::highContrast());
    UpdateComfortUI();
}

// Rereads both switches from ComfortSettings, so the captions follow the stored state and not the
// button pressed.
void SettingPopup::UpdateComfortUI() const {
    if (platform::Text* t = reduceMotionText.get()) t->text = ComfortSettings::reduceMotion() ? k_On : k_Off;
    if (platform::Text* t = highContrastText.get()) t->text = ComfortSettings::highContrast() ? k_On : k_Off;
}

}  // namespace game
