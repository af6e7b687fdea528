#pragma once
// Routes the sound player on its object to a group of the game's mixer named in content ("SFX",
// "Music"), so a sound follows the player's volume setting for that kind of sound.
#include <string>

#include "platform/Component.h"

namespace game {

class AssignOutputChannel : public platform::Component {
public:
    std::string mixerGroup;

protected:
    void Awake() override;
    void Start() override;

private:
    // False while there is no music player (and so no mixer) to ask yet.
    bool Route();

    bool m_Routed = false;
    bool m_Removed = false;  // removal waits for the end of the frame; Start may still come
};

}  // namespace game
