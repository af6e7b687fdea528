#pragma once
// What each command of the command line does once its arguments are parsed. Each returns the
// process exit code.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace crumblewick {

struct PlayOptions {
    int frames = -1;  // until the player quits in a window; a fixed stretch headless
    std::string screenshot;
    bool headless = false;
    std::string scene;  // a scene of content/scenes/ to open instead of the game
    int fps = 30;       // window frame-rate cap; 0: uncapped with vsync off, to measure frame cost
    bool empty = false; // a window that only clears and presents: the reference frame cost
};

// The game scene, run for a number of frames. A screenshot needs the window: a run that would be
// headless refuses one (exit 1) rather than write a picture of nothing.
int RunGame(const PlayOptions& options);

enum class BotSkillChoice { Perfect, Average };
// What the bot does with the revive offer: gives up, pays three candies (when it has them), or
// watches the video (when one is ready).
enum class BotReviveChoice { Never, Candy, Video };

struct AutoplayOptions {
    int runs = 10;
    int seed = 1;  // run i is seeded with seed + i
    BotSkillChoice skill = BotSkillChoice::Average;
    double maxSeconds = 600;  // a run alive this many game seconds is left there (pause, quit)
    BotReviveChoice revive = BotReviveChoice::Never;
    std::string name = "Bot";  // typed into the game-over screen's name field
    bool json = false;
    std::string challenge;        // "", "weekly", "onelife" or "sprint"
    bool unlimitedEnergy = true;  // the pantry is filled before every run
    bool shop = false;            // the purse is spent in the fryer before every run
};

// The bot plays runs of the game scene headless, one after another, on the data folder's
// profile, through the game's own screens (the tutorial first on a new profile, the revive offer,
// the game-over screen), and reports each run and a summary on stdout (JSON lines with `json`,
// else a table). Exit 1 when a run could not start or never ended.
int RunAutoplay(const AutoplayOptions& options);

// The profile as one JSON object on stdout. Without a file: the data folder's profile, made as
// the game makes it when missing (exit 1, nothing on stdout, when it could not be written). With
// a file: that file, read in memory, nothing written.
int SaveShow(const std::optional<std::filesystem::path>& file);
// Exit 0 when the game would load the file; otherwise one line on stderr says why.
int SaveCheck(const std::filesystem::path& file);

// Messages quote file names and reasons that come from outside; control characters are blanked
// so one message stays one line on the terminal.
std::string OneLine(std::string text);

}  // namespace crumblewick
