/*
 * Keeps the two comfort flags in memory, backed by a small name=value text file. The first use of
 * Current loads the file, and the setters change a flag and write the whole file back. A
 * generation number moves on when values may have changed, so a holder of old values can compare
 * numbers to notice.
 */
#include "services/ComfortSettings.h"

#include <cstdint>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"

namespace game {
namespace {
using platform::Log;

struct State {
    ComfortValues values;
    bool loaded = false;
};
State& S() {
    static State s;
    return s;
}
// Outside the state so a test reset moves it on instead of back to a number that an obstacle
// still alive may have seen already.
std::uint64_t s_Generation = 1;

// Removing the carriage return lets files with Windows line endings parse. Text that is all blanks
// gives an empty view.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Matching is exact, so "True" is refused. On refusal the output is left untouched.
bool ParseBool(std::string_view v, bool& out) {
    if (v == "true" || v == "1") return out = true, true;
    if (v == "false" || v == "0") return out = false, true;
    return false;
}
}  // namespace

std::filesystem::path ComfortSettings::FilePath() { return platform::Files::DataDir() / k_FileName; }

std::string ComfortSettings::ToText(const ComfortValues& values) {
    std::string text = "# Crumblewick comfort settings\n";
    text.append("reduceMotion=").append(values.reduceMotion ? "true" : "false").append("\n");
    text.append("highContrast=").append(values.highContrast ? "true" : "false").append("\n");
    return text;
}

// Returns the number of bad lines: those without an equals sign and known names with an unreadable
// value. Unknown names are passed over uncounted. When a name repeats, the last readable value
// wins.
int ComfortSettings::FromText(std::string_view text, ComfortValues& into) {
    int bad = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The last line may lack a newline; emptying the view then ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            ++bad;
            continue;
        }
        const std::string_view name = Trim(line.substr(0, eq));
        bool* field = name == "reduceMotion" ? &into.reduceMotion : name == "highContrast" ? &into.highContrast : nullptr;
        if (!field) continue;
        bool value = false;
        if (ParseBool(Trim(line.substr(eq + 1)), value))
            *field = value;
        else
            ++bad;
    }
    return bad;
}

bool ComfortSettings::Load() {
    State& s = S();
    // Set before the read, so a missing or unreadable file counts as loaded and Current does not
    // try the disk again on each call.
    s.loaded = true;
    s.values = {};
    // Moves on at every load, even if the values come out the same.
    ++s_Generation;
    const std::filesystem::path path = FilePath();
    if (!platform::Files::Exists(path)) return true;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::Files::ReadAll(path, bytes, &error, k_MaxFileBytes)) {
        Log::Warning(Log::Format("Can't read the comfort settings {0} ({1}); using the defaults.", path.string(), error));
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const int bad = FromText(text, s.values); bad > 0)
        Log::Warning(Log::Format("The comfort settings {0} have {1} unreadable line(s); those keep their defaults.",
                                 path.string(), bad));
    return true;
}

bool ComfortSettings::Save() {
    std::string error;
    // Going through Current loads the file first if needed, so saving does not overwrite stored
    // flags with unread defaults.
    if (platform::Files::WriteAtomic(FilePath(), ToText(Current()), &error)) return true;
    Log::Error(Log::Format("Can't save the comfort settings: {0}", error));
    return false;
}

const ComfortValues& ComfortSettings::Current() {
    if (!S().loaded) Load();
    return S().values;
}

std::uint64_t ComfortSettings::generation() {
    // Forces the first load, so its step is already included in the number returned.
    Current();
    return s_Generation;
}

bool ComfortSettings::SetReduceMotion(bool on) {
    Current();
    // Compared before the assignment, so setting the same value leaves the generation alone though
    // the file is still written. If the save fails, the new value stays in force in memory.
    if (S().values.reduceMotion != on) ++s_Generation;
    S().values.reduceMotion = on;
    return Save();
}

bool ComfortSettings::SetHighContrast(bool on) {
    Current();
    if (S().values.highContrast != on) ++s_Generation;
    S().values.highContrast = on;
    return Save();
}

void ComfortSettings::ResetForTests() {
    // Clears the loaded flag too, so the next Current reads the file again.
    S() = {};
    ++s_Generation;
}

}  // namespace game
