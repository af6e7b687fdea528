/*
 * Plays a batch of bot runs in the game scene without a window, printing a line per run and then a
 * summary. RunAutoplay sets the process-wide state first (clock, test mode, log level, advert
 * draws). Play then loads the scene, adds a bot and the player component that drives it, and steps
 * the headless backend until the player is finished, a quit is requested or the frame budget is
 * spent. Two callbacks link the player to this code: one reseeds the bot as a run starts, the
 * other hands the finished run to the report. Routines are cleared last, after Play has destroyed
 * its scene.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/ShowcaseScene.h"
#include "flow/AutoplayBot.h"
#include "flow/AutoplayPlayer.h"
#include "platform/GameObject.h"
#include "platform/JsonWriter.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/Application.h"
#include "services/ADSupport.h"

namespace crumblewick {

namespace {

using Clock = std::chrono::steady_clock;

// Loaded directly, so the bot skips the start-up screen that a player's game opens on.
constexpr const char* kGameScene = "main";
// Frames a run may take beyond its game-second cap (the countdown, the death wait, a revive video,
// the game-over screen, a tutorial's stops) before the bot gives up on a run that never ends.
constexpr int kSpareFramesPerRun = 30 * 180;

// Different bots on the same track make different mistakes; the same bot, the same ones.
std::uint64_t BotSeed(int trackSeed, BotSkillChoice skill) {
    // Going through uint32 keeps a negative seed from being sign-extended. The product wraps
    // modulo 2^64, and as the factor is odd, different track seeds can't give the same product.
    // The last term separates the skills: track seed 0 gives 1 for perfect and 2 for average.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(trackSeed)) * 0x9E3779B97F4A7C15ull +
           (skill == BotSkillChoice::Perfect ? 1u : 2u);
}

// Takes a copy because it sorts. No values give 0, which is what the summary shows when no run was
// played.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    // An odd count has a middle value; an even one averages the two around the middle: 1, 3, 8, 20
    // has mid 2 and gives (3 + 8) / 2 = 5.5.
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

game::ReviveChoice ToGame(BotReviveChoice choice) {
    switch (choice) {
        case BotReviveChoice::Candy: return game::ReviveChoice::Candy;
        case BotReviveChoice::Video: return game::ReviveChoice::Video;
        case BotReviveChoice::Never: break;
    }
    return game::ReviveChoice::Never;
}

// Keeps the measured time apart from the game's own record, since it differs between two otherwise
// equal runs.
struct Played {
    game::AutoplayRun run;
    double wallSeconds = 0;
};

// Prints a run as soon as it ends and keeps a copy for the summary. Output is flushed after each
// print, so a program reading from a pipe sees a run at once. Call Header first, Run per finished
// run, Summary last.
class Report {
public:
    explicit Report(bool json) : m_Json(json) {}

    void Header() const {
        if (m_Json) return;
        // The column widths repeat those of the format in Run; change them together.
        std::printf("%4s %11s %10s %9s %9s %5s %5s %9s %8s %7s %4s %6s  %s\n", "run", "seed", "distance", "score",
                    "sprinkles", "candy", "stars", "power-ups", "game s", "frames", "rank", "claims", "death");
        std::fflush(stdout);
    }

    void Run(const Played& p) {
        m_Played.push_back(p);
        const game::AutoplayRun& r = p.run;
        if (m_Json) {
            std::printf("%s\n", RunLine(p).c_str());
        } else {
            const std::string rank = r.rank ? std::to_string(*r.rank) : std::string("-");
            // The tutorial flag wins over a death. A death without a name shows as "(unknown)",
            // and no death at all means the run reached its time cap.
            std::string death = r.tutorial ? std::string("tutorial")
                                : r.death   ? (r.death->empty() ? std::string("(unknown)") : OneLine(*r.death))
                                            : std::string("alive at the cap");
            if (r.revived) death.append(" (revived once)");
            std::printf("%4d %11d %10.1f %9d %9d %5d %5d %9d %8.1f %7d %4s %6d  %s\n", r.index + 1, r.seed, r.distance,
                        r.score, r.coins, r.premiumCandy, r.premiumStar, r.powerups, r.gameSeconds, r.frames,
                        rank.c_str(), r.missionsClaimed, death.c_str());
        }
        std::fflush(stdout);
    }

    void Summary(double wallSeconds) const {
        std::vector<double> distances, seconds;
        double simulated = 0;
        for (const Played& p : m_Played) {
            distances.push_back(p.run.distance);
            seconds.push_back(p.run.gameSeconds);
            simulated += p.run.gameSeconds;
        }
        // Uses the wall time of the whole batch, not the sum of the runs' own: 600 game seconds in
        // 3 wall seconds give 200. The test avoids dividing by zero.
        const double rate = wallSeconds > 0 ? simulated / wallSeconds : 0;
        if (m_Json) {
            platform::JsonWriter w(false);
            w.BeginObject()
                .Field("runs", static_cast<int>(m_Played.size()))
                .Field("medianDistance", Median(distances))
                .Field("medianGameSeconds", Median(seconds))
                .Field("simulatedPerWallSecond", rate)
                .EndObject();
            std::printf("%s\n", w.str().c_str());
        } else {
            std::printf("%zu run%s: median distance %.1f, median %.1f game seconds, %.0f game seconds per wall second\n",
                        m_Played.size(), m_Played.size() == 1 ? "" : "s", Median(distances), Median(seconds), rate);
        }
        std::fflush(stdout);
    }

private:
    static std::string RunLine(const Played& p) {
        const game::AutoplayRun& r = p.run;
        platform::JsonWriter w(false);
        w.BeginObject()
            .Field("seed", r.seed)
            .Field("distance", r.distance)
            .Field("score", r.score)
            .Field("coins", r.coins)
            .Field("premiumCandy", r.premiumCandy)
            .Field("premiumStar", r.premiumStar)
            .Field("powerups", r.powerups)
            .Field("powerupSeconds", r.powerupSeconds)
            .Field("zone", r.zone)
            .Field("gameSeconds", r.gameSeconds)
            .Field("frames", r.frames)
            .Key("death");
        // Null means no death, while a death without a name stays an empty string, so a reader can
        // tell the two apart. The tutorial flag doesn't hide the death here as it does in the
        // table.
        if (r.death) w.Value(std::string_view(*r.death));
        else w.Null();
        w.Field("tutorial", r.tutorial)
            .Field("revived", r.revived)
            .Field("missionsClaimed", r.missionsClaimed)
            .Key("missionRewards")
            .BeginObject()
            .Field("coins", r.missionCoins)
            .Field("premiumCandy", r.missionPremiumCandy)
            .EndObject()
            .Key("menuRewards")
            .BeginObject()
            .Field("coins", r.menuCoins)
            .Field("premiumCandy", r.menuPremiumCandy)
            .Field("premiumStar", r.menuPremiumStar)
            .EndObject()
            .Key("achievementsUnlocked")
            .BeginArray();
        for (const std::string& name : r.achievementsUnlocked) w.Value(std::string_view(name));
        w.EndArray().Key("rank");
        if (r.rank) w.Value(*r.rank);
        else w.Null();
        w.Key("purchases").BeginArray();
        // Coins, premiumCandy and premiumStar are the names of the run's totals above; the
        // purchase record calls the same three sprinkles, candies and stars.
        for (const game::AutoplayPurchase& bought : r.purchases)
            w.BeginObject()
                .Field("article", std::string_view(bought.article))
                .Field("property", std::string_view(bought.property))
                .Field("level", bought.level)
                .Field("coins", bought.sprinkles)
                .Field("premiumCandy", bought.candies)
                .Field("premiumStar", bought.stars)
                .EndObject();
        w.EndArray();
        // Last, so that a comparison of two runs can cut it off: the one field that differs.
        w.Field("wallSeconds", p.wallSeconds).EndObject();
        return w.str();
    }

    bool m_Json;
    std::vector<Played> m_Played;
};

// Goes through the log at error level, which still passes the warning threshold set in
// RunAutoplay.
int Fail(const std::string& message) {
    platform::Log::Error(OneLine(message));
    return 1;
}

int Play(const AutoplayOptions& options) {
    // Declared first, so it is destroyed after the other locals. The bot and player pointers below
    // belong to its objects and must not be used beyond it.
    platform::Scene scene;
    std::string error;
    if (!LoadSceneByName(scene, kGameScene, error))
        return Fail("Can't open the game scene " + std::string(kGameScene) + ": " + error);
    platform::GameObject* hands = scene.CreateObject("Autoplay");
    game::AutoplayBot* bot = hands->AddComponent<game::AutoplayBot>();
    bot->SetSkill(options.skill == BotSkillChoice::Perfect ? game::BotSkill::Perfect : game::BotSkill::Average);
    game::AutoplayPlayer* player = hands->AddComponent<game::AutoplayPlayer>();
    player->bot = bot;
    player->runs = options.runs;
    player->firstTrackSeed = options.seed;
    player->maxRunSeconds = static_cast<float>(options.maxSeconds);
    player->revive = ToGame(options.revive);
    player->playerName = options.name;
    player->challenge = options.challenge;
    player->unlimitedEnergy = options.unlimitedEnergy;
    player->shop = options.shop;

    Report report(options.json);
    // On stderr, so the JSON lines on stdout stay one object each.
    std::fprintf(stderr, "%s\n",
                 options.unlimitedEnergy
                     ? "Run energy: unlimited (the bot's pantry is filled before every run; --energy real spends it)."
                     : "Run energy: real (every run costs a donut; the bot stops when none is left).");
    report.Header();
    Clock::time_point runStart = Clock::now();
    player->runStarting = [&](int, int seed) {
        // Reseeding at every start makes the bot's mistakes depend on the run's track seed and the
        // skill, not on how many runs were played before.
        bot->Reseed(BotSeed(seed, options.skill));
        runStart = Clock::now();
    };
    player->runEnded = [&](const game::AutoplayRun& r) {
        report.Run({r, std::chrono::duration<double>(Clock::now() - runStart).count()});
    };

    platform::HeadlessBackend backend;
    // At 1/30 second a frame, the default 600 seconds make 18000 frames, plus 5400 spare: 23400 a
    // run. The budget is pooled over the batch, so frames left by short runs are there for later
    // ones. Doubles keep a huge --runs or --max-seconds from overflowing.
    const double framesPerRun = options.maxSeconds / backend.frameTime() + kSpareFramesPerRun;
    const double frameBudget = std::max(1.0, framesPerRun * std::max(options.runs, 1));
    const Clock::time_point start = Clock::now();
    double frames = 0;
    // No runs asked for: nothing to play, and nothing is started.
    while (options.runs > 0 && !player->finished() && !platform::SceneManager::quitRequested() && frames < frameBudget) {
        backend.Step(scene);
        ++frames;
    }
    // Covers the stepping alone, not the loading of the scene.
    const double wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    report.Summary(wallSeconds);
    // Leaving the loop by a quit request doesn't count as stuck; the player's own verdict then
    // decides the exit code.
    const bool stuck = options.runs > 0 && !player->finished() && frames >= frameBudget;
    // Read before the quit message goes out, so whatever components do on quitting can't alter it.
    const bool failed = player->failed();
    scene.SendApplicationQuit();
    if (stuck) return Fail("A run did not end within its frame budget; the bot stopped.");
    // The bot said why on the log; the runs it did play were reported.
    if (player->outOfEnergy()) return 0;
    // Reached when the batch was neither stuck nor out of energy. Running out of donuts is tested
    // first and exits with 0, whatever failed says.
    return failed ? 1 : 0;
}

}  // namespace

int RunAutoplay(const AutoplayOptions& options) {
    platform::Time::Reset();
    platform::Time::SetTargetFrameRate(30);
    // Nobody watches the bot: links are recorded, never opened, and the log keeps to problems.
    platform::Application::SetTestMode(true);
    platform::Log::SetConsoleLevel(platform::LogLevel::Warning);
    // Which advert service a video offer uses is a draw; from the seed, a run with a video revive
    // plays the same way twice.
    game::ADSupport::SeedDraws(static_cast<std::uint64_t>(static_cast<std::uint32_t>(options.seed)));
    const int exitCode = Play(options);
    // Play's scene is already gone here, so no object in it can start another routine after the
    // clearing.
    platform::Routines::Clear();
    return exitCode;
}

}  // namespace crumblewick
