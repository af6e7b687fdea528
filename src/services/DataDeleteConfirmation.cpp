/*
 * Puts a yes-or-no popup in front of erasing the save: Open remembers the menu and shows the
 * popup, Confirm replaces the profile and refreshes that menu, and both answers end in Close,
 * which hides the popup but keeps the remembered menu.
 */
#include "services/DataDeleteConfirmation.h"

#include "flow/LoadoutState.h"
#include "platform/Log.h"
#include "profile/PlayerData.h"

namespace game {

platform::GameObject* DataDeleteConfirmation::Shown() const {
    platform::GameObject* shown = popup.get();
    return shown ? shown : &gameObject();
}

bool DataDeleteConfirmation::isOpen() const { return Shown()->activeSelf(); }

void DataDeleteConfirmation::Open(LoadoutState* owner) {
    m_LoadoutState = owner;
    Shown()->SetActive(true);
}

void DataDeleteConfirmation::Close() { Shown()->SetActive(false); }

void DataDeleteConfirmation::Deny() { Close(); }

void DataDeleteConfirmation::Confirm() {
    // A failed save is only logged: the menu is still refreshed and the popup still closes.
    if (!PlayerData::NewSave()) platform::Log::Error("Erasing the save data failed: the new profile could not be saved.");
    if (LoadoutState* menu = m_LoadoutState.get()) {
        // The equipped power-up's stock is gone with the rest; the menu shows the new profile.
        menu->UnequipPowerup();
        menu->Refresh();
    }
    Close();
}

}  // namespace game
