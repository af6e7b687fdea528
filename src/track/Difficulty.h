#pragma once
// Difficulty presets: each scales seven quantities of a run, in percent. The table is a scene
// component the run controller points at; the profile keeps the chosen index.
#include <string>
#include <vector>

#include "platform/Component.h"

namespace game {

struct Difficulty {
    std::string name;
    float difficultyObstacleSpawnPerc = 100;
    float difficultySpawnsDistance = 100;
    float scoreMult = 100;
    float difficultyPickUpsSpawnMult = 100;
    float minSpeedMult = 100;
    float MaxSpeedMult = 100;
    float speedIncrementMult = 100;
};

class Difficulties : public platform::Component {
public:
    std::vector<Difficulty> difficulties;
};

}  // namespace game
