#pragma once
// Makes the track's components known to content (the run controller, the segments, the world
// curver and its helpers). Called once at start-up with the rest of the game's types.
namespace game {

// Safe to call more than once: registering a name again replaces its entry.
void RegisterTrackTypes();

}  // namespace game
