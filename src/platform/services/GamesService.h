#pragma once
// The local games service: achievements and leaderboards kept in "games_service.json" in the data
// folder (and in memory), standing in for a store's service on builds that have none. Like a
// store's service it answers nothing back to the game: a failed write is logged and play goes on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct GamesServiceCall {
    enum class Kind { Unlock, SubmitScore };
    Kind kind;
    std::string id;  // achievement or leaderboard identifier
    std::int64_t score = 0;
};

class GamesService {
public:
    static constexpr const char* k_FileName = "games_service.json";

    static bool IsUnlocked(std::string_view achievementId);
    static void Unlock(std::string_view achievementId);
    static void SubmitScore(std::string_view leaderboardId, std::int64_t score);

    // The best score ever submitted to a leaderboard, if any.
    static std::optional<std::int64_t> BestScore(std::string_view leaderboardId);
    static std::vector<std::string> UnlockedAchievements();

    // Every unlock and submission asked of the service since start-up (or the last ClearMemory),
    // in order, including unlocks of achievements that were already unlocked.
    static const std::vector<GamesServiceCall>& calls();
    // Forgets the in-memory copy; the next call reads the file of the current data folder again.
    static void ClearMemory();
};

}  // namespace platform
