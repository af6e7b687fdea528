#include "support/EngineTest.h"

#include <random>
#include <string>
#include <system_error>

#include "character/CharacterDatabase.h"
#include "character/ThemeDatabase.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/Time.h"
#include "platform/audio/AudioListener.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/GamesService.h"
#include "platform/services/ShareSheet.h"
#include "powerups/ConsumableDatabase.h"
#include "profile/PlayerData.h"

namespace cwtest {

ScopedTempDir::ScopedTempDir(const char* prefix) {
    std::random_device rd;
    m_Path = std::filesystem::temp_directory_path() /
             (std::string(prefix) + "_" + std::to_string(rd()) + "_" + std::to_string(rd()));
    std::filesystem::create_directories(m_Path);
}

ScopedTempDir::~ScopedTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

void ResetEngineState() {
    platform::Time::Reset();
    platform::Routines::Clear();
    platform::AudioListener::pause = false;
    platform::Analytics::SetFileOutput(false);
    platform::Analytics::ClearMemory();
    platform::GamesService::ClearMemory();
    platform::ShareSheet::ClearMemory();
    // Tests never hand a link to the desktop's opener.
    platform::Application::SetTestMode(true);
    platform::Application::ClearMemory();
    platform::Random::Shared().Seed(20240601);
    platform::Log::SetConsoleEnabled(false);
}

void ResetGameState() {
    // The profile first: its reset may still refer to the catalogues.
    game::PlayerData::ResetInstanceForTests();
    game::CharacterDatabase::ResetForTests();
    game::ThemeDatabase::ResetForTests();
    game::ConsumableDatabase::ResetForTests();
    ResetEngineState();
}

void EngineTest::SetUp() { ResetEngineState(); }
void EngineTest::TearDown() {
    ResetEngineState();
    platform::Log::SetConsoleEnabled(true);
}

void GameTest::SetUp() { ResetGameState(); }
void GameTest::TearDown() {
    ResetGameState();
    platform::Log::SetConsoleEnabled(true);
}

}  // namespace cwtest
