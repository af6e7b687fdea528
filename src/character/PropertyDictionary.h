#pragma once
// Building the whole level map at once from the catalogues (a maintenance operation: levels are
// normally created one at a time as properties are first evaluated).
#include <vector>

#include "profile/PlayerData.h"

namespace game {

// Every owner of upgradable properties, in the order the map is built: the power-ups of the
// power-up catalogue by kind, the characters by name, then the icings of the first character.
// Catalogues that are not loaded contribute nothing.
std::vector<PropertyOwnerKeys> CollectPropertyOwners();

// The profile's generatePropertyDictionary over CollectPropertyOwners(); logged and skipped
// when there is no profile.
void GeneratePropertyDictionary();

}  // namespace game
