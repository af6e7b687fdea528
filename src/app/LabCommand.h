#pragma once
// `crumblewick lab`: many autoplay runs per difficulty preset and skill, each in a process of its
// own, summed up in runs.csv, summary.json and report.html.
#include <string>

namespace crumblewick {

struct LabOptions {
    int runs = 1000;                  // per preset and skill
    std::string skill = "average";    // average, perfect or both
    std::string preset = "all";       // all, or a preset's index
    std::string theme;                // empty: the new profile's theme
    int seed = 1;                     // run i of each preset and skill is seeded with seed + i
    int jobs = 0;                     // worker processes at once; 0: one per core
    std::string out = "lab-report";
    double maxSeconds = 600;          // a run alive this long is left at the cap
};

int RunLab(const LabOptions& options);

// What the lab starts before each run: a fresh profile in the data folder, on the preset and theme.
// The run itself is then `autoplay --json` of one run at the seed, on that folder, in a process
// of its own: the very command a designer would type to look at one run again.
struct LabWorkerOptions {
    int preset = 1;
    std::string theme;
};

int RunLabWorker(const LabWorkerOptions& options);

}  // namespace crumblewick
