#include "flow/GameTypes.h"

#include "character/CharacterTypes.h"
#include "track/TrackTypes.h"
#include "platform/content/Reflection.h"

namespace game {

void RegisterGameTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    platform::RegisterEngineTypes();
    RegisterCharacterTypes();
    RegisterTrackTypes();
}

}  // namespace game
