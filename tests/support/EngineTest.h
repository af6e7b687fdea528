#pragma once
// One place that knows every piece of process-wide state a test can leave behind: the clock of
// frames, the routine scheduler, the outside services' memories, the shared random generator, the
// audio pause and the game's singletons. Fixtures derive from EngineTest (engine only) or GameTest
// (engine and game) instead of listing resets by hand, so a new singleton is reset everywhere by
// adding one line here.
#include <gtest/gtest.h>

#include <filesystem>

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

// Engine state only: time, routines, analytics (memory only, no file), games service, share sheet,
// URL opener (test mode), shared random generator (fixed seed), audio pause, quiet console.
void ResetEngineState();
// The engine's state and the game's singletons: profile, character, theme and power-up catalogues.
void ResetGameState();

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace cwtest
