// The lab as a user runs it: our executable, its workers, and the files it writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lab/LabRun.h"
#include "support/EngineTest.h"

// Each test starts the built executable as a child process, waits for it, and judges it by its
// exit code, its two output streams and the files it leaves on disk. Lab puts the lab subcommand
// and the output folder in front of a test's own arguments and hands them to RunGame, which
// returns an Outcome; Lines and Split then cut the CSV into cells that the tests address by column
// index. Runs within one test share a scratch folder, and with it the same capture files and
// temporary folder, so they have to go one after another.
extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Outcome {
    // Stays -1 when the process could not be started, so a test that expects 0 or 1 fails.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs our executable with its output in files, so neither stream can fill up and block it, and
// with a temporary folder of the test's own, to see what the lab leaves in it.
Outcome RunGame(const std::vector<std::string>& args, const fs::path& scratch) {
    std::vector<std::string> env;
    // The inherited TMPDIR is dropped before the new one is added, because with two entries of the
    // same name the child could pick up the old one.
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("TMPDIR=")) env.emplace_back(*e);
    fs::create_directories(scratch / "tmp");
    env.push_back("TMPDIR=" + (scratch / "tmp").string());
    std::vector<char*> envp;
    // These are pointers into the strings of env, so env must not grow or change from here until
    // the spawn. The same holds for argp and argv below. Both arrays end in a null pointer, as
    // posix_spawn requires.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv{CW_TEST_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    const std::string out = (scratch / "stdout.txt").string();
    const std::string err = (scratch / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC matters because later runs in the same scratch folder reuse these two files; without
    // it the tail of a longer earlier output could remain.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Outcome result;
    // posix_spawn returns the error number itself, hence strerror(spawned) below and not errno.
    // argp[0] is taken as a path, with no search through PATH.
    const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "posix_spawn failed: " << std::strerror(spawned);
        return result;
    }
    int status = 0;
    // Waiting comes before reading: only after the child has ended are its output files complete.
    waitpid(pid, &status, 0);
    // A child killed by a signal gets 128 plus the signal number, as shells report it: signal 11
    // gives 139.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto slurp = [](const std::string& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A final newline adds no empty line: "a\nb\n" gives two lines, so the row counts in the tests are
// exact.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Cuts at every comma and knows no quoting. getline yields nothing after a trailing comma, so that
// last empty cell is added by hand: "a,b," gives three cells, which keeps the column count right
// when the last column is empty.
std::vector<std::string> Split(const std::string& row) {
    std::vector<std::string> cells;
    std::istringstream in(row);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    if (!row.empty() && row.back() == ',') cells.emplace_back();
    return cells;
}

class LabCommandTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so files are shared between the runs of one
    // test but not between tests.
    cwtest::ScopedTempDir m_Scratch{"cw_lab"};

    Outcome Lab(const std::vector<std::string>& extra, const fs::path& out) {
        std::vector<std::string> args{"lab", "--out", out.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunGame(args, m_Scratch.path());
    }
};

// A short cap keeps each run a few game seconds; deaths still come early on the hard preset.
const std::vector<std::string> k_Short{"--runs", "2", "--preset", "all", "--max-seconds", "6", "--seed", "40"};

TEST_F(LabCommandTest, TheSameSeedsGiveTheSameCsvWhateverTheNumberOfWorkers) {
    const fs::path one = m_Scratch.path() / "one";
    const fs::path three = m_Scratch.path() / "three";
    std::vector<std::string> args = k_Short;
    args.insert(args.end(), {"--jobs", "1"});
    const Outcome a = Lab(args, one);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    // The worker count was appended last, so replacing the last element turns "--jobs 1" into
    // "--jobs 3" and leaves everything else equal.
    args.back() = "3";
    const Outcome b = Lab(args, three);
    ASSERT_EQ(b.exitCode, 0) << b.err;

    const std::string csv = ReadFile(one / "runs.csv");
    EXPECT_EQ(csv, ReadFile(three / "runs.csv"));
    EXPECT_EQ(ReadFile(one / "summary.json"), ReadFile(three / "summary.json"));
    const std::vector<std::string> rows = Lines(csv);
    ASSERT_EQ(rows.size(), 1u + 3 * 2) << "a header, then two runs for each of the three presets\n" << csv;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> cells = Split(rows[i]);
        ASSERT_EQ(cells.size(), 16u) << rows[i];
        // Row 0 is the header. Rows 1 and 2 give preset 0, rows 3 and 4 preset 1, rows 5 and 6
        // preset 2, while the seed alternates between 40 and 41.
        EXPECT_EQ(cells[0], std::to_string((i - 1) / 2)) << "in preset order";
        EXPECT_EQ(cells[3], std::to_string(40 + (i - 1) % 2)) << "seeds from --seed on, the same for every preset";
    }
    std::string html = ReadFile(one / "report.html");
    EXPECT_NE(html.find("data-chart=\"survival\""), std::string::npos);
    // Covers both runs, since they had the same temporary folder. RunGame creates it, so it exists
    // even if no worker used it.
    EXPECT_TRUE(fs::is_empty(m_Scratch.path() / "tmp")) << "no worker's profile is left behind";
    EXPECT_NE(a.err.find("lab: 6/6 runs (100 %)"), std::string::npos) << "progress lines when stderr is a file\n"
                                                                      << a.err;
}

// The lab's worker plays exactly what `autoplay` plays for the same seed on the same profile.
TEST_F(LabCommandTest, ItsFiguresAgreeWithAutoplayForTheSameSeeds) {
    const fs::path out = m_Scratch.path() / "out";
    const Outcome lab = Lab({"--runs", "2", "--preset", "2", "--max-seconds", "20", "--seed", "11", "--skill", "perfect"},
                            out);
    ASSERT_EQ(lab.exitCode, 0) << lab.err;
    const std::vector<std::string> rows = Lines(ReadFile(out / "runs.csv"));
    ASSERT_EQ(rows.size(), 3u);

    for (int i = 0; i < 2; ++i) {
        const int seed = 11 + i;
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The profile the lab starts each run from, played by the plain command.
        const fs::path data = m_Scratch.path() / ("data" + std::to_string(seed));
        // One data folder per seed, so the second game does not start from a profile the first has
        // played on. The profile is made and inspected before autoplay runs on it.
        const Outcome made = RunGame({"--data-dir", data.string(), "lab-worker", "--preset", "2"}, m_Scratch.path());
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const std::string profile = RunGame({"save", "show", "--data-dir", data.string()}, m_Scratch.path()).out;
        EXPECT_NE(profile.find("\"difficulty\": 2"), std::string::npos) << profile;
        EXPECT_NE(profile.find("\"tutorialStep1Done\": true"), std::string::npos) << "no tutorial run";
        const Outcome played = RunGame({"--data-dir", data.string(), "--seed", std::to_string(seed), "autoplay",
                                        "--runs", "1", "--json", "--skill", "perfect", "--max-seconds", "20"},
                                       m_Scratch.path());
        ASSERT_EQ(played.exitCode, 0) << played.err;
        game::LabRun fromAutoplay;
        fromAutoplay.seed = seed;
        std::string error;
        // at(0) throws on empty output, which fails the test instead of reading past the end of
        // the vector.
        ASSERT_TRUE(game::ReadAutoplayRunLine(Lines(played.out).at(0), fromAutoplay, error)) << error;

        // Skips the header: seed 11 is in row 1 and seed 12 in row 2.
        const std::vector<std::string> cells = Split(rows[static_cast<std::size_t>(1 + i)]);
        ASSERT_EQ(cells.size(), 16u);
        EXPECT_EQ(cells[3], std::to_string(seed));
        // Fractional figures pass through text on both sides, so they may differ by up to 0.001;
        // whole numbers and words must match exactly.
        EXPECT_NEAR(std::stod(cells[4]), fromAutoplay.distance, 1e-3);
        EXPECT_EQ(cells[5], std::to_string(fromAutoplay.score));
        EXPECT_NEAR(std::stod(cells[6]), fromAutoplay.gameSeconds, 1e-3);
        EXPECT_EQ(cells[7], std::to_string(fromAutoplay.sprinkles));
        EXPECT_EQ(cells[8], std::to_string(fromAutoplay.candies));
        EXPECT_EQ(cells[9], std::to_string(fromAutoplay.stars));
        EXPECT_EQ(cells[10], std::to_string(fromAutoplay.powerups));
        EXPECT_NEAR(std::stod(cells[11]), fromAutoplay.powerupSeconds, 1e-3);
        EXPECT_EQ(cells[12], fromAutoplay.died ? "died" : "cap");
        EXPECT_EQ(cells[13], fromAutoplay.death);
        EXPECT_EQ(cells[14], std::to_string(fromAutoplay.zone));
    }
}

TEST_F(LabCommandTest, RefusesWhatTheContentDoesNotHaveBeforePlaying) {
    struct Case {
        std::vector<std::string> args;
        // A piece that stderr must contain, not the whole message: the 'hard' and 'Moon' cases
        // stop before the rest of the text.
        const char* says;
    } cases[] = {
        {{"--preset", "3"}, "--preset: '3' is not all nor a preset from 0 to 2 (Easy, Normal, Hard)"},
        {{"--preset", "hard"}, "--preset: 'hard'"},
        {{"--theme", "Moon"}, "--theme: no theme is named 'Moon' (themes: "},
    };
    for (const Case& c : cases) {
        // The cases share one output path, so a folder created by one of them would also fail
        // those after it.
        const fs::path out = m_Scratch.path() / "refused";
        const Outcome o = Lab(c.args, out);
        EXPECT_EQ(o.exitCode, 1) << c.says;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(out)) << "nothing written for a batch that never started";
    }
}

}  // namespace
