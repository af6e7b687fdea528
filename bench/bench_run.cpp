// One moving frame of a normal run, headless: the shipped run scene with eight segments ahead,
// obstacles, sprinkles and power-ups, physics, missions, and the perfect bot steering. Also
// counts the heap allocations of the frames that load, create and record nothing (the budget is none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/ShowcaseScene.h"
#include "flow/AutoplayBot.h"
#include "flow/GameTypes.h"
#include "flow/QuickRun.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "support/AllocationCounter.h"
#include "track/TrackManager.h"


namespace {

class TempData {
public:
    TempData() {
        path = std::filesystem::temp_directory_path() / ("cw_bench_run_" + std::to_string(std::rand()));
        std::filesystem::create_directories(path);
    }
    ~TempData() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// A track point where nothing is loading: the window is full and no request is on its way.
bool Quiet(const game::TrackManager& tm, platform::Scene& scene) {
    return static_cast<int>(tm.segments().size()) >= game::TrackManager::k_DesiredSegmentCount &&
           platform::AssetCatalogue::For(scene).pendingCount() == 0;
}

void BM_RunFrame(benchmark::State& state) {
    platform::Log::SetConsoleEnabled(false);
    platform::Time::Reset();
    platform::Routines::Clear();
    platform::Application::SetTestMode(true);
    TempData data;
    std::string error;
    platform::Files::SetDataDir(data.path.string(), &error);
    platform::Files::SetCacheDir((data.path / "cache").string(), &error);
    platform::Content::SetRoot(CW_SOURCE_CONTENT_DIR);
    game::RegisterGameTypes();
    {
        platform::Scene scene;
        if (!crumblewick::LoadSceneByName(scene, "run", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        game::QuickRun* quick = scene.Find("QuickRun")->GetComponent<game::QuickRun>();
        quick->firstTrackSeed = 11;
        auto* bot = scene.CreateObject("AutoplayBot")->AddComponent<game::AutoplayBot>();
        bot->characterController = quick->characterController;
        bot->SetSkill(game::BotSkill::Perfect);
        game::TrackManager* tm = quick->trackManager.get();

        platform::HeadlessBackend backend;
        // Past the countdown and into full speed's neighbourhood: a steady, moving run.
        backend.StepUntil(scene, [&] { return tm->isMoving(); }, 600);
        backend.Step(scene, 300);

        long quietFrames = 0;
        long quietAllocations = 0;
        // Each frame's own time, for the median: a frame that spawns a segment costs far more than
        // the steady ones the budget is about.
        std::vector<double> frameMicros;
        frameMicros.reserve(static_cast<std::size_t>(state.max_iterations));
        // Frames that write a log or analytics line are events, not steady frames.
        const platform::LogCapture log;
        bool quietLastFrame = Quiet(*tm, scene);
        bool createdLastFrame = false;
        for (auto _ : state) {
            // A finished instantiation hands its copy over on the frame after: that one belongs to
            // the loading too, as does the frame after one that made objects.
            const bool quietBefore = quietLastFrame && Quiet(*tm, scene) && !createdLastFrame;
            const std::size_t segmentsBefore = tm->segments().size();
            const std::uint64_t createdBefore = scene.createdCount();
            const std::size_t linesBefore = log.lines().size();
            const std::size_t eventsBefore = platform::Analytics::events().size();
            const auto start = std::chrono::steady_clock::now();
            testsupport::AllocationCounter::Start();
            scene.Tick(platform::HeadlessBackend::kDefaultFrameTime);
            const long allocations = testsupport::AllocationCounter::Stop();
            frameMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            // A frame that passed a segment asks for the next one, and one that makes objects (a
            // new cloud, a segment's obstacles arriving) must find room for them: those may allocate.
            quietLastFrame = Quiet(*tm, scene);
            createdLastFrame = scene.createdCount() != createdBefore;
            const bool recorded =
                log.lines().size() != linesBefore || platform::Analytics::events().size() != eventsBefore;
            if (quietBefore && tm->segments().size() == segmentsBefore && quietLastFrame && !createdLastFrame &&
                !recorded) {
                ++quietFrames;
                quietAllocations += allocations;
            }
        }
        std::sort(frameMicros.begin(), frameMicros.end());
        state.counters["medianFrameUs"] = frameMicros.empty() ? 0 : frameMicros[frameMicros.size() / 2];
        state.counters["moving"] = tm->isMoving() ? 1 : 0;
        state.counters["quietFrames"] = static_cast<double>(quietFrames);
        state.counters["allocsPerQuietFrame"] =
            quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0;
        state.counters["runsEnded"] = quick->runsEnded();
        scene.SendApplicationQuit();
    }
    platform::Routines::Clear();
}
// One run of the scene per process: the catalogues and the profile are the application's own and
// would outlive a second scene.
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
