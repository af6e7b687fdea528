// The lab plays every run in processes of its own, our own executable started again: once to
// make the run's profile, then as `autoplay` for the one run. Threads are out: the engine keeps
// process-wide state (the clock, the scheduler, the profile, the catalogues, the run controller's
// zone-change count, the shared random generator). Forking after start-up is out too: each child
// would begin from whatever the parent had loaded. Even making the profile in the playing process
// is out: it starts the catalogue loads a frame earlier than the game does, the menu then draws a
// different number of random numbers, and the run would no longer be the one `autoplay` plays.
// Fresh processes start every run from the same state, so a run depends on its seed only and
// runs.csv is the same whatever --jobs.
#include "app/LabCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/Commands.h"
#include "character/ThemeData.h"
#include "lab/LabOutput.h"
#include "lab/LabProfile.h"
#include "lab/LabProgress.h"
#include "lab/LabReport.h"
#include "lab/LabRun.h"
#include "lab/LabStats.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "profile/PlayerData.h"
#include "track/Difficulty.h"

// The POSIX environment list, handed on unchanged to posix_spawn so that workers see the same
// variables as the lab.
extern char** environ;

namespace crumblewick {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* k_DifficultiesKey = "Difficulties";
constexpr const char* k_ThemeLabel = "themeData";
// Frames the content is given to load the preset table and a theme before the lab gives up.
constexpr int k_LoadFrames = 600;
// Lines of a failed worker's log shown with the failure.
constexpr std::size_t k_LogTailLines = 12;

// Set by the signal handler and polled by Pool::Play, which then returns through its normal
// failure path. The handler does nothing else, as little more is allowed inside one. The flag is
// not reset, so one signal ends the batch.
volatile sig_atomic_t g_Interrupted = 0;

void OnInterrupt(int) { g_Interrupted = 1; }

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", OneLine("crumblewick lab: " + message).c_str());
    return 1;
}

// One run to play. The preset's index goes on the worker's command line; its name serves messages
// and the report.
struct Job {
    int preset = 0;
    std::string presetName;
    std::string skill;
    int seed = 0;
};

// --- what the content offers ------------------------------------------------------------------

struct ContentFacts {
    std::vector<std::string> presets;
    std::vector<std::string> themes;
};

// Steps the headless backend until the load is done or k_LoadFrames have passed, so a load that
// hangs ends in an error instead of blocking the lab. Returns null with `error` set on failure; on
// success the operation is added to `held`, which the caller clears before its scene goes.
platform::Object* LoadAsset(platform::Scene& scene, platform::HeadlessBackend& backend, const std::string& key,
                            std::vector<platform::AsyncOperation>& held, std::string& error) {
    platform::AsyncOperation op = platform::AssetCatalogue::For(scene).LoadAssetAsync(key);
    backend.StepUntil(scene, [&] { return op.isDone(); }, k_LoadFrames);
    if (!op.succeeded()) {
        error = "can't load " + key + ": " + (op.isDone() ? op.error() : std::string("it never finished loading"));
        return nullptr;
    }
    held.push_back(op);
    return op.result();
}

// The preset names and the theme names, read as the game reads them, so the lab refuses a
// preset or theme the runs would not find before it starts a thousand processes.
bool ReadContentFacts(ContentFacts& facts, std::string& error) {
    platform::Scene scene;
    platform::HeadlessBackend backend;
    std::vector<platform::AsyncOperation> held;
    auto* table = dynamic_cast<platform::GameObject*>(LoadAsset(scene, backend, k_DifficultiesKey, held, error));
    const game::Difficulties* difficulties = table ? table->GetComponent<game::Difficulties>() : nullptr;
    if (!difficulties) {
        // An error already set comes from the load and is kept. It is still empty when the asset
        // loaded but is no template or has no difficulty table.
        if (error.empty()) error = std::string(k_DifficultiesKey) + " holds no difficulty table";
        return false;
    }
    for (const game::Difficulty& d : difficulties->difficulties) facts.presets.push_back(d.name);
    if (facts.presets.empty()) {
        error = "the difficulty table has no presets";
        return false;
    }
    const auto index = platform::AssetIndex::Load(platform::Content::Root());
    for (const platform::AssetEntry* entry : index->WithLabel(k_ThemeLabel)) {
        std::string ignored;
        // A theme that fails to load is left out of the list without stopping the lab. Asking for
        // it by name is then refused in RunLab as an unknown theme.
        if (auto* theme = dynamic_cast<game::ThemeData*>(LoadAsset(scene, backend, entry->key, held, ignored)))
            facts.themes.push_back(theme->themeName);
    }
    held.clear();
    platform::Routines::Clear();
    return true;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text.append(text.empty() ? "" : ", ").append(name);
    return text;
}

// --- the workers --------------------------------------------------------------------------------

struct Worker {
    Job job;
    bool playing = false;  // false while its profile is made
    // Position of the job in the plan, which is also its place in Pool's results. It stays the
    // same while the worker's slot among the running ones changes.
    std::size_t index = 0;
    pid_t pid = -1;
    int out = -1;  // read end of the worker's stdout
    std::string output;
    fs::path folder;
};

// The first entry is only the program name, as the file that is started is /proc/self/exe. Each
// run has its own data and cache folders, so workers running side by side share no profile, while
// the content folder is the one the lab itself checked.
std::vector<std::string> CommonArguments(const fs::path& folder) {
    return {"crumblewick", "--data-dir", (folder / "data").string(), "--cache-dir", (folder / "cache").string(),
            "--content-dir", ContentDir().string()};
}

std::vector<std::string> PrepareArguments(const Job& job, const LabOptions& options, const fs::path& folder) {
    std::vector<std::string> args = CommonArguments(folder);
    args.insert(args.end(), {"lab-worker", "--preset", std::to_string(job.preset)});
    if (!options.theme.empty()) args.insert(args.end(), {"--theme", options.theme});
    return args;
}

std::vector<std::string> PlayArguments(const Job& job, const LabOptions& options, const fs::path& folder) {
    char seconds[64];
    // Seventeen significant digits let the worker read back exactly the same double; the six
    // decimals of std::to_string could change the cap. 600 is written as "600".
    std::snprintf(seconds, sizeof seconds, "%.17g", options.maxSeconds);
    std::vector<std::string> args = CommonArguments(folder);
    args.insert(args.end(), {"--seed", std::to_string(job.seed), "autoplay", "--runs", "1", "--json", "--skill",
                             job.skill, "--max-seconds", seconds});
    return args;
}

// Starts this executable again with stdout on a pipe, stderr in the run folder's log and stdin
// empty. Sets w.pid and w.out on success; on failure both pipe ends are closed and the worker must
// not join the running list. `args` is taken by value because argv needs writable strings that
// live until posix_spawn returns.
bool Spawn(Worker& w, std::vector<std::string> args, std::string& error) {
    std::error_code ec;
    fs::create_directories(w.folder / "data", ec);
    if (!ec) fs::create_directories(w.folder / "cache", ec);
    if (ec) {
        error = "can't make the run folder " + w.folder.string() + ": " + ec.message();
        return false;
    }
    int pipeFds[2];
    // Without O_CLOEXEC, workers started later would inherit this pipe's ends, and its end of file
    // would not come until they had exited too. The copy that dup2 makes as the worker's stdout
    // does not carry the flag, so it survives the exec.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("can't open a pipe to a worker: ") + std::strerror(errno);
        return false;
    }
    const std::string log = (w.folder / "worker.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // Opened for appending because a run's two processes share the log; truncating would lose what
    // the first one wrote.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&w.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go, or reading would never reach end of file and Wait would
    // never see the worker finish.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        // posix_spawn returns the error number instead of setting errno.
        error = std::string("can't start a worker: ") + std::strerror(spawned);
        return false;
    }
    w.out = pipeFds[0];
    return true;
}

std::string LogTail(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    // With 30 lines that are not empty, from is 18 and the last 12 are kept. A log that can't be
    // opened yields no lines and an empty tail.
    const std::size_t from = lines.size() > k_LogTailLines ? lines.size() - k_LogTailLines : 0;
    std::string tail;
    for (std::size_t i = from; i < lines.size(); ++i) tail.append("\n    ").append(OneLine(lines[i]));
    return tail;
}

std::string Describe(const Job& job) {
    return "the run of seed " + std::to_string(job.seed) + " on preset " + std::to_string(job.preset) + " (" +
           job.presetName + "), " + job.skill + " bot";
}

// The worker's first stdout line is its run; the summary line follows.
bool Collect(const Worker& w, int status, game::LabRun& run, std::string& error) {
    const std::string what = Describe(w.job);
    if (WIFSIGNALED(status)) {
        error = what + " was killed by signal " + std::to_string(WTERMSIG(status)) + LogTail(w.folder / "worker.log");
        return false;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Without a newline, find gives npos and substr takes the whole output. An empty line counts
    // as a failure even when the exit code is 0.
    const std::string line = w.output.substr(0, w.output.find('\n'));
    if (code != 0 || line.empty()) {
        error = what + " failed (exit code " + std::to_string(code) + ")" + LogTail(w.folder / "worker.log");
        return false;
    }
    run.preset = w.job.preset;
    run.presetName = w.job.presetName;
    run.skill = w.job.skill;
    run.seed = w.job.seed;
    if (!game::ReadAutoplayRunLine(line, run, error)) {
        error = what + " reported no run: " + error;
        return false;
    }
    return true;
}

// Plays the jobs in at most m_Width processes at a time. A job takes two processes in turn, one
// that makes the profile and one that plays, and keeps its place among the running workers for
// both. Between steps m_Next equals m_Done plus the number of running workers, so while jobs
// remain there is always one to start or to wait for. Results are stored by job index, so their
// order is that of the plan and not that of finishing.
class Pool {
public:
    Pool(const LabOptions& options, const std::vector<Job>& jobs, fs::path scratch, int width)
        : m_Options(options), m_Jobs(jobs), m_Scratch(std::move(scratch)), m_Width(width), m_Runs(jobs.size()) {}

    ~Pool() { StopAll(); }

    // Plays every job; false with `error` at the first run that failed (the others are stopped).
    bool Play(game::LabProgress& progress, std::string& error) {
        const Clock::time_point start = Clock::now();
        while (m_Done < m_Jobs.size()) {
            if (g_Interrupted) {
                error = "interrupted; no report was written";
                return false;
            }
            while (m_Running.size() < static_cast<std::size_t>(m_Width) && m_Next < m_Jobs.size())
                if (!StartNext(error)) return false;
            if (!Wait(error)) return false;
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (const auto text = progress.Update(static_cast<int>(m_Done), elapsed)) {
                std::fputs(text->c_str(), stderr);
                std::fflush(stderr);
            }
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        std::fputs(progress.Finish(static_cast<int>(m_Done), elapsed).c_str(), stderr);
        return true;
    }

    const std::vector<game::LabRun>& runs() const { return m_Runs; }

private:
    bool StartNext(std::string& error) {
        Worker w;
        w.index = m_Next;
        w.job = m_Jobs[m_Next];
        w.folder = m_Scratch / ("run-" + std::to_string(m_Next));
        if (!Spawn(w, PrepareArguments(w.job, m_Options, w.folder), error)) return false;
        ++m_Next;
        // Listed only after a successful Spawn: StopAll signals the pid of each listed worker, and
        // kill with the initial -1 would address every process the lab may signal.
        m_Running.push_back(std::move(w));
        return true;
    }

    // Reads what the workers wrote, and collects each that closed its output.
    bool Wait(std::string& error) {
        std::vector<pollfd> fds;
        // fds[i] belongs to m_Running[i], so the running list must not change until the loop over
        // fds is done; that is why finished slots are gathered first.
        for (const Worker& w : m_Running) fds.push_back({w.out, POLLIN, 0});
        // The 200 ms limit lets Play look at the interrupt flag and refresh the progress even when
        // no worker writes. A signal during the wait gives EINTR, which counts as nothing ready.
        const int ready = poll(fds.data(), fds.size(), 200);
        if (ready < 0 && errno != EINTR) {
            error = std::string("can't watch the workers: ") + std::strerror(errno);
            return false;
        }
        if (ready <= 0) return true;
        std::vector<std::size_t> finished;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            // The read decides whether a worker is done, not the event: POLLHUP can come while
            // bytes are still in the pipe. One buffer is taken per round, and poll reports the
            // rest again next time.
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) m_Running[i].output.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR) finished.push_back(i);
        }
        // Goes from the highest slot down, since Finish erases its slot and may add the worker
        // again at the end. With slots 1 and 3 finished, erasing 3 leaves slot 1 where it was; the
        // other way round, 3 would have moved to 2.
        for (auto it = finished.rbegin(); it != finished.rend(); ++it)
            if (!Finish(*it, error)) return false;
        return true;
    }

    // Reaps a worker whose output has closed and decides what comes next. A profile maker that
    // exited with 0 is followed by the playing process in the same folder, and the job is not yet
    // counted as done. Everything else goes to Collect, so a profile maker that failed is reported
    // there as a failed run.
    bool Finish(std::size_t slot, std::string& error) {
        Worker w = std::move(m_Running[slot]);
        m_Running.erase(m_Running.begin() + static_cast<std::ptrdiff_t>(slot));
        close(w.out);
        int status = 0;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!w.playing && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            w.playing = true;
            // Whatever the profile maker printed must go, as Collect takes the first line of the
            // output for the run.
            w.output.clear();
            if (!Spawn(w, PlayArguments(w.job, m_Options, w.folder), error)) return false;
            m_Running.push_back(std::move(w));
            return true;
        }
        if (!Collect(w, status, m_Runs[w.index], error)) {
            // Kept for a look: the worker's profile and log.
            error.append("\n  (its folder: ").append(w.folder.string()).append(")");
            m_KeepScratch = true;
            return false;
        }
        std::error_code ec;
        fs::remove_all(w.folder, ec);
        ++m_Done;
        return true;
    }

    // Waits for each worker after signalling it, so that none is left as a zombie or still writing
    // when RunLab removes the scratch folder.
    void StopAll() {
        for (Worker& w : m_Running) {
            kill(w.pid, SIGTERM);
            close(w.out);
            int status = 0;
            while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        m_Running.clear();
    }

public:
    bool keepScratch() const { return m_KeepScratch; }

private:
    // Both are references to objects of RunLab, which must outlive the pool.
    const LabOptions& m_Options;
    const std::vector<Job>& m_Jobs;
    fs::path m_Scratch;
    int m_Width;
    std::vector<game::LabRun> m_Runs;
    std::vector<Worker> m_Running;
    std::size_t m_Next = 0;
    std::size_t m_Done = 0;
    bool m_KeepScratch = false;
};

// --- the batch ----------------------------------------------------------------------------------

bool PlanJobs(const LabOptions& options, const ContentFacts& facts, std::vector<Job>& jobs, std::string& error) {
    // Fills `jobs` by preset, then skill, then seed, the order the results keep. Three presets
    // with both skills and 100 runs make 3 * 2 * 100 = 600 jobs.
    std::vector<int> presets;
    if (options.preset == "all") {
        for (int i = 0; i < static_cast<int>(facts.presets.size()); ++i) presets.push_back(i);
    } else {
        const int count = static_cast<int>(facts.presets.size());
        char* end = nullptr;
        const long asked = std::strtol(options.preset.c_str(), &end, 10);
        // An empty text needs its own test, because strtol leaves end at the terminator and
        // returns 0, which would pass as preset 0. Trailing characters as in "2x" stop at the x
        // and are refused; a number too large for long comes back as LONG_MAX and fails the range
        // test.
        if (options.preset.empty() || *end != '\0' || asked < 0 || asked >= count) {
            error = "--preset: '" + options.preset + "' is not all nor a preset from 0 to " + std::to_string(count - 1) +
                    " (" + Joined(facts.presets) + ")";
            return false;
        }
        presets.push_back(static_cast<int>(asked));
    }
    std::vector<std::string> skills;
    if (options.skill == "both") skills = {"average", "perfect"};
    else skills = {options.skill};
    for (const int p : presets)
        for (const std::string& skill : skills)
            for (int i = 0; i < options.runs; ++i) {
                // Past the largest seed the count wraps to 0, as autoplay's does.
                const long long seed = (static_cast<long long>(options.seed) + i) %
                                       (static_cast<long long>(std::numeric_limits<int>::max()) + 1);
                // From seed 2147483646, three runs get 2147483646, 2147483647 and 0. The sum is
                // made in long long, as in int it would overflow before the remainder is taken.
                jobs.push_back({p, facts.presets[static_cast<std::size_t>(p)], skill, static_cast<int>(seed)});
            }
    return true;
}

bool MakeScratch(fs::path& scratch, std::string& error) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    std::string pattern = ((ec ? fs::path("/tmp") : base) / "crumblewick-lab-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in the string itself, so the pattern must be
    // writable and is afterwards the folder's path.
    if (!mkdtemp(pattern.data())) {
        error = std::string("can't make a folder for the runs' profiles: ") + std::strerror(errno);
        return false;
    }
    scratch = pattern;
    return true;
}

bool WriteOutputs(const fs::path& out, const std::vector<game::LabRun>& runs, const game::LabReportInfo& info,
                  std::string& error) {
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        error = "can't make the folder " + out.string() + ": " + ec.message();
        return false;
    }
    const std::vector<game::LabGroup> groups = game::Summarise(runs);
    const std::pair<const char*, std::string> files[] = {
        {"runs.csv", game::RunsCsv(runs)},
        {"summary.json", game::SummaryJson(groups, info.settings)},
        {"report.html", game::ReportHtml(groups, info)},
    };
    for (const auto& [name, text] : files) {
        std::string why;
        if (!platform::Files::WriteAtomic(out / name, text, &why)) {
            error = "can't write " + (out / name).string() + ": " + why;
            return false;
        }
    }
    return true;
}

// Prints one row per group. Runs that did not end in a death count as "at cap": 20 runs with 17
// deaths show 3. The killer's share is rounded by adding a half, so 0.347 becomes 34.7 + 0.5, cut
// to 35 %.
void PrintGroups(const std::vector<game::LabRun>& runs) {
    std::printf("%-10s %-8s %6s %9s %10s %9s  %s\n", "preset", "skill", "runs", "median s", "median d", "at cap",
                "top killer");
    for (const game::LabGroup& g : game::Summarise(runs)) {
        const std::string killer =
            g.topKiller.empty() ? std::string("-")
                                : std::string(g.topKiller).append(" (").append(std::to_string(
                                      static_cast<int>(g.topKillerShare * 100 + 0.5))).append(" %)");
        std::printf("%-10s %-8s %6d %9.1f %10.1f %9d  %s\n", OneLine(g.presetName).c_str(), g.skill.c_str(), g.runs,
                    g.gameSeconds.median, g.distance.median, g.runs - g.deaths, OneLine(killer).c_str());
    }
}

}  // namespace

// Checks the preset and theme against the content first, so a bad option costs no process and
// leaves no folder. Then it plays the jobs and, only if all succeeded, writes the report files and
// prints the table. Progress goes to stderr, which leaves stdout to the results.
int RunLab(const LabOptions& options) {
    // Nothing the loading prints is news to the reader of a lab run; problems still are.
    platform::Log::SetConsoleLevel(platform::LogLevel::Warning);
    ContentFacts facts;
    std::string error;
    if (!ReadContentFacts(facts, error)) return Fail(error);
    if (!options.theme.empty() && std::find(facts.themes.begin(), facts.themes.end(), options.theme) == facts.themes.end())
        return Fail("--theme: no theme is named '" + options.theme + "' (themes: " + Joined(facts.themes) + ")");
    std::vector<Job> jobs;
    if (!PlanJobs(options, facts, jobs, error)) return Fail(error);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // No more workers than jobs, and at least one: 8 cores with 3 jobs give a width of 3.
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound above.
    const int width = std::max(1, std::min(options.jobs > 0 ? options.jobs : static_cast<int>(cores),
                                           static_cast<int>(std::max<std::size_t>(jobs.size(), 1))));
    fs::path scratch;
    if (!MakeScratch(scratch, error)) return Fail(error);

    // Installed before the first worker starts, so that an interrupt leads through the pool's
    // clean-up instead of ending the lab with workers and folders left behind.
    struct sigaction interrupt {};
    interrupt.sa_handler = OnInterrupt;
    sigaction(SIGINT, &interrupt, nullptr);
    sigaction(SIGTERM, &interrupt, nullptr);

    std::fprintf(stderr, "lab: %zu runs (%d per preset and skill) over %d worker%s\n", jobs.size(), options.runs, width,
                 width == 1 ? "" : "s");
    game::LabProgress progress(static_cast<int>(jobs.size()), isatty(STDERR_FILENO) != 0);
    const Clock::time_point start = Clock::now();
    bool played = false;
    bool keep = false;
    std::vector<game::LabRun> runs;
    {
        // The pool lives in a block of its own so that its destructor has stopped and reaped the
        // workers before the scratch folder is removed. The flag and the runs are copied out
        // first, as they go with it.
        Pool pool(options, jobs, scratch, width);
        played = pool.Play(progress, error);
        keep = pool.keepScratch();
        if (played) runs = pool.runs();
    }
    // With the workers gone the default action is right again: an interrupt from here on ends the
    // process, as nothing reads the flag any more.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    if (!keep) {
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }
    if (!played) return Fail(error);

    game::LabReportInfo info;
    info.settings = {options.runs, options.seed, options.maxSeconds, options.theme};
    info.version = CW_VERSION;
    info.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    info.jobs = width;
    if (!WriteOutputs(options.out, runs, info, error)) return Fail(error);
    PrintGroups(runs);
    std::printf("%zu runs in %.1f s; wrote runs.csv, summary.json and report.html to %s\n", runs.size(),
                info.wallSeconds, OneLine(fs::path(options.out).string()).c_str());
    return 0;
}

// The first of a run's two processes: makes the profile in the data folder given on its command
// line, sets it up for the preset and theme, and saves it for the autoplay process that follows.
// Exit code 0 is what makes Pool::Finish start that process, so a profile that was not saved must
// return 1.
int RunLabWorker(const LabWorkerOptions& options) {
    if (!game::PlayerData::Create()) {
        platform::Log::Error("The lab's profile could not be made in the data folder; no run is played.");
        return 1;
    }
    game::PlayerData& profile = *game::PlayerData::instance();
    game::PrepareLabProfile(profile, options.preset, options.theme);
    if (!profile.Save()) {
        platform::Log::Error("The lab's profile could not be saved; no run is played.");
        return 1;
    }
    return 0;
}

}  // namespace crumblewick
