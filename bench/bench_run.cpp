// One moving frame of a normal run, headless, in two settings: the shipped quick-run scene (eight
// segments ahead, obstacles, sprinkles and power-ups, physics, missions, the perfect bot steering),
// and the game scene itself, where the running game's screen draws its HUD through the UI and the
// bot plays through the real screens. Both also count the heap allocations of the frames that load,
// create and record nothing (the budget is none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "BenchSupport.h"
#include "app/ShowcaseScene.h"
#include "character/CharacterDatabase.h"
#include "character/ThemeData.h"
#include "character/ThemeDatabase.h"
#include "flow/AutoplayBot.h"
#include "flow/AutoplayPlayer.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/GameTypes.h"
#include "flow/QuickRun.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/assets/Assets.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "powerups/ConsumableDatabase.h"
#include "profile/PlayerData.h"
#include "support/AllocationCounter.h"
#include "track/Coin.h"
#include "track/TrackManager.h"


namespace {

using benchsupport::ResetApplication;
using benchsupport::TempData;

// A track point where nothing is loading: the window is full and no request is on its way.
bool Quiet(const game::TrackManager& tm, platform::Scene& scene) {
    return static_cast<int>(tm.segments().size()) >= game::TrackManager::k_DesiredSegmentCount &&
           platform::AssetCatalogue::For(scene).pendingCount() == 0;
}

// Ticks the scene once per iteration, timing each frame and counting the allocations of the quiet ones.
void MeasureFrames(benchmark::State& state, platform::Scene& scene, const game::TrackManager& tm) {
    long quietFrames = 0;
    long quietAllocations = 0;
    // Each frame's own time, for the median: a frame that spawns a segment costs far more than
    // the steady ones the budget is about.
    std::vector<double> frameMicros;
    frameMicros.reserve(static_cast<std::size_t>(state.max_iterations));
    // Frames that write a log or analytics line are events, not steady frames.
    const platform::LogCapture log;
    bool quietLastFrame = Quiet(tm, scene);
    bool createdLastFrame = false;
    for (auto _ : state) {
        // A finished instantiation hands its copy over on the frame after: that one belongs to
        // the loading too, as does the frame after one that made objects.
        const bool quietBefore = quietLastFrame && Quiet(tm, scene) && !createdLastFrame;
        const std::size_t segmentsBefore = tm.segments().size();
        const std::uint64_t createdBefore = scene.createdCount();
        const std::size_t linesBefore = log.lines().size();
        const std::uint64_t eventsBefore = platform::Analytics::sentCount();
        const auto start = std::chrono::steady_clock::now();
        testsupport::AllocationCounter::Start();
        scene.Tick(platform::HeadlessBackend::kDefaultFrameTime);
        const long allocations = testsupport::AllocationCounter::Stop();
        frameMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        // A frame that passed a segment asks for the next one, and one that makes objects (a
        // new cloud, a segment's obstacles arriving) must find room for them: those may allocate.
        quietLastFrame = Quiet(tm, scene);
        createdLastFrame = scene.createdCount() != createdBefore;
        const bool recorded =
            log.lines().size() != linesBefore || platform::Analytics::sentCount() != eventsBefore;
        if (quietBefore && tm.segments().size() == segmentsBefore && quietLastFrame && !createdLastFrame &&
            !recorded) {
            ++quietFrames;
            quietAllocations += allocations;
        }
    }
    std::sort(frameMicros.begin(), frameMicros.end());
    state.counters["medianFrameUs"] = frameMicros.empty() ? 0 : frameMicros[frameMicros.size() / 2];
    state.counters["moving"] = tm.isMoving() ? 1 : 0;
    state.counters["quietFrames"] = static_cast<double>(quietFrames);
    state.counters["allocsPerQuietFrame"] =
        quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0;
}

// A quick run played by the perfect bot, measured once it is moving at speed; `beforeTheTrack`
// runs as soon as the catalogue is there, before the first segment is drawn.
void MeasureQuickRun(benchmark::State& state, void (*beforeTheTrack)()) {
    TempData data;
    ResetApplication(data);
    std::string error;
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
        if (beforeTheTrack) {
            backend.StepUntil(scene, [&] { return game::ThemeDatabase::dictionnary() != nullptr; }, 600);
            beforeTheTrack();
        }
        // Past the countdown and into full speed's neighbourhood: a steady, moving run.
        backend.StepUntil(scene, [&] { return tm->isMoving(); }, 600);
        backend.Step(scene, 300);

        MeasureFrames(state, scene, *tm);
        state.counters["runsEnded"] = quick->runsEnded();
        scene.SendApplicationQuit();
    }
    platform::Routines::Clear();
}

void BM_RunFrame(benchmark::State& state) { MeasureQuickRun(state, nullptr); }
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// The busiest kitchen: every theme's first zone holds the segments of all its zones, so rockets,
// patrols, shooters, the quiz, the hobs and the props all come up in one stretch of track.
void MixEveryZone() {
    const auto* themes = game::ThemeDatabase::dictionnary();
    if (!themes) return;
    for (const auto& [name, ref] : *themes) {
        game::ThemeData* theme = ref.get();
        if (!theme || theme->zones.empty()) continue;
        std::vector<platform::AssetRef> all;
        for (const game::ThemeZone& zone : theme->zones)
            all.insert(all.end(), zone.prefabList.begin(), zone.prefabList.end());
        theme->zones.front().prefabList = std::move(all);
        theme->zones.front().length = 1000000;
    }
}

void BM_RunFrameMixedZone(benchmark::State& state) { MeasureQuickRun(state, MixEveryZone); }
BENCHMARK(BM_RunFrameMixedZone)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// The same steady frame in the game scene: the running game's screen on top with its HUD drawn by
// the UI, the missions counting, and the bot's hands on the screens as in autoplay. The profile
// has finished the tutorial, so the run is a normal one.
void BM_GameSceneFrame(benchmark::State& state) {
    TempData data;
    ResetApplication(data);
    game::PlayerData::Create();
    if (game::PlayerData* profile = game::PlayerData::instance()) {
        profile->tutorialStep1Done = true;
        profile->Save();
    }
    std::string error;
    {
        platform::Scene scene;
        if (!crumblewick::LoadSceneByName(scene, "main", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        platform::GameObject* hands = scene.CreateObject("Autoplay");
        auto* bot = hands->AddComponent<game::AutoplayBot>();
        bot->SetSkill(game::BotSkill::Perfect);
        auto* player = hands->AddComponent<game::AutoplayPlayer>();
        player->bot = bot;
        player->runs = 1;
        player->firstTrackSeed = 11;
        player->maxRunSeconds = 0;  // no cap: the run goes on for as long as the bot keeps it alive
        player->runStarting = [bot](int, int seed) { bot->Reseed(static_cast<std::uint64_t>(seed)); };

        platform::HeadlessBackend backend;
        game::TrackManager* tm = nullptr;
        // The loadout hands over to the running game once the catalogues are in.
        backend.StepUntil(scene, [&] {
            const game::GameManager* gm = game::GameManager::instance();
            const auto* game = gm ? dynamic_cast<const game::GameState*>(gm->topState()) : nullptr;
            tm = game ? game->trackManager.get() : nullptr;
            return tm && tm->isMoving();
        }, 900);
        if (!tm) {
            state.SkipWithError("the game scene's run never started");
            return;
        }
        backend.Step(scene, 300);

        MeasureFrames(state, scene, *tm);
        const game::GameManager* gm = game::GameManager::instance();
        state.counters["inGame"] = gm && dynamic_cast<const game::GameState*>(gm->topState()) ? 1 : 0;
        state.counters["runsEnded"] = player->runsReported();
        scene.SendApplicationQuit();
    }
    platform::Routines::Clear();
    game::PlayerData::ResetInstanceForTests();
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
