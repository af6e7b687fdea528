/*
 * Keeps one record, the best distance with its year and seed, in a small text file. A query takes
 * the current week from the clock, reads and checks the file, and counts the stored best only if
 * year and seed both match. Offer makes the same comparison before it replaces the file. A file
 * that can't be read or parsed is set aside and treated as no record.
 */
#include "meta/WeeklyRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"
#include "track/Modifier.h"

namespace game {
namespace {
using platform::Log;

// The highest seed a year can reach: day 366 of a leap year.
constexpr int kLastSeed = 366 / SeededRun::k_DaysInAWeek;

// Century years are leap only when divisible by 400: 2000 is, 1900 isn't.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Stripping '\r' lets files with Windows line endings parse. The result is a view into the same
// characters, so it lives no longer than they do.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The whole text must be one number: "12m" fails because parsing stops before the end, though out
// already holds 12. Overflow and a leading '+' fail too.
bool ParseInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// The unreadable file goes aside, so the warning is given once and the next best starts clean.
void SetAside(const std::filesystem::path& path, std::string_view why) {
    std::filesystem::path keptAs;
    std::string error;
    if (platform::Files::KeepAside(path, WeeklyRecord::k_DamagedSuffix, WeeklyRecord::k_DamagedFilesKept, keptAs,
                                   &error)) {
        Log::Warning(Log::Format("The weekly run record {0} is unusable ({1}); it was kept as {2} and this week's "
                                 "best starts at 0.",
                                 path.string(), why, keptAs.string()));
        return;
    }
    Log::Warning(Log::Format("The weekly run record {0} is unusable ({1}) and can't be kept aside ({2}); this "
                             "week's best starts at 0.",
                             path.string(), why, error));
}
}  // namespace

// Integer division makes the first week short: days 1 to 6 give seed 0, day 7 gives seed 1.
int WeeklyRecord::SeedOf(const platform::LocalDateTime& local) { return local.dayOfYear / SeededRun::k_DaysInAWeek; }

// Day 10 has seed 1, the next seed starts on day 14, so 4 days are left. On day 364 of a common
// year the next seed day would be 371, but new year comes at 366, which leaves 2.
int WeeklyRecord::DaysLeftOf(const platform::LocalDateTime& local) {
    const int nextSeedDay = (SeedOf(local) + 1) * SeededRun::k_DaysInAWeek;
    const int newYearDay = (IsLeap(local.year) ? 366 : 365) + 1;
    return std::min(nextSeedDay, newYearDay) - local.dayOfYear;
}

int WeeklyRecord::Seed() { return SeedOf(platform::Clock::Now()); }
int WeeklyRecord::DaysLeft() { return DaysLeftOf(platform::Clock::Now()); }

std::filesystem::path WeeklyRecord::FilePath() { return platform::Files::DataDir() / k_FileName; }

std::string WeeklyRecord::ToText(const WeeklyBest& record) {
    std::string text = "# Crumblewick: the best distance on this week's seeded track\n";
    text.append("year=").append(std::to_string(record.year)).append("\n");
    text.append("seed=").append(std::to_string(record.seed)).append("\n");
    text.append("best=").append(std::to_string(record.best)).append("\n");
    return text;
}

// Values are gathered in a local record, so into is untouched on failure. If a name is repeated,
// the last value wins.
bool WeeklyRecord::FromText(std::string_view text, WeeklyBest& into) {
    WeeklyBest read;
    bool hasYear = false, hasSeed = false, hasBest = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) return false;
        const std::string_view name = Trim(line.substr(0, eq));
        bool* seen = name == "year" ? &hasYear : name == "seed" ? &hasSeed : name == "best" ? &hasBest : nullptr;
        int* field = name == "year" ? &read.year : name == "seed" ? &read.seed : name == "best" ? &read.best : nullptr;
        // Skipped before its value is parsed, so an unknown name may carry text that isn't a
        // number.
        if (!field) continue;
        if (!ParseInt(Trim(line.substr(eq + 1)), *field)) return false;
        *seen = true;
    }
    if (!hasYear || !hasSeed || !hasBest) return false;
    if (read.year < 1 || read.seed < 0 || read.seed > kLastSeed || read.best < 0) return false;
    into = read;
    return true;
}

// Year and seed come from one clock reading, so midnight at new year can't pair the old year with
// the new seed.
WeeklyBest WeeklyRecord::ThisWeek() {
    const platform::LocalDateTime now = platform::Clock::Now();
    return {now.year, SeedOf(now), 0};
}

// The default record returned on failure has seed -1, which no real week has, so BestOf turns it
// into 0.
WeeklyBest WeeklyRecord::Read() {
    const std::filesystem::path path = FilePath();
    if (!platform::Files::Exists(path)) return {};  // no weekly run yet: nothing to warn about
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::Files::ReadAll(path, bytes, &error, k_MaxFileBytes)) {
        SetAside(path, error);
        return {};
    }
    WeeklyBest record;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!FromText(text, record)) {
        SetAside(path, "not a weekly run record");
        return {};
    }
    return record;
}

int WeeklyRecord::BestOf(const WeeklyBest& week) {
    const WeeklyBest stored = Read();
    return stored.year == week.year && stored.seed == week.seed ? stored.best : 0;
}

int WeeklyRecord::Best() { return BestOf(ThisWeek()); }

bool WeeklyRecord::Offer(float distance) {
    // A NaN or a negative distance is no run to keep.
    if (!(distance >= 1)) return false;
    // Capped before the cast, since converting a float beyond int's range is undefined. The cap
    // also catches infinity.
    constexpr float kMaxMetres = static_cast<float>(std::numeric_limits<int>::max() / 2);
    const int metres = static_cast<int>(std::floor(std::min(distance, kMaxMetres)));
    WeeklyBest week = ThisWeek();
    // An equal distance isn't a new best and writes nothing. The same week value is compared and
    // saved, even if the date changes in between.
    if (metres <= BestOf(week)) return false;
    week.best = metres;
    std::string error;
    if (platform::Files::WriteAtomic(FilePath(), ToText(week), &error)) return true;
    Log::Error(Log::Format("Can't save the weekly run's best of {0} m: {1}", metres, error));
    return false;
}

}  // namespace game
