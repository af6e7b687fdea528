/*
 * Starts the built command-line program as a child process and judges it by its exit code, its two
 * output streams and the files it leaves behind; one test instead asks crumblewick::ContentDir
 * directly. CliFixture::Run is the shared path: it builds a private environment, spawns the
 * program, drains both pipes, reaps the child and hands back an Outcome. Data folders are
 * TempDirs, so a test that needs state to carry over, such as playing and then showing the save,
 * passes the same folder to successive runs. The autoplay tests pass stdout through ParseAutoplay
 * and then check the reported runs against the profile that "save show" prints.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "app/App.h"

// POSIX leaves the declaration of this variable to the program that uses it; Run copies the
// environment from it.
extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The exit code stays -1 when the program could not be started. A child killed by a signal gets
// 128 plus the signal's number, so -1 can't come from the child itself.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Owns a folder with a random name for the length of a scope. Copying is deleted because the first
// of two copies to be destroyed would remove the folder under the other.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        // Two random numbers make a clash between test programs running at the same time very
        // unlikely. create_directories would accept a folder that already exists, so a clash would
        // not be reported.
        path = fs::temp_directory_path() / ("cw_cli_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempDir() {
        // The overload with an error code doesn't report failure by throwing, which a destructor
        // must not do. It also copes with a folder that is already gone, as in the test that
        // deletes its own working folder.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    fs::path path;
};

// Names everything below the folder, relative to it. A folder that can't be opened gives an empty
// list rather than an exception, so an empty result can mean either an empty or an absent folder.
// Contents and sizes are not part of it.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        names.push_back(fs::relative(entry.path(), dir).string());
    // Directory iteration has no defined order, so without sorting two listings of an unchanged
    // folder could compare unequal.
    std::sort(names.begin(), names.end());
    return names;
}

// The test framework builds a new fixture object for each test, so home starts empty in each test
// and is shared by the runs within it.
class CliFixture : public ::testing::Test {
protected:
    // The binary gets its own home and XDG folders so nothing reaches the real ones; everything
    // else of the environment (sanitizer options among it) passes through.
    // Without a home, the binary gets no HOME and no XDG folders at all.
    Outcome Run(const std::vector<std::string>& args, bool withHome = true) {
        // The copy is edited instead of this process's own environment, which later runs still
        // need unchanged.
        std::vector<std::string> env;
        // The array has no count; a null pointer marks its end.
        for (char** e = environ; *e; ++e) {
            const std::string_view entry(*e);
            // No display either: a test must never open a window on a developer's desktop.
            if (entry.starts_with("HOME=") || entry.starts_with("XDG_DATA_HOME=") || entry.starts_with("XDG_CACHE_HOME=") ||
                entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY="))
                continue;
            env.emplace_back(entry);
        }
        if (withHome) {
            // The data and cache folders lie below home, so a listing of home shows whatever a run
            // wrote to its default places, and the destructor of home removes it.
            env.push_back("HOME=" + home.path.string());
            env.push_back("XDG_DATA_HOME=" + (home.path / "data").string());
            env.push_back("XDG_CACHE_HOME=" + (home.path / "cache").string());
        }

        // By convention the first argument is the program itself; the same string also serves as
        // the path to spawn.
        std::vector<std::string> argv{CW_TEST_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp, envp;
        // These pointers reach into the strings' own buffers. From here until the spawn neither
        // argv nor env may grow or change: a vector that reallocates moves its strings, and short
        // ones carry their characters with them.
        for (auto& a : argv) argp.push_back(a.data());
        // The spawn call takes no counts, so both arrays must end in a null pointer.
        argp.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        int outPipe[2], errPipe[2];
        Outcome result;
        if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
            // A fatal assertion can't be used in a function that returns a value, so the failure
            // is recorded and the untouched Outcome, with exit code -1, is returned.
            ADD_FAILURE() << "pipe failed";
            return result;
        }
        posix_spawn_file_actions_t actions;
        // The child carries out these actions in the order they are added, before the program
        // starts. The write ends become its stdout and stderr, and the read ends, which belong to
        // the parent, are closed.
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, outPipe[0]);
        posix_spawn_file_actions_addclose(&actions, errPipe[0]);
        pid_t pid = 0;
        // The path is used as given, with no search through PATH. The call returns the error
        // number instead of setting errno, which is why the message below is made from the return
        // value.
        const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to give up its write ends before reading. While any write end is open a
        // pipe does not report end of file, and the loop below would wait forever after the child
        // had exited.
        close(outPipe[1]);
        close(errPipe[1]);
        if (spawned != 0) {
            ADD_FAILURE() << "posix_spawn failed: " << std::strerror(spawned);
            close(outPipe[0]);
            close(errPipe[0]);
            return result;
        }
        // Both pipes are drained together so a chatty stderr can't block the child.
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        // Uses the same index as fds: 0 is stdout and 1 is stderr.
        std::string* sinks[2] = {&result.out, &result.err};
        // Counts the pipes that have not yet reached their end; the loop finishes when both have.
        int open = 2;
        while (open > 0) {
            // There is no time limit here: the test waits as long as the child keeps a pipe open.
            if (poll(fds, 2, -1) < 0) break;
            for (int i = 0; i < 2; ++i) {
                // A hang-up may arrive without readable data. It has to lead to a read as well,
                // because the read that returns 0 is what closes this end and lowers the count.
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buf[4096];
                // One read per wake-up is enough. With 10000 bytes waiting, poll returns at once
                // for the rest, and the text is collected in pieces of at most 4096 bytes.
                const ssize_t n = read(fds[i].fd, buf, sizeof buf);
                if (n > 0) {
                    sinks[i]->append(buf, static_cast<std::size_t>(n));
                } else {
                    close(fds[i].fd);
                    // poll ignores entries with a negative descriptor, so the finished pipe stays
                    // in the array while the other is still being read.
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        // Comes after the draining, since a child blocked on a full pipe would not exit. It also
        // reaps the child, so no zombie is left behind.
        waitpid(pid, &status, 0);
        // This is the shell's convention: a return of 1 stays 1, while an abort, signal 6, becomes
        // 134. Tests can therefore tell an orderly failure from a crash.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result;
    }

    // A profile as the game writes it for a new player.
    fs::path MakeSaveFile(const fs::path& into) {
        // The folder is a scratch place for one run and goes away on return; what remains is the
        // copy at the path the caller chose.
        TempDir data;
        const Outcome made = Run({"save", "show", "--data-dir", data.path.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        // Throws if the target already exists or the run left no save file, which fails the
        // calling test at this point.
        fs::copy_file(data.path / "QT4417Save.ogs", into);
        return into;
    }

    // Stands in for the user's home in the runs of one test. Tests that pass their own data folder
    // can still list it to prove that nothing leaked to the default places.
    TempDir home;
};

}  // namespace

TEST_F(CliFixture, VersionAndHelp) {
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The whole of stdout is compared, including the line end, so an extra word or log line on it
    // fails the test.
    EXPECT_EQ(version.out, std::string("crumblewick ") + CW_VERSION + "\n");

    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--data-dir", "--cache-dir", "--seed", "--frames", "--screenshot", "--headless",
                               "--content-dir", "save"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(CliFixture, SaveShowOnAnEmptyDataFolderCreatesAndPrintsANewProfile) {
    TempDir data;
    const Outcome shown = Run({"save", "show", "--data-dir", data.path.string()});
    // Stops the test here on failure, because parsing an empty stdout below would only throw and
    // hide the message from stderr.
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // A tool that worked says nothing is wrong: it starts no catalogue load and so uses no scene.
    EXPECT_EQ(shown.err.find("error"), std::string::npos) << shown.err;

    const json profile = json::parse(shown.out);  // stdout holds the JSON and nothing else
    EXPECT_EQ(profile["characters"], json::array({"Donut"}));
    EXPECT_EQ(profile["themes"], json::array({"House"}));
    EXPECT_EQ(profile["avaiableDonuts"], 10);
    EXPECT_EQ(profile["difficulty"], 1);
    EXPECT_EQ(profile["previousName"], "Enter Name");
    // Written as the shortest text that reads back as the same float.
    for (const char* volume : {"masterVolume", "musicVolume", "masterSFXVolume"})
        EXPECT_EQ(static_cast<float>(profile[volume].get<double>()), std::numeric_limits<float>::lowest()) << volume;
    EXPECT_TRUE(profile["consumables"].is_object());
    EXPECT_TRUE(profile["propertyDatabase"].is_object());
    EXPECT_TRUE(profile["highscores"].is_array());

    // A new profile holds exactly two missions. Which two is left open, so the loop below checks
    // that their kinds are known and their numbers sensible instead of comparing them with fixed
    // values.
    ASSERT_EQ(profile["missions"].size(), 2u);
    const std::set<std::string> kinds{"SINGLE_RUN", "PICKUP",  "OBSTACLE_JUMP", "SLIDING",      "MULTIPLIER", "PICKUPPC",
                                      "PICKUPPS",   "PICKUPSPRI", "TIME",      "PLAYS",        "ZONE",       "MUGFLIP",
                                      "PLATFORMS",  "THROW",   "BLENDERPLUGS",  "CONTINUE"};
    for (const json& mission : profile["missions"]) {
        EXPECT_TRUE(kinds.contains(mission["type"].get<std::string>())) << mission.dump();
        EXPECT_EQ(mission["progress"], 0);
        EXPECT_GT(mission["max"].get<double>(), 0);
        EXPECT_GT(mission["reward"].get<double>(), 0);
    }

    for (const char* field :
         {"coins", "premiumCandy", "premiumStar", "usedCharacter", "characterAccessories", "usedTheme", "licenceAccepted",
          "tutorialStep1Done", "tutorialStep2Done", "tutorialStep3Done", "ftueLevel", "rank", "lastZoneUsed",
          "adsRemoved", "hasRatedApp", "hasDeniedRatingApp", "tutorialBonusGiven", "consecutiveLoginDays",
          "loggedToday", "loginsThisWeek", "dayOfLastLogin", "weekDayOflastLogin", "sprinklesGatheredTotal",
          "upgradedTimes", "maxSingleDistanceRolled", "maxTotalDistanceRolled", "missionsCompleted", "thrownObstacles",
          "hasChosenDifficulty", "yearOfLastLogin", "savedSystemTime", "partialBakeTime"})
        EXPECT_TRUE(profile.contains(field)) << field;
    // These two must stay out of the printed profile.
    for (const char* hidden : {"saveFile", "usedAccessory"}) EXPECT_FALSE(profile.contains(hidden)) << hidden;

    EXPECT_TRUE(fs::is_regular_file(data.path / "QT4417Save.ogs"));
    // The same folder shows the same profile the second time: it is read, not made again.
    const Outcome again = Run({"save", "show", "--data-dir", data.path.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.err.find("error"), std::string::npos) << again.err;
    // Were the profile made anew on the second call, its missions could be drawn again; equal
    // missions show that the stored ones were read.
    EXPECT_EQ(json::parse(again.out)["missions"], profile["missions"]);
}

TEST_F(CliFixture, SaveShowOfAFileWritesNothingAnywhere) {
    TempDir files;
    const fs::path good = MakeSaveFile(files.path / "good.ogs");
    const fs::path garbage = files.path / "garbage.ogs";
    std::ofstream(garbage, std::ios::binary) << "\x16\x00\x00\x00 this is not a profile";
    TempDir data;
    // Taken after the input files exist and before the runs under test, so a file added beside the
    // good or the garbage one shows up as a difference.
    const std::vector<std::string> before = Listing(files.path);

    const Outcome shownGood = Run({"save", "show", good.string(), "--data-dir", data.path.string()});
    const Outcome shownBad = Run({"save", "show", garbage.string(), "--data-dir", data.path.string()});

    EXPECT_EQ(shownGood.exitCode, 0) << shownGood.err;
    const json profile = json::parse(shownGood.out);
    EXPECT_EQ(profile["characters"], json::array({"Donut"}));
    EXPECT_NE(shownBad.exitCode, 0);
    // A failed show leaves stdout empty, so a caller that pipes the JSON onwards gets nothing
    // rather than half a profile.
    EXPECT_TRUE(shownBad.out.empty());
    EXPECT_NE(shownBad.err.find("garbage.ogs"), std::string::npos) << shownBad.err;

    EXPECT_EQ(Listing(files.path), before);
    EXPECT_TRUE(Listing(data.path).empty());
    // Home was also in use while MakeSaveFile made the good file, so this covers that run as well
    // as the two shown above.
    EXPECT_TRUE(Listing(home.path).empty());
}

TEST_F(CliFixture, SaveCheckAcceptsAGoodFileAndGivesOneLineReasonsOtherwise) {
    TempDir files;
    const fs::path good = MakeSaveFile(files.path / "good.ogs");
    std::ofstream(files.path / "garbage.ogs", std::ios::binary) << "garbage that is no profile at all";
    // Opening the stream and dropping it at once is enough to create a file of zero bytes.
    std::ofstream(files.path / "empty.ogs", std::ios::binary);
    // The length is passed because a string built from a plain literal would end at the first zero
    // byte. The first four bytes, read as a little-endian integer, are 5, which the expected text
    // "version 5" repeats.
    std::ofstream(files.path / "old.ogs", std::ios::binary) << std::string("\x05\x00\x00\x00\x10\x00\x00\x00", 8);
    // The fourth byte sets the top bit: read as a little-endian signed 32-bit integer, the first
    // four bytes give -2147483626, hence the expected "negative".
    std::ofstream(files.path / "flipped.ogs", std::ios::binary) << std::string("\x16\x00\x00\x80\x10\x00\x00\x00", 8);

    const Outcome ok = Run({"save", "check", good.string()});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_TRUE(ok.err.empty()) << ok.err;

    // Each pair is a file name and a text the reason has to contain. The file missing.ogs is
    // deliberately not created above, so the check also meets a path with nothing behind it.
    const std::pair<const char*, const char*> cases[] = {
        {"garbage.ogs", ""}, {"empty.ogs", "empty"}, {"missing.ogs", ""}, {"old.ogs", "version 5"},
        {"flipped.ogs", "negative"}};
    for (const auto& [name, found] : cases) {
        SCOPED_TRACE(name);
        const Outcome bad = Run({"save", "check", (files.path / name).string()});
        EXPECT_NE(bad.exitCode, 0);
        // One line end in total, together with the check that the text ends in one, means exactly
        // one complete line.
        EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
        EXPECT_TRUE(bad.err.ends_with("\n"));
        EXPECT_NE(bad.err.find(name), std::string::npos) << bad.err;
        // It says what it found; checking writes nothing, so nothing "is replaced".
        EXPECT_NE(bad.err.find(found), std::string::npos) << bad.err;
        EXPECT_EQ(bad.err.find("replaced"), std::string::npos) << bad.err;
        EXPECT_TRUE(bad.out.empty()) << bad.out;
    }
    EXPECT_FALSE(fs::exists(files.path / "garbage.ogs.bad"));
    // The file was written with eight bytes; the same size afterwards shows that checking did not
    // turn it into a new profile.
    EXPECT_EQ(fs::file_size(files.path / "old.ogs"), 8u);
}

TEST_F(CliFixture, WithoutASubcommandTheGameRunsHeadlessAndReportsTheQuit) {
    // Run removes the display variables, so the pass without the option falls back to headless by
    // itself. The two passes differ in the line printed on stdout and must agree in everything
    // else checked here.
    for (const bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "--headless" : "default");
        TempDir data;
        std::vector<std::string> args{"--frames", "12", "--data-dir", data.path.string(), "--seed", "7", "--scene", "main"};
        if (headless) args.push_back("--headless");
        const auto started = std::chrono::steady_clock::now();
        const Outcome ran = Run(args);
        // Measured around the whole child, start-up and exit included, so it is an upper bound for
        // the time the program reports about itself.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

        ASSERT_EQ(ran.exitCode, 0) << ran.err;
        EXPECT_EQ(ran.out, headless ? "Running headless.\n" : "No display found: running headless.\n");
        EXPECT_TRUE(fs::is_regular_file(data.path / "QT4417Save.ogs"));
        std::ifstream analytics(data.path / "analytics.jsonl");
        std::string line, last;
        while (std::getline(analytics, line)) last = line;
        // The event under test is the last line of the log, since ending the session comes after
        // everything else. If the file is absent or empty, parsing the empty text throws and the
        // test fails.
        const json quit = json::parse(last);
        EXPECT_EQ(quit["event"], "user_end_session");
        // Twelve frames in, the game scene is on its menu: leaving now leaves no run.
        EXPECT_EQ(quit["params"]["force_exit"], false);
        // Wall seconds the game ran, not the 0.4 s its twelve fixed steps stand for.
        const double timer = quit["params"]["timer"].get<double>();
        EXPECT_GT(timer, 0);
        EXPECT_LE(timer, wall);
    }
}

TEST_F(CliFixture, TheGameOpensOnTheStartUpScreen) {
    TempDir data;
    const Outcome ran = Run({"--frames", "12", "--headless", "--data-dir", data.path.string()});
    ASSERT_EQ(ran.exitCode, 0) << ran.err;
    EXPECT_NE(ran.err.find("Opened the scene startup."), std::string::npos) << ran.err;
    // Both messages are looked for on stderr, where the log goes, so stdout stays free for what a
    // command prints.
    EXPECT_NE(ran.err.find("download size is 0"), std::string::npos) << ran.err;
    // The agreement popup read the profile, so the first start leaves a save file.
    EXPECT_TRUE(fs::is_regular_file(data.path / "QT4417Save.ogs"));

    // The option is refused for a URL that names a local file, and the message has to name the
    // option at fault.
    const Outcome refused = Run({"--content-url", "file:///etc/passwd", "--headless", "--data-dir", data.path.string()});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("--content-url"), std::string::npos) << refused.err;
}

TEST_F(CliFixture, BadArgumentsFailWithAMessage) {
    // Two of the seeds sit just past a limit: 18446744073709551616 is 2 to the power of 64, one
    // more than an unsigned 64-bit number holds, and 2147483648 is 2 to the power of 31, one more
    // than a signed 32-bit number holds. Both must be refused rather than wrapped or cut.
    const std::vector<std::vector<std::string>> cases{
        {"--frames", "abc"}, {"--frames", "-3"}, {"--no-such-option"}, {"save"}, {"save", "check"}, {"save", "mend"},
        // A seed is a whole number too: no wrapping of -1, no silently ignored empty text.
        {"--seed", "-1"}, {"--seed", ""}, {"--seed", "18446744073709551616"}, {"--seed", "7x"},
        // An empty folder name would mean the player's real profile.
        {"--data-dir", ""}, {"--cache-dir", ""}, {"--content-dir", ""}, {"save", "show", "--data-dir", ""},
        {"--content-dir", "/nonexistent/crumblewick-content"},
        {"autoplay", "--runs", "-1"}, {"autoplay", "--runs", "two"}, {"autoplay", "--skill", "superb"},
        {"autoplay", "--max-seconds", "0"}, {"autoplay", "--max-seconds", "soon"}, {"autoplay", "--max-seconds", "inf"},
        {"autoplay", "--seed", "2147483648"}, {"autoplay", "--revive", "sometimes"}, {"autoplay", "--name"},
    };
    for (const auto& args : cases) {
        // Quotes around each argument keep an empty one visible in a failure message.
        std::string trace;
        for (const std::string& a : args) trace += " '" + a + "'";
        SCOPED_TRACE(trace);
        const Outcome failed = Run(args);
        EXPECT_NE(failed.exitCode, 0);
        EXPECT_FALSE(failed.err.empty());
        EXPECT_TRUE(failed.out.empty()) << failed.out;
    }
    // None of them got as far as the data folder.
    EXPECT_TRUE(Listing(home.path).empty());
}

TEST_F(CliFixture, SaveShowFailsWhenTheProfileCantBeWritten) {
    {
        SCOPED_TRACE("a folder stands where the save file goes");
        TempDir data;
        // A folder under the file's name blocks the write even for a privileged user, whom
        // permission bits would not stop.
        fs::create_directories(data.path / "QT4417Save.ogs");
        const Outcome shown = Run({"save", "show", "--data-dir", data.path.string()});
        EXPECT_NE(shown.exitCode, 0);
        EXPECT_TRUE(shown.out.empty()) << shown.out;
        EXPECT_NE(shown.err.find("QT4417Save.ogs"), std::string::npos) << shown.err;
    }
    {
        SCOPED_TRACE("a damaged save that can't be kept aside");
        TempDir data;
        // Holds zero bytes, so its length of 5 is given explicitly; the same string is compared
        // with the file at the end.
        const std::string damaged("\x16\x00\x00\x00\x09", 5);
        std::ofstream(data.path / "QT4417Save.ogs", std::ios::binary) << damaged;
        // Occupies the name the damaged file would be kept under, so it can't be moved out of the
        // way.
        fs::create_directories(data.path / "QT4417Save.ogs.bad");
        const Outcome shown = Run({"save", "show", "--data-dir", data.path.string()});
        EXPECT_NE(shown.exitCode, 0);
        EXPECT_TRUE(shown.out.empty()) << shown.out;
        EXPECT_NE(shown.err.find("can't be kept aside"), std::string::npos) << shown.err;
        std::ifstream in(data.path / "QT4417Save.ogs", std::ios::binary);
        // The damaged save must survive byte for byte when no copy could be kept. Stream buffer
        // iterators read the raw bytes, without skipping white space.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
    }
}

TEST_F(CliFixture, AHeadlessRunRefusesAScreenshotItCantDraw) {
    // In the second pass the option is left out, but Run passes no display on, so the program ends
    // up headless there too and must refuse in the same way.
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "--headless" : "no display");
        TempDir data;
        const fs::path shot = data.path / "shot.png";
        std::vector<std::string> args{"--frames", "2", "--data-dir", data.path.string(), "--screenshot", shot.string()};
        if (headless) args.push_back("--headless");
        const Outcome ran = Run(args);
        EXPECT_NE(ran.exitCode, 0);
        EXPECT_NE(ran.err.find("--screenshot"), std::string::npos) << ran.err;
        EXPECT_FALSE(fs::exists(shot));
    }
}

TEST_F(CliFixture, AWorkingFolderThatIsGoneIsAClearErrorNotACrash) {
    // Read before the folder changes, because the current path can't be determined once the
    // working folder has been deleted.
    const fs::path back = fs::current_path();
    Outcome noHome, relative, play;
    {
        TempDir gone;
        // The working folder belongs to the whole test process and is inherited by the children.
        // While it points here, the path of the program has to be absolute for the spawn to find
        // it.
        ASSERT_EQ(chdir(gone.path.c_str()), 0);
        fs::remove_all(gone.path);
        // Nothing names a data folder: no XDG variable, no HOME, and no working folder to fall back on.
        noHome = Run({"save", "show"}, false);
        play = Run({"--frames", "1", "--headless"}, false);
        // A relative folder can't be made absolute there.
        relative = Run({"save", "show", "--data-dir", "saves"});
        // Restored before anything is checked, so a failing expectation below can't leave later
        // tests in a deleted folder.
        ASSERT_EQ(chdir(back.c_str()), 0);
    }
    for (const Outcome* o : {&noHome, &play, &relative}) {
        EXPECT_EQ(o->exitCode, 1) << o->err;  // an exit, not an abort
        EXPECT_NE(o->err.find("--data-dir"), std::string::npos) << o->err;
        // No opening brace on stdout means that no profile was printed.
        EXPECT_EQ(o->out.find('{'), std::string::npos) << o->out;
    }
    EXPECT_NE(relative.err.find("saves"), std::string::npos) << relative.err;
}

TEST(CliContentDir, ABuildTreeReadsTheSourceContentUntilToldOtherwise) {
    // The test program sits in the build tree, where no installed share/ folder is beside it.
    EXPECT_EQ(crumblewick::ContentDir(), fs::path(CW_SOURCE_CONTENT_DIR));
}

TEST_F(CliFixture, ContentCheckPassesTheShippedContentAndNamesABrokenField) {
    const Outcome good = Run({"content", "check"});
    EXPECT_EQ(good.exitCode, 0) << good.out << good.err;
    EXPECT_NE(good.out.find("characters: 3"), std::string::npos) << good.out;

    TempDir copy;
    // The field is broken in a copy, so the content that other tests and the build tree read stays
    // untouched.
    fs::copy(CW_SOURCE_CONTENT_DIR, copy.path / "content", fs::copy_options::recursive);
    const fs::path donut = copy.path / "content" / "characters" / "donut.json";
    std::ifstream in(donut);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string field = "\"characterName\": \"Donut\"";
    const auto at = text.find(field);
    // The search text must match the file exactly, spacing included. If the content file is
    // reformatted, the test stops here instead of going on to replace at a bogus position.
    ASSERT_NE(at, std::string::npos);
    // A number in place of the string keeps the file valid JSON, so the failure has to come from
    // the check of the field's type and not from the parser.
    text.replace(at, field.size(), "\"characterName\": 5");
    // The temporary stream is flushed and closed at the end of this statement, before the program
    // reads the file.
    std::ofstream(donut) << text;

    const Outcome bad = Run({"content", "check", "--content-dir", (copy.path / "content").string()});
    EXPECT_NE(bad.exitCode, 0);
    // The message has to give the file relative to the content folder, the path to the field and
    // the type expected. Either stream may carry it.
    EXPECT_NE((bad.out + bad.err).find("characters/donut.json: field \"components[0].characterName\": expected a string"),
              std::string::npos)
        << bad.out << bad.err;
}

namespace {
// The run lines of autoplay's JSON output, each without its wall-clock time, and the summary.
struct AutoplayOutput {
    // Has the same order and length as linesWithoutWall.
    std::vector<json> runs;
    // Kept as raw text so that two program runs can be compared exactly, digits included, and not
    // merely as parsed numbers.
    std::vector<std::string> linesWithoutWall;
    json summary;
};

// Splits stdout into run lines and the summary. A line that isn't JSON throws, which fails the
// calling test, so stray text on stdout is caught here as well.
AutoplayOutput ParseAutoplay(const std::string& out) {
    AutoplayOutput parsed;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const json object = json::parse(line);  // every line of stdout is one JSON object
        // The summary is recognised by having no seed, which the lines for single runs do have.
        if (!object.contains("seed")) {
            parsed.summary = object;
            continue;
        }
        parsed.runs.push_back(object);
        const auto wall = line.find(",\"wallSeconds\":");
        EXPECT_NE(wall, std::string::npos) << line;
        // Cuts from the wall-clock field to the end of the line, because that time differs between
        // otherwise equal runs. If the field were absent, the whole line would be kept and the
        // expectation above would report it.
        parsed.linesWithoutWall.push_back(line.substr(0, wall));
    }
    return parsed;
}
}  // namespace

TEST_F(CliFixture, AutoplayPlaysSeededRunsThatRepeatAndAccumulateInTheProfile) {
    TempDir first, second, fresh;
    // A new profile: the tutorial first (never cut short), then a run left at the cap.
    const std::vector<std::string> args{"autoplay", "--runs", "2", "--seed", "5", "--skill", "perfect",
                                        "--max-seconds", "8", "--json"};
    auto with = [&](const TempDir& data) {
        // Works on a copy, so both calls start from the same arguments and differ in the data
        // folder alone.
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--data-dir", data.path.string()});
        return a;
    };
    const Outcome a = Run(with(first));
    const Outcome b = Run(with(second));
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;

    const AutoplayOutput one = ParseAutoplay(a.out);
    const AutoplayOutput two = ParseAutoplay(b.out);
    ASSERT_EQ(one.runs.size(), 2u) << a.out;
    // Each of the two calls began with its own empty folder, so agreement can't come from a
    // profile they share.
    EXPECT_EQ(one.linesWithoutWall, two.linesWithoutWall) << "the same seed and skill play the same runs";
    for (std::size_t i = 0; i < one.runs.size(); ++i) {
        const json& run = one.runs[i];
        SCOPED_TRACE(run.dump());
        // The seed goes up by one per run: starting from 5, the two runs report 5 and 6.
        EXPECT_EQ(run["seed"], 5 + static_cast<int>(i));
        for (const char* key : {"distance", "score", "coins", "premiumCandy", "premiumStar", "powerups", "gameSeconds",
                                "frames", "missionsClaimed", "wallSeconds"})
            EXPECT_TRUE(run[key].is_number()) << key;
        for (const char* key : {"tutorial", "revived"}) EXPECT_TRUE(run[key].is_boolean()) << key;
        EXPECT_TRUE(run["achievementsUnlocked"].is_array());
        EXPECT_GT(run["distance"].get<double>(), 0);
        EXPECT_TRUE(run["death"].is_null()) << "the tutorial ends on its last overlay, the other run at the cap";
        EXPECT_TRUE(run["rank"].is_null()) << "neither reaches the game-over table";
        EXPECT_EQ(run["tutorial"], i == 0);
    }
    const json& capped = one.runs[1];
    // The simulation advances in frames and may pass the cap by a fraction of one, hence the small
    // tolerance around 8 seconds.
    EXPECT_NEAR(capped["gameSeconds"].get<double>(), 8, 0.05) << "left alive at the cap";
    EXPECT_EQ(one.summary["runs"], 2);
    for (const char* key : {"medianDistance", "medianGameSeconds", "simulatedPerWallSecond"})
        EXPECT_GT(one.summary[key].get<double>(), 0) << key;

    // The run left at the cap counts as any quit run: its End saved what it rolled and picked up.
    // The tutorial rolls no distance into the statistics and picks nothing up.
    const Outcome newProfile = Run({"save", "show", "--data-dir", fresh.path.string()});
    const Outcome shown = Run({"save", "show", "--data-dir", first.path.string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const json before = json::parse(newProfile.out);
    const json after = json::parse(shown.out);
    EXPECT_TRUE(after["tutorialStep1Done"].get<bool>());
    // The longest and the total distance both equal that of the second run, which is how the test
    // sees that the tutorial added nothing to either.
    EXPECT_FLOAT_EQ(after["maxSingleDistanceRolled"].get<float>(), capped["distance"].get<float>());
    EXPECT_FLOAT_EQ(after["maxTotalDistanceRolled"].get<float>(), capped["distance"].get<float>());
    // Compared as a difference from a new profile, so the test doesn't depend on how many coins a
    // player starts with.
    EXPECT_EQ(after["coins"].get<int>() - before["coins"].get<int>(),
              one.runs[0]["coins"].get<int>() + capped["coins"].get<int>());
    EXPECT_TRUE(after["highscores"].empty()) << "a quit run enters no score table";
}

TEST_F(CliFixture, AutoplayWithoutJsonPrintsATable) {
    TempDir data;
    const Outcome ran = Run({"autoplay", "--runs", "2", "--max-seconds", "4", "--data-dir", data.path.string()});
    ASSERT_EQ(ran.exitCode, 0) << ran.err;
    std::istringstream lines(ran.out);
    std::string header, tutorial, row, summary;
    // The output is read in its fixed order: a header, one row for each of the two runs, then the
    // summary. On a new profile the first row is the tutorial.
    std::getline(lines, header);
    std::getline(lines, tutorial);
    std::getline(lines, row);
    std::getline(lines, summary);
    for (const char* column : {"run", "seed", "distance", "score", "sprinkles", "rank", "claims", "death"})
        EXPECT_NE(header.find(column), std::string::npos) << header;
    EXPECT_NE(tutorial.find("tutorial"), std::string::npos) << tutorial;
    EXPECT_NE(row.find("alive at the cap"), std::string::npos) << row;
    // Searching backwards from position 0 can match only at the very start, so this tests what the
    // line begins with.
    EXPECT_EQ(summary.rfind("2 runs: median distance ", 0), 0u) << summary;
}

TEST_F(CliFixture, TwentyAverageRunsEachDieAndTheProfileKeepsWhatTheyRolledAndPickedUp) {
    TempDir data, fresh;
    // No cap worth the name: at average skill the bot errs and every run after the tutorial ends
    // in a death.
    const Outcome ran = Run({"autoplay", "--runs", "20", "--json", "--data-dir", data.path.string()});
    ASSERT_EQ(ran.exitCode, 0) << ran.err;
    const AutoplayOutput played = ParseAutoplay(ran.out);
    ASSERT_EQ(played.runs.size(), 20u) << ran.out;

    // Kept in single precision like the profile's own sums, so rounding builds up in a similar way
    // on both sides.
    float longest = 0, total = 0;
    int sprinkles = 0, candies = 0, stars = 0;
    for (const json& run : played.runs) {
        SCOPED_TRACE(run.dump());
        EXPECT_GT(run["distance"].get<double>(), 0);
        // Missions and the menu's daily reward pay into the same purses as the pick-ups.
        sprinkles += run["coins"].get<int>() + run["missionRewards"]["coins"].get<int>() +
                     run["menuRewards"]["coins"].get<int>();
        candies += run["premiumCandy"].get<int>() + run["missionRewards"]["premiumCandy"].get<int>() +
                   run["menuRewards"]["premiumCandy"].get<int>();
        stars += run["premiumStar"].get<int>() + run["menuRewards"]["premiumStar"].get<int>();
        // Placed after the purse sums and before the distances: whatever the tutorial paid out
        // counts, but its distance does not enter the statistics.
        if (run["tutorial"].get<bool>()) continue;
        EXPECT_TRUE(run["death"].is_string()) << "a run alive at the cap";
        EXPECT_FALSE(run["revived"].get<bool>()) << "revives are declined by default";
        longest = std::max(longest, run["distance"].get<float>());
        total += run["distance"].get<float>();
    }
    EXPECT_TRUE(played.runs[0]["tutorial"].get<bool>());
    EXPECT_EQ(played.summary["runs"], 20);

    // A profile made in another folder supplies the starting amounts that are subtracted below.
    const json before = json::parse(Run({"save", "show", "--data-dir", fresh.path.string()}).out);
    const Outcome shown = Run({"save", "show", "--data-dir", data.path.string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const json after = json::parse(shown.out);
    EXPECT_EQ(after["coins"].get<int>() - before["coins"].get<int>(), sprinkles);
    EXPECT_EQ(after["premiumCandy"].get<int>() - before["premiumCandy"].get<int>(), candies);
    EXPECT_EQ(after["premiumStar"].get<int>() - before["premiumStar"].get<int>(), stars);
    // The longest distance is one stored value, so near equality is demanded. The total is a sum
    // and gets a relative tolerance of one in ten thousand, for example 0.5 on a total of 5000.
    EXPECT_FLOAT_EQ(after["maxSingleDistanceRolled"].get<float>(), longest);
    // The profile adds in single floats, run by run, as this sum does.
    EXPECT_NEAR(after["maxTotalDistanceRolled"].get<float>(), total, 1e-4f * total);
}

TEST_F(CliFixture, TwelveRunsThroughTheScreensFillTheTableMissionsAndTheGamesService) {
    TempDir data;
    const Outcome ran = Run({"autoplay", "--runs", "12", "--json", "--data-dir", data.path.string()});
    ASSERT_EQ(ran.exitCode, 0) << ran.err;
    const AutoplayOutput played = ParseAutoplay(ran.out);
    ASSERT_EQ(played.runs.size(), 12u) << ran.out;

    std::vector<int> scores;  // of the runs that reached the game-over screen, in order
    std::set<std::string> earned;
    int claimed = 0;
    for (std::size_t i = 0; i < played.runs.size(); ++i) {
        const json& run = played.runs[i];
        SCOPED_TRACE(run.dump());
        EXPECT_EQ(run["tutorial"], i == 0) << "the tutorial first, then normal runs";
        for (const json& name : run["achievementsUnlocked"])
            EXPECT_TRUE(earned.insert(name.get<std::string>()).second) << "unlocked twice: " << name;
        claimed += run["missionsClaimed"].get<int>();
        if (run["tutorial"].get<bool>()) {
            EXPECT_TRUE(run["rank"].is_null());
            continue;
        }
        // The row the game-over table gave the score, among the scores before it (ties aside).
        const int score = run["score"].get<int>();
        // The expected rank is one more than the number of strictly higher scores so far. With 50,
        // 80 and 30 on the table, a new 60 has one score above it and must get rank 2.
        const auto above = std::count_if(scores.begin(), scores.end(), [score](int s) { return s > score; });
        // With an equal score already present, the order among equals would decide the row, so the
        // rank is not checked then.
        const bool tied = std::find(scores.begin(), scores.end(), score) != scores.end();
        // Ten higher scores fill the table, so the run gets no row and reports no rank.
        if (above >= 10) {
            EXPECT_TRUE(run["rank"].is_null());
        } else if (!tied) {
            EXPECT_EQ(run["rank"], above + 1);
        }
        // Added after the comparison, so a run isn't counted as tied with itself.
        scores.push_back(score);
    }

    const Outcome shown = Run({"save", "show", "--data-dir", data.path.string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const json profile = json::parse(shown.out);
    EXPECT_TRUE(profile["tutorialStep1Done"].get<bool>()) << "the tutorial was played to its end";
    // The ten best scores, best first, all under the name the bot typed.
    std::vector<int> best = scores;
    std::sort(best.begin(), best.end(), std::greater<>());
    // Twelve runs less the tutorial give eleven scores, so the lowest one drops out here, as it
    // must from the table.
    best.resize(std::min<std::size_t>(best.size(), 10));
    std::vector<int> table;
    for (const json& row : profile["highscores"]) {
        EXPECT_EQ(row["name"], "Bot");
        table.push_back(row["score"].get<int>());
    }
    // Compares order as well as content, since the table is read in the order the profile stores
    // it.
    EXPECT_EQ(table, best);
    // Missions moved: claimed and replaced, or at least on their way.
    int progress = 0;
    for (const json& mission : profile["missions"]) progress += mission["progress"].get<int>();
    EXPECT_GE(profile["missions"].size(), 2u);
    // A claimed mission is replaced and takes its progress with it, so progress alone could read
    // zero after a success. Adding the claims covers both cases.
    EXPECT_GT(claimed + progress, 0);

    // The games service's store: the best score, and each achievement earned, once.
    std::ifstream store(data.path / "games_service.json");
    ASSERT_TRUE(store) << "no games service store";
    const json service = json::parse(store);
    EXPECT_EQ(service["leaderboards"]["Leaderboard"]["best"], best.front());
    std::set<std::string> stored;
    for (const auto& [name, record] : service["achievements"].items()) stored.insert(name);
    // Equality works both ways: nothing reported as unlocked is absent from the store, and the
    // store holds nothing that no run reported.
    EXPECT_EQ(stored, earned);
}

TEST_F(CliFixture, AutoplayWithShopSpendsThePurseOnUpgradesAndSaysWhatItBought) {
    TempDir data;
    const Outcome ran = Run({"autoplay", "--shop", "--runs", "5", "--skill", "perfect", "--max-seconds", "60", "--json",
                             "--data-dir", data.path.string()});
    ASSERT_EQ(ran.exitCode, 0) << ran.err;
    const AutoplayOutput out = ParseAutoplay(ran.out);
    ASSERT_EQ(out.runs.size(), 5u) << ran.out;

    int bought = 0;
    long earned = 0;
    long spent = 0;
    // Levels reached so far, across all runs. An entry that is new starts at zero, so the first
    // purchase of a property must report level 1 and the next one level 2, even if it comes in a
    // later run.
    std::map<std::string, int> levels;
    for (const json& run : out.runs) {
        SCOPED_TRACE(run.dump());
        earned += run["coins"].get<int>() + run["missionRewards"]["coins"].get<int>() +
                  run["menuRewards"]["coins"].get<int>();
        // Holds the previous price within one run's purchases and starts again with the next run.
        // Prices of 100, 100 and 250 pass, while 250 followed by 100 fails.
        int cheapest = 0;
        for (const json& p : run["purchases"]) {
            const std::string key = p["article"].get<std::string>() + "/" + p["property"].get<std::string>();
            EXPECT_EQ(p["level"].get<int>(), ++levels[key]) << "one level at a time, " << key;
            EXPECT_GT(p["coins"].get<int>(), 0);
            EXPECT_GE(p["coins"].get<int>(), cheapest) << "the cheapest first within a visit";
            cheapest = p["coins"].get<int>();
            spent += p["coins"].get<int>();
            ++bought;
        }
    }
    EXPECT_GE(bought, 2) << "five runs earn enough for a few upgrades";

    const Outcome shown = Run({"save", "show", "--data-dir", data.path.string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const json profile = json::parse(shown.out);
    int saved = 0;
    for (const auto& [key, level] : profile["propertyDatabase"].items()) saved += level.get<int>();
    // Each purchase raises one property by one level from nothing, so the sum of the saved levels
    // equals the number of purchases.
    EXPECT_EQ(saved, bought) << "every level bought is in the save file";
    // The temporary folder lives until the end of the full statement, so it is still there while
    // the program runs.
    const Outcome fresh = Run({"save", "show", "--data-dir", TempDir().path.string()});
    EXPECT_EQ(profile["coins"].get<long>(), json::parse(fresh.out)["coins"].get<long>() + earned - spent)
        << "the purse adds up: rewards and pick-ups in, upgrades out";
}

TEST_F(CliFixture, TheSameSeedPlaysTheSameRunsOfAScene) {
    // The obstacles' lanes and places, as the run logs them while it spawns them.
    auto placements = [&](const std::string& seed) {
        // A new folder for each call keeps one run's profile from influencing the next, which
        // leaves the seed as the difference between calls.
        TempDir data;
        const Outcome ran = Run({"--headless", "--seed", seed, "--scene", "run", "--frames", "300", "--data-dir",
                                 data.path.string()});
        // A non-fatal check, because a fatal one returns without a value and this lambda returns
        // the list.
        EXPECT_EQ(ran.exitCode, 0) << ran.err;
        // The two streams are joined, so it doesn't matter which of them carries the log lines.
        std::istringstream lines(ran.out + ran.err);
        std::vector<std::string> placed;
        for (std::string line; std::getline(lines, line);)
            if (line.find("lane is") != std::string::npos || line.find("position is") != std::string::npos)
                placed.push_back(line);
        return placed;
    };
    const std::vector<std::string> first = placements("7");
    // Needed before the comparisons: two empty lists would be equal and make the repeat check pass
    // without proving anything.
    ASSERT_GT(first.size(), 5u) << "the run spawns obstacles within 300 frames";
    EXPECT_EQ(placements("7"), first);
    EXPECT_NE(placements("8"), first);
}
