#pragma once
// The command line: play, save tools, and (later) autoplay and simulations.
#include <filesystem>

namespace crumblewick {

int RunApp(int argc, char** argv);

// Where the game's content is read from: --content-dir when given, else the installed
// ../share/crumblewick/content beside the binary when it exists, else the source tree's folder.
const std::filesystem::path& ContentDir();
void SetContentDir(const std::filesystem::path& dir);

}  // namespace crumblewick
