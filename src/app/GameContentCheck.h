#pragma once
// `crumblewick content check` for this game: the engine's check (every asset and scene loads, every
// field has its type, every key names an asset) and then the rules the run depends on, which only
// the game knows: a theme has zones, a zone has segments, a segment has a path the donut can roll
// along, the keys a zone, a segment or a theme names are the kind of asset it needs, and the
// power-up catalogue holds the four kinds in the order the track spawner addresses them.
#include <filesystem>
#include <iosfwd>
#include <vector>

#include "platform/content/Content.h"

namespace crumblewick {

// The game's rules over the assets of a content folder that load; each fault names the file and
// the field. Assets that do not load are the engine check's to report. The content types (engine
// and game) must be registered.
std::vector<platform::ContentError> CheckGameContent(const std::filesystem::path& dir);

// Both checks, printed; returns the process exit code (0 clean, 1 content errors, 2 no folder).
int PrintContentCheck(const std::filesystem::path& dir, std::ostream& out);

}  // namespace crumblewick
