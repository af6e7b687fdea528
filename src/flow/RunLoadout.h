#pragma once
// What the menu hands to a run before it starts: the profile's character and icing modifiers,
// given to the run controller and the character controller. The loadout state calls it for every
// run; anything else that starts a run from the profile can share it.
namespace game {

class CharacterInputController;
class TrackManager;

// Reads the profile's character and icing from the catalogue. A character missing from the
// catalogue is logged and leaves both controllers as they are; no icing gives neutral modifiers.
void ApplyProfileLoadout(TrackManager& trackManager, CharacterInputController& controller);

}  // namespace game
