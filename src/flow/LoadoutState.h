#pragma once
// The menu's state. Until the menu screen exists it is a doorway: entering it hands the profile's
// loadout (character and icing modifiers) to the run and starts the next run as soon as the
// character and theme catalogues are ready, so "quit to menu" and "menu" lead straight on.
#include <memory>
#include <string>

#include "flow/AState.h"
#include "platform/Object.h"

namespace game {

class CharacterInputController;
class Modifier;
class TrackManager;

class LoadoutState : public AState {
public:
    static constexpr const char* k_Name = "Loadout";

    platform::Ref<TrackManager> trackManager;
    platform::Ref<CharacterInputController> characterInputController;

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override;
    std::string GetName() const override { return k_Name; }

    // The run modifier handed to the next run.
    void SetModifier(std::shared_ptr<Modifier> modifier);
    // The run button: switches to the running game (once the catalogues are ready).
    void StartGame();

private:
    std::shared_ptr<Modifier> m_CurrentModifier;
    bool m_Started = false;
};

}  // namespace game
