// Saves that can't be written (a full disk, a read-only folder, a folder that is a file) and a
// second copy of the game on the same data folder: the old file stays whole, the failure is said
// once, and the next save that can work does.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <thread>
#include <tuple>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileLock.h"
#include "platform/Sha256.h"
#include "profile/ProfileTestSupport.h"

using game::PlayerData;
using platform::LogCapture;
using platform::LogLevel;
namespace fs = std::filesystem;

namespace {

// Shared ground for the tests here. Each one breaks something outside the profile (writes, folder
// rights, the folder itself, the lock), checks what Save and Create return and log, then often
// takes the obstacle away and checks that the same live profile can be written.
class SaveFailure : public cwtest::ProfileFixture {
protected:
    // Undoes both kinds of fault before the base tear-down, whether or not the test mended them. A
    // failed ASSERT or a skip leaves the test body early, and an armed write fault would then
    // carry over into the next test of the process.
    void TearDown() override {
        platform::Files::FailWritesForTests(0, 0);
        std::error_code ec;
        // The error_code overload keeps a failure here from throwing, so the base tear-down still
        // runs.
        fs::permissions(dir.path, fs::perms::owner_all, fs::perm_options::add, ec);
        ProfileFixture::TearDown();
    }

    // Counts names that contain ".tmp" anywhere, so both "x.tmp" and "x.tmp.123.1" match. Only the
    // top level of the folder is looked at.
    std::size_t Temporaries() const {
        std::size_t n = 0;
        for (const auto& entry : fs::directory_iterator(dir.path))
            if (entry.path().filename().string().find(".tmp") != std::string::npos) ++n;
        return n;
    }
};

// The members are plain function pointers, so a case can only use lambdas without captures.
// Anything a fault needs comes through its arguments or global state.
struct FaultCase {
    const char* name;
    // Makes saving fail; false when it can't here (the reason is in `why`).
    bool (*breakIt)(const fs::path& dir, std::string& why);
    void (*mendIt)(const fs::path& dir);
};

const FaultCase k_Faults[] = {
    {"DiskFull",
     [](const fs::path&, std::string&) {
         platform::Files::FailWritesForTests(ENOSPC, 1000);
         return true;
     },
     [](const fs::path&) { platform::Files::FailWritesForTests(0, 0); }},
    {"ReadOnlyFolder",
     [](const fs::path& dir, std::string& why) {
         // Without an option, permissions() replaces the whole mode, which takes the write bit
         // from everyone. Mending only adds the owner's bits back.
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         // Root writes through file modes, so the folder would not stop anything.
         if (::access(dir.c_str(), W_OK) != 0) return true;
         why = "running with rights that write through a read-only folder (root?): the disk-full case covers it";
         return false;
     },
     [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add); }},
};

// Each fault with saves written before Save() returns, and with saves handed to the writer thread,
// whose Save() can only know of failures already written and leaves the answer to Flush().
class SaveFault : public SaveFailure, public ::testing::WithParamInterface<std::tuple<FaultCase, bool>> {
protected:
    const FaultCase& fault() const { return std::get<0>(GetParam()); }
    bool background() const { return std::get<1>(GetParam()); }
};

TEST_P(SaveFault, OldFileStaysWholeFailureIsSaidOnceAndTheNextSaveWorks) {
    std::optional<cwtest::SavesInBackground> writer;
    if (background()) writer.emplace();
    ASSERT_TRUE(PlayerData::Create());
    Profile().coins = 40;
    Profile().Save();
    ASSERT_TRUE(Profile().Flush());
    const std::vector<std::uint8_t> before = cwtest::ReadFile(SavePath());

    std::string why;
    if (!fault().breakIt(dir.path, why)) GTEST_SKIP() << why;
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        Profile().coins += 10;
        const bool handedOver = Profile().Save();
        // Only the first failing write is still unknown when its save returns.
        if (!background() || i > 0) {
            EXPECT_FALSE(handedOver) << i;
        }
        EXPECT_FALSE(Profile().Flush()) << i;
    }
    EXPECT_EQ(log.CountContaining("Can't save the profile to " + SavePath().string()), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(cwtest::ReadFile(SavePath()), before);
    EXPECT_EQ(Temporaries(), 0u);

    fault().mendIt(dir.path);
    Profile().coins += 10;
    const bool handedOver = Profile().Save();
    if (!background()) {
        EXPECT_TRUE(handedOver);
    }
    EXPECT_TRUE(Profile().Flush());
    EXPECT_EQ(log.CountContaining("works again"), 1u);
    EXPECT_TRUE(Profile().Save());
    EXPECT_TRUE(Profile().Flush());
    EXPECT_EQ(log.CountContaining("works again"), 1u);
    PlayerData::ResetInstanceForTests();
    ASSERT_TRUE(PlayerData::Create());
    EXPECT_EQ(Profile().coins, 80);
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFault, ::testing::Combine(::testing::ValuesIn(k_Faults), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "InTheBackground" : "");
                         });

TEST_F(SaveFailure, DataFolderThatIsAFileIsSaidOnceAndSavingResumesWhenItGoes) {
    const fs::path blocked = dir.path / "data";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // folder is used.
    std::ofstream(blocked) << "not a folder";
    platform::Files::SetDataDir(blocked);
    LogCapture log;
    // A first start writes a new profile, and that write fails here. The profile object exists all
    // the same, and the two later saves add no second message to the one logged now.
    EXPECT_FALSE(PlayerData::Create());
    Profile().coins = 5;
    EXPECT_FALSE(Profile().Save());
    EXPECT_FALSE(Profile().Save());
    EXPECT_EQ(log.CountContaining("Can't save the profile"), 1u);
    // The file in the way is not the game's to remove.
    std::ifstream in(blocked);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a folder");

    fs::remove(blocked);
    // Nothing in the test creates the folder once the file is gone, so Save has to make it before
    // it can write.
    EXPECT_TRUE(Profile().Save());
    EXPECT_EQ(log.CountContaining("works again"), 1u);
    EXPECT_TRUE(fs::is_regular_file(blocked / PlayerData::k_SaveFileName));
}

// --- two copies on one data folder ---------------------------------------------------------------

#ifdef CW_SAVE_STRESS_BINARY
std::vector<std::string> JournalDigests(const fs::path& journal, const char* kind) {
    // The journal is a run of word and digest pairs. A journal that doesn't exist yet gives an
    // empty list, and a last word without its digest ends the loop without being counted, so this
    // can be called while the other process is still writing.
    std::vector<std::string> digests;
    std::ifstream in(journal);
    for (std::string word, digest; in >> word >> digest;)
        if (word == kind) digests.push_back(digest);
    return digests;
}

// The first process is a real second program, because the test is about a lock that must end with
// its owner even when the owner is killed and can clean up nothing.
TEST_F(SaveFailure, SecondProcessRunsWithoutSavingAndTheLockDiesWithTheFirst) {
    const fs::path journal = dir.path / "journal.txt";
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    // If exec fails, the child has to leave through _exit. Returning would run the rest of the
    // test a second time in a copy of this process.
    if (first == 0) {
        ::setenv("CW_SAVE_JOURNAL", journal.c_str(), 1);
        ::execl(CW_SAVE_STRESS_BINARY, CW_SAVE_STRESS_BINARY, "--data-dir", dir.path.c_str(), "--kind", "mixed",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waiting for three finished saves makes sure the other process owns the profile before this
    // one asks for it. The deadline turns a program that never starts into a failed assertion
    // instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (JournalDigests(journal, "saved").size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(JournalDigests(journal, "saved").size(), 3u) << "the first process never saved";

    LogCapture log;
    PlayerData::Create();
    EXPECT_TRUE(Profile().otherInstanceHoldsProfile());
    EXPECT_EQ(log.CountContaining("Another copy of the game is using the profile"), 1u);
    // A value picked to stand out, so that it would be noticed at the end if this process had
    // written the file after all.
    Profile().coins = 999999;
    EXPECT_FALSE(Profile().Save());
    EXPECT_FALSE(PlayerData::NewSave());
    EXPECT_EQ(log.CountContaining("Another copy of the game"), 1u);

    ::kill(first, SIGKILL);
    // SIGKILL takes effect some time after kill() returns. Waiting for the process means that it
    // is gone, with its writes and its lock, before the file is read and the profile is claimed.
    int status = 0;
    ::waitpid(first, &status, 0);
    // Whatever the file holds is one of the first process's states, never this one's.
    const std::string onDisk = platform::Sha256::HexOfFile(SavePath()).value_or("");
    const auto pending = JournalDigests(journal, "pending");
    EXPECT_NE(std::find(pending.begin(), pending.end(), onDisk), pending.end());

    // The kernel dropped the killed process's lock: a new session owns the folder again.
    PlayerData::ResetInstanceForTests();
    ASSERT_TRUE(PlayerData::Create());
    EXPECT_FALSE(Profile().otherInstanceHoldsProfile());
    EXPECT_NE(Profile().coins, 999999);
    EXPECT_TRUE(Profile().Save());
}
#endif

// The first four bytes read as version -1, which counts as damage. The copy that holds the lock
// would move such a file aside, but one without the lock must not touch it, and starts with a new
// profile in memory.
TEST_F(SaveFailure, SecondCopyLeavesADamagedFileWhereItIs) {
    cwtest::WriteFile(SavePath(), {0xFF, 0xFF, 0xFF, 0xFF, 1});
    platform::FileLock other;
    // The lock's name has to be built just as here, save path plus suffix, or Create would not
    // meet it. The holder is a second lock object in the same process, so no fork is needed.
    ASSERT_EQ(other.Acquire(SavePath().string() + PlayerData::k_LockSuffix), platform::FileLock::Result::Held);

    EXPECT_FALSE(PlayerData::Create());
    EXPECT_TRUE(Profile().otherInstanceHoldsProfile());
    EXPECT_EQ(cwtest::ReadFile(SavePath()), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 1}));
    EXPECT_FALSE(fs::exists(BadPath()));
    EXPECT_EQ(Profile().characters, std::vector<std::string>{"Donut"});
}

}  // namespace
