#pragma once
// Makes the pickups and the difficulty pieces known to content: the pickup component, the
// difficulty presets and their table, and the difficulty panel with its rows.
namespace game {

// Safe to call more than once: registering a name again replaces its entry.
void RegisterCollectibleTypes();

}  // namespace game
