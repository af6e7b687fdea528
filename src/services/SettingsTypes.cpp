/*
 * Registers the music and settings types with the type registry, pairing string names with
 * pointers to their members. Fields expose data, while handlers expose methods that can be called
 * by name. The strings are independent of the C++ identifiers, so renaming a member does not
 * change the name it is registered under.
 */
#include "services/SettingsTypes.h"

#include "platform/content/Reflection.h"
#include "services/DataDeleteConfirmation.h"
#include "services/MusicPlayer.h"
#include "services/SettingPopup.h"
#include "services/SettingsPreview.h"

namespace game {

using platform::TypeRegistry;

void RegisterSettingsTypes() {
    TypeRegistry::Register<Stem>("Stem")
        .Field("source", &Stem::source)
        .Field("clip", &Stem::clip)
        .Field("startingSpeedRatio", &Stem::startingSpeedRatio);
    // SettingPopup falls back to this `mixer` when its own is unset.
    TypeRegistry::Register<MusicPlayer>("MusicPlayer")
        .Field("mixer", &MusicPlayer::mixer)
        .Field("stems", &MusicPlayer::stems)
        .Field("maxVolume", &MusicPlayer::maxVolume)
        .Field("waitAtStemRestart", &MusicPlayer::waitAtStemRestart);
    // Open is not among the handlers: it takes the menu as an argument, and
    // SettingPopup::DeleteData calls it from code.
    TypeRegistry::Register<DataDeleteConfirmation>("DataDeleteConfirmation")
        .Field("popup", &DataDeleteConfirmation::popup)
        .Handler("Close", &DataDeleteConfirmation::Close)
        .Handler("Confirm", &DataDeleteConfirmation::Confirm)
        .Handler("Deny", &DataDeleteConfirmation::Deny);
    // The three current volumes are left out because UpdateUI reads them from the mixer. The
    // volume handlers take the slider position as a float; the others take no argument.
    TypeRegistry::Register<SettingPopup>("SettingPopup")
        .Field("mixer", &SettingPopup::mixer)
        .Field("masterSlider", &SettingPopup::masterSlider)
        .Field("musicSlider", &SettingPopup::musicSlider)
        .Field("masterSFXSlider", &SettingPopup::masterSFXSlider)
        .Field("loadoutState", &SettingPopup::loadoutState)
        .Field("confirmationPopup", &SettingPopup::confirmationPopup)
        .Field("popup", &SettingPopup::popup)
        .Field("reduceMotionText", &SettingPopup::reduceMotionText)
        .Field("highContrastText", &SettingPopup::highContrastText)
        .Handler("Open", &SettingPopup::Open)
        .Handler("UpdateUI", &SettingPopup::UpdateUI)
        .Handler("Close", &SettingPopup::Close)
        .Handler("DeleteData", &SettingPopup::DeleteData)
        .Handler("MasterVolumeChangeValue", &SettingPopup::MasterVolumeChangeValue)
        .Handler("MusicVolumeChangeValue", &SettingPopup::MusicVolumeChangeValue)
        .Handler("MasterSFXVolumeChangeValue", &SettingPopup::MasterSFXVolumeChangeValue)
        .Handler("ToggleReduceMotion", &SettingPopup::ToggleReduceMotion)
        .Handler("ToggleHighContrast", &SettingPopup::ToggleHighContrast);
    // Here `popup` refers to a SettingPopup component, whereas SettingPopup's own `popup` is the
    // object it shows and hides.
    TypeRegistry::Register<SettingsPreview>("SettingsPreview").Field("popup", &SettingsPreview::popup);
}

}  // namespace game
