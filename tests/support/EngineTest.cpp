#include "support/EngineTest.h"

#include <random>
#include <string>
#include <system_error>

#include "character/CharacterDatabase.h"
#include "flow/QuickRun.h"
#include "character/ThemeDatabase.h"
#include "flow/GameTypes.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/Time.h"
#include "platform/assets/ContentPacks.h"
#include "platform/assets/SceneManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/content/Content.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Shader.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/GamesService.h"
#include "platform/services/ShareSheet.h"
#include "powerups/ConsumableDatabase.h"
#include "profile/PlayerData.h"
#include "services/ComfortSettings.h"
#include "services/MusicPlayer.h"
#include "track/Coin.h"
#include "track/Pooler.h"
#include "track/TrackManager.h"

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

namespace {
void UseFolders(const ScopedTempDir& dir) {
    platform::Files::SetDataDir(dir.path() / "data");
    platform::Files::SetCacheDir(dir.path() / "cache");
}
}  // namespace

void ResetEngineState() {
    platform::Time::Reset();
    // A test that pinned the calendar must not date the next one.
    platform::Clock::Pin(std::nullopt);
    platform::Routines::Clear();
    platform::Input::Reset();
    platform::Input::SetScreenSize(1080, 1920);
    platform::AdNetwork::Reset();
    platform::Shader::ResetGlobals();
    platform::RenderBackend::SetActive(nullptr);
    platform::SceneManager::ResetQuitForTests();
    platform::Physics::gravity = {0, -9.81f, 0};
    platform::Physics::queriesHitTriggers = true;
    // Re-reading the asset lists is not free: only when a test moved the content folder.
    if (platform::Content::Root() != std::filesystem::path(CW_SOURCE_CONTENT_DIR))
        platform::Content::SetRoot(CW_SOURCE_CONTENT_DIR);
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
    platform::ScreenCapture::SetCaptureHook({});
    platform::ContentPacks::Reset();
    platform::ContentPacks::SetTimeoutSeconds(30);
    // A test that made the disk "full" must not fail the next one's saves.
    platform::Files::FailWritesForTests(0, 0);
    // Game code under engine-only fixtures (the world curver) reads the comfort switches too.
    game::ComfortSettings::ResetForTests();
}

void ResetGameState() {
    // The command line's seed is for the process it was given to.
    game::QuickRun::SetCommandLineSeed(std::nullopt);
    // The profile first: its reset may still refer to the catalogues.
    game::PlayerData::ResetInstanceForTests();
    game::CharacterDatabase::ResetForTests();
    game::ThemeDatabase::ResetForTests();
    game::ConsumableDatabase::ResetForTests();
    game::Coin::coinPool.reset();
    game::TrackManager::level = 0;
    game::MusicPlayer::ResetInstanceForTests();
    ResetEngineState();
    // The mission kinds, catalogue loads and reporter the profile calls back into.
    game::InstallProfileHooks();
}

void EngineTest::SetUp() {
    ResetEngineState();
    UseFolders(m_Folders);
}
void EngineTest::TearDown() {
    ResetEngineState();
    platform::Log::SetConsoleEnabled(true);
}

void GameTest::SetUp() {
    ResetGameState();
    UseFolders(m_Folders);
}
void GameTest::TearDown() {
    ResetGameState();
    platform::Log::SetConsoleEnabled(true);
}

void GameSceneTest::SetUp() {
    GameTest::SetUp();
    game::RegisterGameTypes();
    scene = std::make_unique<platform::Scene>();
}
void GameSceneTest::TearDown() {
    GameTest::TearDown();
    scene.reset();
}

}  // namespace cwtest
