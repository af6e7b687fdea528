// Start-up to an interactive menu, headless, with the content on disk: from nothing loaded (no
// catalogue, no profile, a new data folder) to the game scene's menu with "Roll!" usable - the scene
// read and built, the profile made, the character and theme catalogues in, the donut, the kitchen
// and the decoration on the pedestal. The budget is 300 ms; the frames it took are reported too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "BenchSupport.h"
#include "app/ShowcaseScene.h"
#include "character/CharacterDatabase.h"
#include "character/ThemeDatabase.h"
#include "flow/GameManager.h"
#include "flow/GameTypes.h"
#include "flow/LoadoutState.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "powerups/ConsumableDatabase.h"
#include "profile/PlayerData.h"
#include "track/Coin.h"
#include "track/TrackManager.h"

namespace {

using benchsupport::ResetApplication;
using benchsupport::TempData;

bool MenuReady() {
    const game::GameManager* gm = game::GameManager::instance();
    const auto* menu = gm ? dynamic_cast<const game::LoadoutState*>(gm->topState()) : nullptr;
    return menu && menu->runButtonReady();
}

void BM_StartupToMenu(benchmark::State& state) {
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TempData data;
        ResetApplication(data, false);
        state.ResumeTiming();
        {
            game::RegisterGameTypes();
            game::InstallProfileHooks();
            platform::Scene scene;
            std::string error;
            if (!crumblewick::LoadSceneByName(scene, "main", error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            platform::HeadlessBackend backend;
            int stepped = 0;
            while (!MenuReady() && stepped < 600) {
                backend.Step(scene, 1);
                ++stepped;
            }
            if (!MenuReady()) {
                state.SkipWithError("the menu never became ready");
                return;
            }
            frames += stepped;
            state.PauseTiming();
            scene.SendApplicationQuit();
        }
        platform::Routines::Clear();
        game::PlayerData::ResetInstanceForTests();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartupToMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
