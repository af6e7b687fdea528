#pragma once
// One simulated run as the lab keeps it: what the autoplay bot reported for it, and the preset
// and skill it was played with. A row of runs.csv.
#include <string>
#include <string_view>

namespace game {

struct LabRun {
    int preset = 0;           // index in the difficulty table
    std::string presetName;   // as the table names it
    std::string skill;        // "average" or "perfect"
    int seed = 0;             // the track seed; the bot's own seed is derived from it and the skill
    double distance = 0;      // world units
    int score = 0;
    double gameSeconds = 0;   // game time the donut was alive
    int sprinkles = 0;
    int candies = 0;
    int stars = 0;
    int powerups = 0;         // power-ups that started during the run
    double powerupSeconds = 0;  // game time with at least one power-up in effect
    bool died = false;        // false: left alive at the time cap
    std::string death;        // obstacle type of the death; empty when alive, "(unknown)" when untold
    int zone = 1;             // the zone the run ended in, 1 for the first
    int revives = 0;

    double minutes() const { return gameSeconds / 60.0; }
};

// Reads one run line of `autoplay --json` into the run's figures (preset, skill and seed are the
// caller's). False with `error` set when the line is not such a record.
bool ReadAutoplayRunLine(std::string_view line, LabRun& run, std::string& error);

}  // namespace game
