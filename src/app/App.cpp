#include "app/App.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <cstdint>
#include <system_error>
#include <optional>
#include <string>

#include "app/Commands.h"
#include "flow/GameTypes.h"
#include "platform/Files.h"
#include "platform/content/Content.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace crumblewick {

namespace {
struct GlobalOptions {
    std::string dataDir;
    std::string cacheDir;
    std::string contentDir;
    std::optional<std::uint64_t> seed;
    PlayOptions play;
};

// CLI11's own range check prints the whole double range in its message; this one says it plainly.
CLI::Validator WholeNumberAtLeastZero() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            long long value = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (ec != std::errc() || ptr != end) return "must be a whole number, not '" + text + "'";
            if (value < 0) return "must be 0 or more";
            return {};
        },
        "N>=0");
}

void ApplyGlobals(const GlobalOptions& g) {
    if (!g.dataDir.empty()) platform::Files::SetDataDir(g.dataDir);
    if (!g.cacheDir.empty()) platform::Files::SetCacheDir(g.cacheDir);
    if (!g.contentDir.empty()) {
        SetContentDir(g.contentDir);
        std::error_code ec;
        if (!std::filesystem::is_directory(ContentDir(), ec))
            platform::Log::Warning(platform::Log::Format("The content folder {0} does not exist.", ContentDir().string()));
    }
    if (g.seed) platform::Random::Shared().Seed(*g.seed);
}
}  // namespace

int RunApp(int argc, char** argv) {
    CLI::App app{"Crumblewick: roll a donut down an endless kitchen track.", "crumblewick"};
    app.set_version_flag("--version", std::string("crumblewick ") + CW_VERSION);
    // Global options may also follow a subcommand (`save show --data-dir DIR`).
    app.fallthrough();

    GlobalOptions g;
    app.add_option("--data-dir", g.dataDir, "Folder that keeps the profile and other saved data")
        ->type_name("DIR");
    app.add_option("--cache-dir", g.cacheDir, "Folder for temporary files")->type_name("DIR");
    app.add_option("--content-dir", g.contentDir, "Folder of the game's content")->type_name("DIR");
    app.add_option("--seed", g.seed, "Seed of the random generator")->type_name("N");
    app.add_option("--frames", g.play.frames,
                   "Quit after this many frames (default: when the player quits; 300 headless)")
        ->type_name("N")
        ->check(WholeNumberAtLeastZero());
    app.add_option("--screenshot", g.play.screenshot, "Capture the last frame to this PNG file")->type_name("FILE");
    app.add_flag("--headless", g.play.headless, "Run without a window");
    app.add_option("--scene", g.play.scene, "Open this scene of the content folder instead of the game (e.g. showcase)")
        ->type_name("NAME");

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

    ApplyGlobals(g);
    // Content may name any registered type, so registration comes before anything loads.
    game::RegisterGameTypes();
    if (contentCheck->parsed()) return platform::Content::PrintCheck(ContentDir(), std::cout);
    platform::Content::SetRoot(ContentDir());
    if (show->parsed()) {
        std::optional<std::filesystem::path> file;
        if (showFile) file = *showFile;
        return SaveShow(file);
    }
    if (check->parsed()) return SaveCheck(checkFile);
    return RunGame(g.play);
}

}  // namespace crumblewick
