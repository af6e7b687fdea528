#pragma once
// What the lab writes for scripts: one CSV row per run, and the per-group figures as JSON. Both
// depend only on the runs, so the same seeds give the same bytes however the runs were shared out.
#include <span>
#include <string>

#include "lab/LabRun.h"
#include "lab/LabStats.h"

namespace game {

// How a batch was asked for, as the outputs record it.
struct LabSettings {
    int runsPerGroup = 0;
    int firstSeed = 1;
    double maxSeconds = 600;
    std::string theme;  // empty: the profile's own
};

std::string RunsCsv(std::span<const LabRun> runs);
std::string SummaryJson(std::span<const LabGroup> groups, const LabSettings& settings);

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view text);

}  // namespace game
