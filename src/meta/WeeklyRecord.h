#pragma once
// The player's best distance on this week's seeded track. Everyone gets the same track for a week,
// so the best only means something within that week: it is kept with the week it belongs to (the
// year and the seed), and a new week, or the same week number a year later, starts again at 0.
// It lives in a small text file beside the save, not in it, so the save format stays as it is.
// The file is read on every query (it is a few dozen bytes and is asked for when the panel opens
// and when a weekly run ends), so nothing is cached that a data reset or a clock change could leave stale.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace game {

struct WeeklyBest {
    int year = 0;
    int seed = -1;
    int best = 0;  // whole metres
    bool operator==(const WeeklyBest&) const = default;
};

class WeeklyRecord {
public:
    static constexpr const char* k_FileName = "weekly_run.txt";
    // A damaged file is moved to "<file>.bad" (the last few kept) so it is reported once.
    static constexpr const char* k_DamagedSuffix = ".bad";
    static constexpr int k_DamagedFilesKept = 3;
    static constexpr std::uintmax_t k_MaxFileBytes = 4096;

    // The week's seed, as a seeded run computes it: the local day of the year (1..366) over 7.
    static int Seed();
    static int SeedOf(const platform::LocalDateTime& local);
    // Days until the seed changes, today included (1..7). The last seed of a year lasts only to
    // 31 December, since 1 January starts seed 0 again.
    static int DaysLeft();
    static int DaysLeftOf(const platform::LocalDateTime& local);

    // This week's best in whole metres; 0 when the week has no run yet, or the file is unusable
    // (with one warning: the damaged file is kept aside).
    static int Best();
    // Keeps the larger of the week's best and `distance` (metres, rounded down), written at once.
    // True for a new best that was saved; a failed write is an error in the log and gives false.
    static bool Offer(float distance);

    static std::filesystem::path FilePath();
    // "name=value" lines (year, seed, best); '#' starts a comment, unknown names are passed over.
    // False unless all three are there as whole numbers in range.
    static std::string ToText(const WeeklyBest& record);
    static bool FromText(std::string_view text, WeeklyBest& into);

private:
    static WeeklyBest ThisWeek();
    static WeeklyBest Read();
    static int BestOf(const WeeklyBest& week);
};

}  // namespace game
