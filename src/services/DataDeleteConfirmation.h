#pragma once
// "Erase all progress?": the last step before the settings popup erases the save data. Confirming
// starts a new profile and has the menu drop its equipped power-up and show the new profile.
#include "flow/LoadoutState.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

namespace game {

class DataDeleteConfirmation : public platform::Component {
public:
    // What is shown and hidden; the component's own object when unset.
    platform::Ref<platform::GameObject> popup;

    void Open(LoadoutState* owner);
    void Close();
    // Replaces the profile by a new one, refreshes the owner, closes.
    void Confirm();
    void Deny();

    bool isOpen() const;
    LoadoutState* owner() const { return m_LoadoutState.get(); }

private:
    platform::GameObject* Shown() const;

    platform::Ref<LoadoutState> m_LoadoutState;
};

}  // namespace game
