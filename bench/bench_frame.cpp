// One headless frame of a busy scene: a thousand objects whose components each do a little work
// every Update, and two hundred routines waiting (half on game seconds, half on a condition).
// This is the engine's own share of the frame, before any game system adds to it.
// A second case runs the showcase scene (donut, track, pickups, barricades, all drawn) headless,
// so transform reads for physics and render recording are part of what is measured.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "app/ShowcaseScene.h"
#include "flow/GameTypes.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shader.h"
#include "track/TrackTypes.h"

namespace {

using platform::Routine;

class Bobber : public platform::Component {
public:
    explicit Bobber(float phase) : m_Phase(phase) {}

    // Wakes every `period` game seconds, as power-up timers and spawners do.
    Routine Pulse(float period) {
        for (;;) {
            co_await platform::WaitForSeconds(period);
            ++pulses;
        }
    }
    // Wakes once every `every` frames of this component's own counting, as load waits do.
    Routine Watch(int every) {
        for (;;) {
            const int target = m_Updates + every;
            co_await platform::WaitUntil([this, target] { return m_Updates >= target; });
            ++pulses;
        }
    }

    int pulses = 0;

protected:
    void Update() override {
        ++m_Updates;
        m_Phase += platform::Time::deltaTime();
        const platform::Vector3 p = transform().localPosition();
        transform().SetLocalPosition({p.x, 0.25f * std::sin(m_Phase * 3.0f), p.z});
    }

private:
    float m_Phase;
    int m_Updates = 0;
};

void BM_HeadlessFrame(benchmark::State& state) {
    constexpr int kObjects = 1000;
    constexpr int kRoutines = 200;
    platform::Log::SetConsoleEnabled(false);
    platform::Time::Reset();
    platform::Routines::Clear();
    {
        platform::Scene scene;
        for (int i = 0; i < kObjects; ++i) {
            auto* bobber = scene.CreateObject("Bobber")->AddComponent<Bobber>(static_cast<float>(i) * 0.01f);
            if (i >= kRoutines) continue;
            if (i % 2 == 0)
                bobber->StartRoutine(bobber->Pulse(0.1f + 0.02f * static_cast<float>(i % 50)));
            else
                bobber->StartRoutine(bobber->Watch(2 + i % 11));
        }
        // Past the first frames, so pending Starts and first resumes are not what is measured.
        for (int i = 0; i < 10; ++i) scene.Tick(platform::HeadlessBackend::kDefaultFrameTime);

        for (auto _ : state) scene.Tick(platform::HeadlessBackend::kDefaultFrameTime);

        state.counters["objects"] = static_cast<double>(scene.objectCount());
        state.counters["routines"] = static_cast<double>(platform::Routines::RunningCount());
    }
    platform::Routines::Clear();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_ShowcaseFrame(benchmark::State& state) {
    platform::Log::SetConsoleEnabled(false);
    platform::Time::Reset();
    platform::Routines::Clear();
    platform::Shader::ResetGlobals();
    platform::RenderBackend::SetActive(nullptr);
    game::RegisterGameTypes();
    game::RegisterTrackTypes();
    platform::Content::SetRoot(CW_SOURCE_CONTENT_DIR);
    {
        platform::HeadlessBackend backend;
        auto scene = std::make_unique<platform::Scene>();
        std::string error;
        if (!crumblewick::LoadSceneByName(*scene, "showcase", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The frame as a renderer would receive it: the whole draw list.
        platform::RenderSystem::For(*scene).recordHeadless = true;
        backend.Step(*scene, 10);

        for (auto _ : state) backend.Step(*scene);

        state.counters["objects"] = static_cast<double>(scene->objectCount());
        state.counters["draws"] = static_cast<double>(platform::RenderSystem::For(*scene).lastFrame().draws.size());
    }
    platform::Routines::Clear();
}
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
