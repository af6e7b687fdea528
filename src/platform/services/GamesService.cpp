/*
 * Keeps achievements and leaderboards in memory and mirrors them to a JSON file in the data
 * folder. Public calls reach the data through Loaded, which reads the file on first use and again
 * when the folder changes; Unlock and SubmitScore then change the copy and write the whole file
 * back through Store. The call log is separate: it isn't saved, and it survives a change of
 * folder.
 */
#include "platform/services/GamesService.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {
namespace {
namespace fs = std::filesystem;

// Zero submissions means the board has no score yet, which tells an empty board from one whose
// best is really 0.
struct Board {
    std::int64_t best = 0;
    std::int64_t last = 0;
    std::int64_t submissions = 0;
};

struct ServiceState {
    std::optional<fs::path> loadedFrom;  // the file the memory copy belongs to
    // The transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, std::int64_t, std::less<>> unlocked;  // id -> unlock time (UTC ticks)
    std::map<std::string, Board, std::less<>> boards;
    std::vector<GamesServiceCall> calls;
};

ServiceState& S() {
    static ServiceState state;
    return state;
}

fs::path FilePath() { return Files::DataDir() / GamesService::k_FileName; }

// A damaged file must not cost the player the achievements they earn from now on, so it is set
// aside for inspection and the service starts empty.
void SetAside(const fs::path& path, std::string_view reason) {
    // Appending to the path keeps the full name, giving games_service.json.bad. The error_code
    // form of rename reports failure without throwing.
    fs::path bad = path;
    bad += ".bad";
    std::error_code ec;
    fs::rename(path, bad, ec);
    Log::Warning(Log::Format("The games service file {0} can't be read ({1}); kept as {2}, starting empty.",
                             path.string(), reason, bad.string()));
}

// Missing sections are accepted and leave their map empty; a section of the wrong type makes the
// whole file unusable. On false, s may already be partly filled, so the caller must clear it.
bool ParseInto(const nlohmann::json& doc, ServiceState& s) {
    if (!doc.is_object()) return false;
    if (auto it = doc.find("achievements"); it != doc.end()) {
        if (!it->is_object()) return false;
        for (const auto& [id, entry] : it->items()) {
            // An entry without a readable time still counts as unlocked, with time 0, so the
            // player keeps the achievement.
            std::int64_t when = 0;
            if (entry.is_object()) {
                auto at = entry.find("unlockedAt");
                if (at != entry.end() && at->is_number_integer()) when = at->get<std::int64_t>();
            }
            s.unlocked[id] = when;
        }
    }
    if (auto it = doc.find("leaderboards"); it != doc.end()) {
        if (!it->is_object()) return false;
        for (const auto& item : it->items()) {
            const nlohmann::json& entry = item.value();
            if (!entry.is_object()) return false;
            Board board;
            // A missing or non-integer field keeps its default of 0. A board stored with a best of
            // 50 but no submission count is therefore treated as having no score.
            auto read = [&entry](const char* key, std::int64_t& out) {
                auto f = entry.find(key);
                if (f != entry.end() && f->is_number_integer()) out = f->get<std::int64_t>();
            };
            read("best", board.best);
            read("last", board.last);
            read("submissions", board.submissions);
            s.boards[item.key()] = board;
        }
    }
    return true;
}

// Returns the copy that belongs to the current data folder, reading the file if the path has
// changed since the last load.
ServiceState& Loaded() {
    auto& s = S();
    const fs::path path = FilePath();
    if (s.loadedFrom && *s.loadedFrom == path) return s;
    // Set before reading, so a missing or damaged file is dealt with once and not on each later
    // call.
    s.loadedFrom = path;
    s.unlocked.clear();
    s.boards.clear();
    if (!Files::Exists(path)) return s;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!Files::ReadAll(path, bytes, &error, 4u * 1024u * 1024u)) {
        SetAside(path, error);
        return s;
    }
    // With exceptions off, a syntax error gives a discarded value, which is tested below together
    // with the shape.
    const auto doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !ParseInto(doc, s)) {
        // Drops whatever was taken in before the bad part was met.
        s.unlocked.clear();
        s.boards.clear();
        SetAside(path, "not a games service file");
    }
    return s;
}

// Writes everything, not just the change. The state must come from Loaded in the same call, so
// that the data and FilePath refer to the same folder.
void Store(const ServiceState& s) {
    nlohmann::json doc = nlohmann::json::object();
    auto& achievements = doc["achievements"] = nlohmann::json::object();
    for (const auto& [id, when] : s.unlocked) achievements[id] = {{"unlockedAt", when}};
    auto& boards = doc["leaderboards"] = nlohmann::json::object();
    for (const auto& [id, b] : s.boards)
        boards[id] = {{"best", b.best}, {"last", b.last}, {"submissions", b.submissions}};
    std::string error;
    // Replacing invalid UTF-8 keeps a strange identifier from making the whole file unwritable.
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // After a failed write the change stays in memory, and the next Store tries to write it again.
    if (!Files::WriteAtomic(FilePath(), std::string_view(text), &error))
        Log::Error(Log::Format("Can't write the games service file {0}: {1}", FilePath().string(), error));
}
}  // namespace

bool GamesService::IsUnlocked(std::string_view achievementId) {
    const auto& s = Loaded();
    return s.unlocked.find(achievementId) != s.unlocked.end();
}

void GamesService::Unlock(std::string_view achievementId) {
    auto& s = Loaded();
    s.calls.push_back({GamesServiceCall::Kind::Unlock, std::string(achievementId), 0});
    // A repeated unlock is logged as a call but keeps its first time and causes no write.
    if (s.unlocked.find(achievementId) != s.unlocked.end()) return;
    s.unlocked.emplace(std::string(achievementId), Clock::UtcNowTicks());
    Log::Info(Log::Format("Achievement unlocked: {0}", achievementId));
    Store(s);
}

void GamesService::SubmitScore(std::string_view leaderboardId, std::int64_t score) {
    auto& s = Loaded();
    s.calls.push_back({GamesServiceCall::Kind::SubmitScore, std::string(leaderboardId), score});
    auto it = s.boards.find(leaderboardId);
    if (it == s.boards.end()) {
        it = s.boards.emplace(std::string(leaderboardId), Board{score, score, 0}).first;
    }
    Board& board = it->second;
    // The first submission always sets the best, even a negative one. Scores of -5 and then -9
    // leave best -5, last -9 and two submissions.
    if (board.submissions == 0 || score > board.best) board.best = score;
    board.last = score;
    ++board.submissions;
    Store(s);
}

std::optional<std::int64_t> GamesService::BestScore(std::string_view leaderboardId) {
    const auto& s = Loaded();
    auto it = s.boards.find(leaderboardId);
    if (it == s.boards.end() || it->second.submissions == 0) return std::nullopt;
    return it->second.best;
}

// The ids come out in the map's sorted order, not in order of unlocking.
std::vector<std::string> GamesService::UnlockedAchievements() {
    std::vector<std::string> out;
    for (const auto& [id, when] : Loaded().unlocked) out.push_back(id);
    return out;
}

// Goes straight to the state, so reading the log doesn't load the file.
const std::vector<GamesServiceCall>& GamesService::calls() { return S().calls; }

// The file on disk is untouched. Resetting loadedFrom is what makes the next access read it again.
void GamesService::ClearMemory() {
    auto& s = S();
    s.loadedFrom.reset();
    s.unlocked.clear();
    s.boards.clear();
    s.calls.clear();
}

}  // namespace platform
