#pragma once
// The figures of a batch of runs, per preset and skill: the spread of distance, time and score,
// what the runs picked up per minute, how long power-ups were in effect, and what ended them.
#include <map>
#include <span>
#include <string>
#include <vector>

#include "lab/LabRun.h"

namespace game {

// The share of runs at or below each cut, and the middle; interpolated between neighbours.
struct Spread {
    double p10 = 0;
    double p25 = 0;
    double median = 0;
    double p75 = 0;
    double p90 = 0;
    double mean = 0;
};

struct LabGroup {
    int preset = 0;
    std::string presetName;
    std::string skill;
    int runs = 0;
    int deaths = 0;      // runs that ended in a death (the rest were left alive at the cap)
    int revives = 0;
    Spread distance;
    Spread gameSeconds;
    Spread score;
    double sprinklesPerMinute = 0;  // over all the group's game time
    double premiumPerMinute = 0;    // candies and stars
    double powerupsPerMinute = 0;
    double powerupUptime = 0;       // share of game time with a power-up in effect, 0 to 1
    // Deaths per obstacle type and per zone (1 for the first).
    std::map<std::string, int> deathsByObstacle;
    std::map<int, int> deathsByZone;
    // The obstacle type with the most deaths (the first by name on a tie), and its share of deaths.
    std::string topKiller;
    double topKillerShare = 0;
    // The distances every run reached, sorted, for the survival curve and the histogram.
    std::vector<double> distances;

    // Share of the group's runs that reached at least `distance` (1 at 0).
    double SurvivingAt(double distance) const;
};

// Linear interpolation between the closest ranks; 0 for no values. `sorted` is ascending.
double Quantile(std::span<const double> sorted, double q);
Spread SpreadOf(std::vector<double> values);

// One group per preset and skill that has runs, in preset order, average before perfect.
std::vector<LabGroup> Summarise(std::span<const LabRun> runs);

}  // namespace game
