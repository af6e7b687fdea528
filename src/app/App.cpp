#include "app/App.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "app/Commands.h"
#include "app/GameContentCheck.h"
#include "app/LabCommand.h"
#include "flow/GameTypes.h"
#include "flow/QuickRun.h"
#include "missions/MissionFactory.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/assets/ContentPacks.h"
#include "platform/assets/HttpFetch.h"
#include "platform/content/Content.h"
#include "profile/PlayerData.h"

namespace crumblewick {

namespace {
// An unset optional means the option was not given, and ApplyGlobals then leaves that setting
// alone. The play options are parsed for any command, but RunApp passes them on to RunGame alone.
struct GlobalOptions {
    std::optional<std::string> dataDir;
    std::optional<std::string> cacheDir;
    std::optional<std::string> contentDir;
    std::optional<std::uint64_t> seed;
    std::string contentUrl;
    PlayOptions play;
};

// CLI11's own range check prints the whole number range in its message, and its conversion lets
// "-1" wrap into a huge unsigned seed; this one says plainly what a count or a seed must be.
template <class Number>
CLI::Validator WholeNumberAtLeastZero() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // The minus sign is looked for before the conversion because from_chars treats it by
            // type: for an int it would accept "-5", and for an unsigned type it would call "-5"
            // no number at all. Both get the same plain message here.
            if (text.starts_with('-')) return "must be 0 or more, not '" + text + "'";
            Number value = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // Tested ahead of the general error so that a number too big for its type gets its own
            // message: "3000000000" passes as a 64-bit seed but is too large for an int count.
            if (ec == std::errc::result_out_of_range) return "'" + text + "' is too large";
            // from_chars stops at the first character it can't use and still reports success, so
            // "12abc" yields 12 with ptr at the "a". Comparing ptr with the end is what refuses
            // it.
            if (ec != std::errc() || ptr != end || text.empty()) return "must be a whole number, not '" + text + "'";
            return {};
        },
        "N>=0");
}

// An empty folder name would quietly mean "the default", which for the data folder is the
// player's real profile.
CLI::Validator FolderName() {
    return CLI::Validator(
        [](std::string& text) -> std::string { return text.empty() ? "needs a folder, not an empty name" : ""; },
        "DIR");
}

// Game seconds: a positive, finite number.
CLI::Validator PositiveSeconds() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double value = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // from_chars reads "inf" and "nan" as valid doubles, hence the test for a finite
            // value. Exponents are fine: "1e2" is 100 seconds.
            if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(value))
                return "must be a number of seconds, not '" + text + "'";
            if (value <= 0) return "must be more than 0 seconds, not '" + text + "'";
            return {};
        },
        "T>0");
}

// Leaves the decision to HttpFetch, so there is no second copy of the rule here. The message names
// the schemes by hand and has to be changed along with that rule.
CLI::Validator WebAddress() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (platform::HttpFetch::IsAllowedUrl(text)) return {};
            return "must be an http:// or https:// address, not '" + text + "'";
        },
        "URL");
}

// Writes to stderr, which leaves stdout to the commands' own results. The return value is 1 in
// every case, so a caller can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", OneLine("crumblewick: " + message).c_str());
    return 1;
}

// Exit code 0 when every option could be applied.
int ApplyGlobals(const GlobalOptions& g) {
    // The first option that can't be applied ends the function; those applied before it stay
    // applied, which does no harm as RunApp then exits.
    std::string error;
    if (g.dataDir && !platform::Files::SetDataDir(*g.dataDir, &error)) return Fail("--data-dir: " + error);
    if (g.cacheDir && !platform::Files::SetCacheDir(*g.cacheDir, &error)) return Fail("--cache-dir: " + error);
    if (g.contentDir) {
        SetContentDir(*g.contentDir);
        std::error_code ec;
        // Tests ContentDir() rather than the text from the command line, so the path checked is
        // the one later loads are given. With the error_code overload a path that can't be
        // examined counts as missing instead of throwing.
        if (!std::filesystem::is_directory(ContentDir(), ec))
            return Fail("--content-dir: the content folder " + ContentDir().string() + " does not exist");
    }
    if (g.seed) {
        platform::Random::Shared().Seed(*g.seed);
        // The shared generator takes all 64 bits, but this seed is an int, so it is folded into 0
        // to 2147483646: 3000000000 becomes 852516353. Smaller seeds pass through unchanged.
        game::QuickRun::SetCommandLineSeed(static_cast<int>(*g.seed % 2147483647u));
    }
    return 0;
}

// The game and `save show` keep the profile in the data folder; without one they can't work.
int RequireDataDir() {
    if (!platform::Files::DataDir().empty()) return 0;
    return Fail("there is nowhere to keep the profile; say where with --data-dir DIR");
}

// The game and the bot save from their frame loops, where the disk's flush would cost frames: the
// profile's writer thread does the writing, and everything saved is on disk (and any failure in
// the log) before the process ends and lets go of the profile's lock.
template <class Loop>
int WithSavesInBackground(Loop loop) {
    game::PlayerData::SetSaveInBackground(true);
    const int code = loop();
    if (game::PlayerData* profile = game::PlayerData::instance()) profile->Flush();
    game::PlayerData::SetSaveInBackground(false);
    return code;
}
}  // namespace

int RunApp(int argc, char** argv) {
    CLI::App app{"Crumblewick: roll a donut down an endless kitchen track.", "crumblewick"};
    app.set_version_flag("--version", std::string("crumblewick ") + CW_VERSION);
    // Global options may also follow a subcommand (`save show --data-dir DIR`).
    app.fallthrough();

    GlobalOptions g;
    app.add_option("--data-dir", g.dataDir, "Folder that keeps the profile and other saved data")
        ->type_name("DIR")
        ->check(FolderName());
    app.add_option("--cache-dir", g.cacheDir, "Folder for temporary files")->type_name("DIR")->check(FolderName());
    app.add_option("--content-dir", g.contentDir, "Folder of the game's content")
        ->type_name("DIR")
        ->check(FolderName());
    app.add_option("--seed", g.seed, "Seed of the random generator")
        ->type_name("N")
        ->check(WholeNumberAtLeastZero<std::uint64_t>());
    app.add_option("--frames", g.play.frames,
                   "Quit after this many frames (default: when the player quits; 300 headless)")
        ->type_name("N")
        ->check(WholeNumberAtLeastZero<int>());
    app.add_option("--screenshot", g.play.screenshot, "Capture the last frame to this PNG file")->type_name("FILE");
    app.add_flag("--headless", g.play.headless, "Run without a window");
    app.add_option("--content-url", g.contentUrl,
                   "Manifest of content packs to download (default: all content is on the device)")
        ->type_name("URL")
        ->check(WebAddress());
    app.add_option("--scene", g.play.scene, "Open this scene of the content folder instead of the game (e.g. showcase)")
        ->type_name("NAME");
    app.add_option("--fps", g.play.fps, "Frame-rate cap of the window (default 30; 0: uncapped, vsync off)")
        ->type_name("N")
        ->check(WholeNumberAtLeastZero<int>());
    app.add_flag("--empty", g.play.empty, "Open a window that only clears and presents (the reference for frame cost)");

    CLI::App* save = app.add_subcommand("save", "Save-file tools");
    save->fallthrough();
    save->require_subcommand(1);

    std::optional<std::string> showFile;
    CLI::App* show = save->add_subcommand("show", "Print a profile as JSON (the data folder's, or FILE's)");
    show->fallthrough();
    show->add_option("FILE", showFile, "A save file to read; nothing is written")->type_name("FILE");

    std::string checkFile;
    CLI::App* check = save->add_subcommand("check", "Exit 0 when FILE is a readable save file");
    check->fallthrough();
    check->add_option("FILE", checkFile, "The save file to check")->type_name("FILE")->required();

    AutoplayOptions autoplay;
    std::string skill = "average";
    CLI::App* autoplayCommand = app.add_subcommand(
        "autoplay", "A bot plays runs headless on the data folder's profile and reports each (run i: seed --seed + i)");
    autoplayCommand->fallthrough();
    autoplayCommand->add_option("--runs", autoplay.runs, "Runs to play (default 10)")
        ->type_name("N")
        ->check(WholeNumberAtLeastZero<int>());
    autoplayCommand->add_option("--skill", skill, "perfect, or average: reacts late and errs now and then (default)")
        ->type_name("SKILL")
        ->check(CLI::IsMember({"perfect", "average"}));
    autoplayCommand->add_option("--max-seconds", autoplay.maxSeconds,
                                "End a run still alive after this many game seconds (default 600)")
        ->type_name("T")
        ->check(PositiveSeconds());
    std::string revive = "never";
    autoplayCommand->add_option("--revive", revive, "never (default), candy: three premium candies, or video")
        ->type_name("WHEN")
        ->check(CLI::IsMember({"never", "candy", "video"}));
    autoplayCommand->add_option("--name", autoplay.name, "The name typed into the game-over screen (default Bot)")
        ->type_name("NAME");
    autoplayCommand->add_flag("--json", autoplay.json, "One JSON object per run on its own line, then a summary");
    autoplayCommand->add_option("--challenge", autoplay.challenge, "Play every run as a menu challenge: weekly, onelife or sprint")
        ->type_name("NAME")
        ->check(CLI::IsMember({"weekly", "onelife", "sprint"}));
    std::string energy = "unlimited";
    autoplayCommand->add_option("--energy", energy,
                                "unlimited (default): the pantry is filled before every run; real: runs cost donuts and "
                                "the bot stops when none is left")
        ->type_name("MODE")
        ->check(CLI::IsMember({"unlimited", "real"}));
    autoplayCommand->add_flag("--shop", autoplay.shop,
                              "Before every run, spend the purse in the fryer: the cheapest power-up upgrade first, "
                              "through the real screens (the JSON lines list what was bought)");

    LabOptions lab;
    CLI::App* labCommand = app.add_subcommand(
        "lab", "Play many autoplay runs per difficulty preset and write runs.csv, summary.json and report.html");
    labCommand->fallthrough();
    labCommand->add_option("--runs", lab.runs, "Runs per preset and skill (default 1000)")
        ->type_name("N")
        ->check(WholeNumberAtLeastZero<int>());
    labCommand->add_option("--skill", lab.skill, "average (default), perfect or both")
        ->type_name("SKILL")
        ->check(CLI::IsMember({"average", "perfect", "both"}));
    labCommand->add_option("--preset", lab.preset, "all (default), or the index of one difficulty preset")
        ->type_name("I");
    labCommand->add_option("--theme", lab.theme, "Play on this theme (default: a new profile's)")->type_name("NAME");
    labCommand->add_option("--jobs", lab.jobs, "Runs played at once, one process each (default: one per core)")
        ->type_name("J")
        ->check(WholeNumberAtLeastZero<int>());
    labCommand->add_option("--out", lab.out, "Folder for the report (default lab-report)")
        ->type_name("DIR")
        ->check(FolderName());
    labCommand->add_option("--max-seconds", lab.maxSeconds,
                           "End a run still alive after this many game seconds (default 600)")
        ->type_name("T")
        ->check(PositiveSeconds());

    // What the lab starts to make each run's profile; not for people, so not in the help.
    LabWorkerOptions labWorker;
    CLI::App* labWorkerCommand = app.add_subcommand("lab-worker", "");
    labWorkerCommand->group("");
    labWorkerCommand->fallthrough();
    labWorkerCommand->add_option("--preset", labWorker.preset)->check(WholeNumberAtLeastZero<int>());
    labWorkerCommand->add_option("--theme", labWorker.theme);

    CLI::App* content = app.add_subcommand("content", "Content tools");
    content->fallthrough();
    content->require_subcommand(1);
    CLI::App* contentCheck =
        content->add_subcommand("check", "Load every asset of the content folder and report what is wrong");
    contentCheck->fallthrough();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    // The run controller's seed is an int; past that it would wrap into "seed from the clock".
    const bool playsRuns = autoplayCommand->parsed() || labCommand->parsed() || labWorkerCommand->parsed();
    if (playsRuns && g.seed && *g.seed > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return Fail("--seed: autoplay seeds runs with whole numbers up to " +
                    std::to_string(std::numeric_limits<int>::max()));
    if (const int failed = ApplyGlobals(g)) return failed;
    // The save tools read and write missions but play nothing: they get the mission kinds and no
    // other hook, so making a profile starts no catalogue load and touches no scene.
    if (show->parsed()) {
        game::RegisterMissionKinds();
        if (showFile) return SaveShow(std::filesystem::path(*showFile));
        if (const int failed = RequireDataDir()) return failed;
        return SaveShow(std::nullopt);
    }
    if (check->parsed()) {
        game::RegisterMissionKinds();
        return SaveCheck(checkFile);
    }
    // Content may name any registered type, so registration comes before anything loads.
    game::RegisterGameTypes();
    if (contentCheck->parsed()) return PrintContentCheck(ContentDir(), std::cout);
    // Every run of the lab plays on a profile of its own; the player's is never touched.
    if (labCommand->parsed()) {
        if (g.seed) lab.seed = static_cast<int>(*g.seed);
        platform::Content::SetRoot(ContentDir());
        return RunLab(lab);
    }
    if (const int failed = RequireDataDir()) return failed;
    platform::Content::SetRoot(ContentDir());
    if (autoplayCommand->parsed()) {
        if (g.seed) autoplay.seed = static_cast<int>(*g.seed);
        autoplay.skill = skill == "perfect" ? BotSkillChoice::Perfect : BotSkillChoice::Average;
        autoplay.revive = revive == "candy"   ? BotReviveChoice::Candy
                          : revive == "video" ? BotReviveChoice::Video
                                              : BotReviveChoice::Never;
        autoplay.unlimitedEnergy = energy == "unlimited";
        return WithSavesInBackground([&] { return RunAutoplay(autoplay); });
    }
    if (labWorkerCommand->parsed()) return RunLabWorker(labWorker);
    // The game opens on its start-up screen, whose start button hands over to the game scene.
    if (g.play.scene.empty()) g.play.scene = "startup";
    // The bot plays what ships; only a player's game fetches packs.
    platform::ContentPacks::Configure(g.contentUrl);
    const int code = WithSavesInBackground([&] { return RunGame(g.play); });
    platform::ContentPacks::Reset();
    return code;
}

}  // namespace crumblewick
