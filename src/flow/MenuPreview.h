#pragma once
// A returning player's menu, for looking at it (the "preview_menu" and "preview_difficulty"
// scenes): it loads the game scene beside itself and, once the menu is up, makes the profile read
// as a player past the tutorials with some of each currency, a few donuts, icings and power-ups,
// today's login reward taken and, optionally, the difficulty still to choose - in memory only, so
// a look never changes the data folder's file.
#include <string>
#include <vector>

#include "platform/Component.h"

namespace game {

class PlayerData;

class MenuPreview : public platform::Component {
public:
    std::string scene = "main";
    int coins = 12480;
    int premiumCandy = 36;
    int premiumStar = 4;
    std::vector<std::string> characters = {"Donut", "Cruller", "Mochi"};
    std::vector<std::string> characterAccessories = {"DforDonut:Icing Strawberry", "DforDonut:Icing Chocolate"};
    // The icing the donut wears, by its index among the character's icings; -1 for none.
    int usedAccessory = 0;
    int magnets = 3;
    int extraLives = 1;
    // The difficulty panel is due (the profile has not chosen one yet).
    bool chooseDifficulty = false;
    // A screen loaded over the menu once it is up (e.g. "fryer"); empty for none.
    std::string overlay;
    // The name of a button in the overlay pressed once, when it first shows (opens a panel to look at).
    std::string overlayPress;

protected:
    void Start() override;
    void Update() override;

private:
    void ApplyProfile(PlayerData& p) const;
    void PressInOverlay();

    bool m_Applied = false;
    bool m_Pressed = false;
    int m_OverlayFrames = 0;
};

}  // namespace game
