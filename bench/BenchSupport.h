#pragma once
// What the game-level benchmarks share: a data folder of their own, and the application's
// process-wide state (catalogues, profile, sprinkle pool, time, routines) reset so that each case
// starts from nothing, as a fresh start of the game does.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "character/CharacterDatabase.h"
#include "character/ThemeDatabase.h"
#include "flow/GameTypes.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Time.h"
#include "platform/assets/SceneManager.h"
#include "platform/content/Content.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "powerups/ConsumableDatabase.h"
#include "profile/PlayerData.h"
#include "track/Coin.h"
#include "track/TrackManager.h"

namespace benchsupport {

class TempData {
public:
    TempData() {
        path = std::filesystem::temp_directory_path() / ("cw_bench_" + std::to_string(std::rand()));
        std::filesystem::create_directories(path);
    }
    ~TempData() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempData(const TempData&) = delete;
    TempData& operator=(const TempData&) = delete;
    std::filesystem::path path;
};

// The catalogues, the profile and the sprinkle pool are the application's own and would outlive a
// scene: each case starts from none of them, on a data folder of its own. With `registerTypes`
// the game's content types and profile hooks are installed too.
inline void ResetApplication(const TempData& data, bool registerTypes = true) {
    game::PlayerData::ResetInstanceForTests();
    game::CharacterDatabase::ResetForTests();
    game::ThemeDatabase::ResetForTests();
    game::ConsumableDatabase::ResetForTests();
    game::Coin::coinPool.reset();
    game::TrackManager::level = 0;
    platform::Log::SetConsoleEnabled(false);
    platform::Time::Reset();
    platform::Routines::Clear();
    platform::Input::Reset();
    platform::SceneManager::ResetQuitForTests();
    platform::Analytics::ClearMemory();
    platform::Application::SetTestMode(true);
    std::string error;
    platform::Files::SetDataDir(data.path.string(), &error);
    platform::Files::SetCacheDir((data.path / "cache").string(), &error);
    platform::Content::SetRoot(CW_SOURCE_CONTENT_DIR);
    if (!registerTypes) return;
    game::RegisterGameTypes();
    game::InstallProfileHooks();
}

}  // namespace benchsupport
