#pragma once
// One place that knows every piece of process-wide state a test can leave behind: the clock of
// frames, the routine scheduler, the outside services' memories, the shared random generator, the
// audio pause and the game's singletons. Fixtures derive from EngineTest (engine only) or GameTest
// (engine and game) instead of listing resets by hand, so a new singleton is reset everywhere by
// adding one line here.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/Scene.h"

namespace cwtest {

// A fresh, empty folder under the system's temporary folder, removed with everything in it at the end.
class ScopedTempDir {
public:
    explicit ScopedTempDir(const char* prefix = "cw_test");
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::filesystem::path& path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// Engine state only: time, routines, input, analytics (memory only, no file), games service, share
// sheet, URL opener (test mode), advert networks, shader globals, the active render backend, the
// content folder (the game's own), the scene manager's quit flag, shared random generator (fixed
// seed), audio pause, quiet console.
void ResetEngineState();
// The engine's state and the game's singletons: profile, character, theme and power-up catalogues,
// the sprinkle pool and the run controller's zone-change count; then the profile's hooks.
void ResetGameState();

// Both fixtures also point the data and cache folders at a fresh temporary folder of their own, so
// no test can read or write a player's real profile.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ScopedTempDir m_Folders{"cw_engine"};
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ScopedTempDir m_Folders{"cw_game"};
};

// A GameTest with the game's content types registered and an empty scene to load into; the
// scene goes after the game's state has let go of it.
class GameSceneTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<platform::Scene> scene;
};

}  // namespace cwtest
