// Saving and loading a full profile: ten high scores, three missions, forty upgrade levels.
// The budget is well under a millisecond for each; the in-memory variants show how much of that
// is the format and how much the disk. Saves go to the writer thread as in the game:
// BM_SaveToDisk is what the game thread pays, BM_SaveDurable the time until the file is on disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "missions/MissionFactory.h"
#include "profile/MissionBase.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/services/Analytics.h"
#include "profile/PlayerData.h"

namespace {

using game::PlayerData;

// Gives the benchmark a randomly named folder under the system's temporary directory and makes it
// the data folder, so saves land there. The destructor removes it, and the error code keeps a
// failed removal from throwing.
class BenchDataDir {
public:
    BenchDataDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("cw_bench_save_" + std::to_string(rd()));
        std::filesystem::create_directories(path);
        platform::Files::SetDataDir(path);
    }
    ~BenchDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

PlayerData& FullProfile() {
    static BenchDataDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        platform::Log::SetConsoleEnabled(false);
        platform::Analytics::SetFileOutput(false);
        game::RegisterMissionKinds();
        PlayerData::SetSaveInBackground(true);
        PlayerData::Create();
        PlayerData& p = *PlayerData::instance();
        p.coins = 123456, p.premiumCandy = 321, p.premiumStar = 12;
        p.consumables = {{game::ConsumableType::COIN_MAG, 3},
                         {game::ConsumableType::EXTRALIFE, 1}};
        for (const char* c : {"Raccoon", "Sprinkle Queen", "Glazed Ghost"}) p.AddCharacter(c);
        p.AddAccessory("Donut:Icing RadGreen");
        p.AddTheme("Garden");
        for (int i = 0; i < 10; ++i) p.InsertScore(1000 * (i + 1), "Player " + std::to_string(i));
        p.missions.clear();
        for (auto type : {game::MissionBase::MissionType::PICKUP, game::MissionBase::MissionType::SLIDING,
                          game::MissionBase::MissionType::CONTINUE}) {
            auto m = game::MissionBase::GetNewMissionFromType(type);
            m->Created();
            p.missions.push_back(m);
        }
        for (int i = 0; i < 40; ++i)
            p.propertyDatabase["Owner" + std::to_string(i / 4) + ":" + std::to_string(i % 4)] = i % 6;
        p.weekDayOflastLogin = "Wednesday";
        p.savedSystemTime = "639000000000000000";
        p.Save();
        p.Flush();
    }
    return *PlayerData::instance();
}

// One save with the writer idle, as at a run's end: the encoding and waking the writer. The
// wait for the disk is left out of the timing.
void BM_SaveToDisk(benchmark::State& state) {
    PlayerData& p = FullProfile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.Save());
        state.PauseTiming();
        p.Flush();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMicrosecond);

// Back to back, as a burst of purchases saves: most states are superseded before the writer
// reaches them, so the game thread never queues up behind the disk.
void BM_SaveBurst(benchmark::State& state) {
    PlayerData& p = FullProfile();
    for (auto _ : state) benchmark::DoNotOptimize(p.Save());
    p.Flush();
}
BENCHMARK(BM_SaveBurst)->Unit(benchmark::kMicrosecond);

void BM_SaveDurable(benchmark::State& state) {
    PlayerData& p = FullProfile();
    for (auto _ : state) {
        p.Save();
        benchmark::DoNotOptimize(p.Flush());
    }
}
BENCHMARK(BM_SaveDurable)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReadFromDisk(benchmark::State& state) {
    PlayerData& p = FullProfile();
    // Writes the file first, so the reads have one to load even when this benchmark is run alone.
    p.Save();
    for (auto _ : state) benchmark::DoNotOptimize(p.Read());
}
BENCHMARK(BM_ReadFromDisk)->Unit(benchmark::kMicrosecond);

void BM_EncodeInMemory(benchmark::State& state) {
    PlayerData& p = FullProfile();
    for (auto _ : state) benchmark::DoNotOptimize(p.ToSaveBytes());
    // The size comes from one more encoding after the timed loop, and turns the result into bytes
    // per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.ToSaveBytes().size()));
}
BENCHMARK(BM_EncodeInMemory)->Unit(benchmark::kMicrosecond);

void BM_ParseInMemory(benchmark::State& state) {
    const auto bytes = FullProfile().ToSaveBytes();
    // Parsing fills a separate object, reused on every pass, and leaves the shared profile
    // untouched.
    PlayerData target;
    for (auto _ : state) benchmark::DoNotOptimize(PlayerData::ReadFromBytes(bytes, target));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
