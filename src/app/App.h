#pragma once
// The command line: play, save tools, and (later) autoplay and simulations.
namespace crumblewick {
int RunApp(int argc, char** argv);
}
