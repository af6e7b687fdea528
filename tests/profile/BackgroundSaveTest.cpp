// Saves handed to the writer thread: whatever the game does next (reads the file back, reloads,
// drops the profile, switches back to writing at once), the newest state is the one on disk and
// nothing handed over is lost.
#include <gtest/gtest.h>

#include "profile/ProfileTestSupport.h"

using game::PlayerData;
namespace fs = std::filesystem;

namespace {

class BackgroundSave : public cwtest::ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_TRUE(PlayerData::Create());
    }

    // A burst of saves faster than the disk: most are superseded before the writer gets to them.
    void SaveBurst(int firstCoins, int count) {
        for (int i = 0; i < count; ++i) {
            Profile().coins = firstCoins + i;
            Profile().Save();
        }
    }

    std::int32_t CoinsOnDisk() {
        PlayerData onDisk;
        EXPECT_TRUE(PlayerData::ReadFromBytes(cwtest::ReadFile(SavePath()), onDisk).ok());
        return onDisk.coins;
    }

    std::size_t Temporaries() const {
        std::size_t n = 0;
        for (const auto& entry : fs::directory_iterator(dir.path))
            if (entry.path().filename().string().find(".tmp") != std::string::npos) ++n;
        return n;
    }

    cwtest::SavesInBackground writer;
};

TEST_F(BackgroundSave, TheNewestStateReachesTheDiskWhoeverComesNext) {
    SaveBurst(100, 50);
    EXPECT_TRUE(Profile().Flush());
    EXPECT_EQ(cwtest::ReadFile(SavePath()), Profile().ToSaveBytes());

    // Read() waits for the write still in hand rather than reading the state before it.
    SaveBurst(200, 50);
    Profile().coins = 0;  // memory only
    ASSERT_TRUE(Profile().Read());
    EXPECT_EQ(Profile().coins, 249);

    // A reload of the same profile does too.
    SaveBurst(300, 50);
    ASSERT_TRUE(PlayerData::Create());
    EXPECT_EQ(Profile().coins, 349);

    // Writing at once again lands after what the writer still holds, never under it.
    SaveBurst(400, 50);
    PlayerData::SetSaveInBackground(false);
    Profile().coins = 7;
    EXPECT_TRUE(Profile().Save());
    EXPECT_EQ(CoinsOnDisk(), 7);
    PlayerData::SetSaveInBackground(true);

    // Dropping the profile writes what is still waiting.
    SaveBurst(500, 50);
    PlayerData::ResetInstanceForTests();
    EXPECT_EQ(CoinsOnDisk(), 549);
    EXPECT_EQ(Temporaries(), 0u);
}

TEST_F(BackgroundSave, FlushTellsWhetherTheLatestSaveIsOnDisk) {
    // A save that can't go anywhere is refused at once and nothing written before it counts.
    SaveBurst(10, 5);
    Profile().saveFile.clear();
    platform::LogCapture log;
    EXPECT_FALSE(Profile().Save());
    EXPECT_FALSE(Profile().Flush());
    EXPECT_EQ(log.CountContaining("it has no save file"), 1u);
    EXPECT_EQ(CoinsOnDisk(), 14);

    Profile().saveFile = SavePath().string();
    Profile().coins = 15;
    Profile().Save();
    EXPECT_TRUE(Profile().Flush());
    EXPECT_EQ(CoinsOnDisk(), 15);
}

}  // namespace
