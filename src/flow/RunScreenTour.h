#pragma once
// Takes a scripted window run to one of the run's screens, for screenshots and for looking at a
// screen without playing up to it: it prepares the profile (tutorial done, candies in the jar),
// loads the game scene beside itself, and once the run has rolled for `atSeconds` it opens the
// screen asked for. The gui tests' scenes hold one; the game scene never does.
#include <string>

#include "platform/Component.h"
#include "platform/Transform.h"
#include "profile/ConsumableType.h"

namespace game {

class RunScreenTour : public platform::Component {
public:
    enum class Action {
        Hud,     // keep rolling: the run screen mid-run
        Pause,   // the pause menu
        Revive,  // the last life goes: the revive popup two seconds later
    };

    std::string scene = "main";
    Action action = Action::Hud;
    // Game seconds of motion (after the countdown) before the action.
    float atSeconds = 4;
    // The premium candies the profile holds when the run starts; below 0 leaves them as saved.
    int premiumCandy = -1;
    // Marks the first-run tutorial done, so the run is a normal one.
    bool skipTutorial = true;
    // Nothing on the track can end the run before the action.
    bool invincible = true;
    // A power-up started at the action (its icon joins the run screen), and one carried in
    // reserve from the start (the equipped power-up's button); NONE for neither.
    ConsumableType powerup = ConsumableType::NONE;
    ConsumableType equipped = ConsumableType::NONE;

    bool acted() const { return m_Acted; }

protected:
    void Start() override;
    void Update() override;

private:
    // A fresh copy of the catalogue's power-up of that kind, inactive; null when there is none.
    static class Consumable* CopyOf(ConsumableType type, platform::Transform& parent);

    float m_Moving = 0;
    bool m_Equipped = false;
    bool m_Acted = false;
};

}  // namespace game
