#include <cstdio>
#include <string>

#include "app/Commands.h"
#include "app/ShowcaseScene.h"
#include "flow/GameManager.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/Application.h"

#if defined(CW_WINDOWED) && CW_WINDOWED
#include "platform/backend/sdl/SdlBackend.h"
#endif

namespace crumblewick {

namespace {

// A run without --frames: headless it must still end, a window plays until the player quits.
constexpr int kDefaultHeadlessFrames = 300;

constexpr const char* kGameScene = "main";

// The game scene is content like any other; its game manager is the game's entry point.
bool BuildGameScene(platform::Scene& scene) {
    std::string error;
    if (!LoadSceneByName(scene, kGameScene, error)) {
        platform::Log::Error("Can't open the game scene " + std::string(kGameScene) + ": " + OneLine(error));
        return false;
    }
    // Until the menu and the run screens exist there is nothing to play here; say where a run is.
    const game::GameManager* manager = game::GameManager::instance();
    if (!manager || manager->stackDepth() == 0)
        platform::Log::Info("No game screens in this build yet; `crumblewick --scene run` plays a run, "
                            "`crumblewick --scene showcase` shows the kitchen track.");
    return true;
}

// The game, or the one scene the command line asked for. False when that scene can't be opened.
bool BuildScene(platform::Scene& scene, const PlayOptions& options) {
    // Nothing at all: the window only clears and presents, the floor any frame of the game stands on.
    if (options.empty) return true;
    if (!options.scene.empty()) {
        std::string error;
        if (LoadSceneByName(scene, options.scene, error)) return true;
        platform::Log::Error("Can't open the scene " + OneLine(options.scene) + ": " + OneLine(error));
        return false;
    }
    return BuildGameScene(scene);
}

// Said plainly on stdout, so nobody waits for a window that never opens.
void Say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

int RunHeadless(const PlayOptions& options) {
    if (!options.screenshot.empty()) {
        // The headless backend draws nothing, so its "screenshot" would be one flat colour.
        platform::Log::Error("--screenshot needs the game window, and this run is headless: no picture is taken. "
                             "Run without --headless on a display (xvfb-run gives one).");
        return 1;
    }
    // Nobody is watching a headless run: links are recorded, never handed to a browser.
    platform::Application::SetTestMode(true);
    {
        platform::Scene scene;
        if (!BuildScene(scene, options)) return 1;
        platform::HeadlessBackend backend;
        const int frames = options.frames >= 0 ? options.frames : kDefaultHeadlessFrames;
        for (int i = 0; i < frames && !platform::SceneManager::quitRequested(); ++i) backend.Step(scene);
        scene.SendApplicationQuit();
    }
    return 0;
}

#if defined(CW_WINDOWED) && CW_WINDOWED
// True when the game played in its window; false, with the reason logged, when none could be made.
bool RunWindowed(const PlayOptions& options, int& exitCode) {
    platform::SdlBackend window;
    std::string error;
    platform::WindowSettings settings;
    // Uncapped means uncapped: a swap that waits for the display would measure the display.
    settings.vsync = options.fps != 0;
    if (!window.Open(settings, error)) {
        platform::Log::Warning("The game window could not be opened: " + error + ".");
        return false;
    }
    {
        platform::Scene scene;
        if (BuildScene(scene, options)) {
            platform::WindowRunOptions run;
            run.frames = options.frames;
            run.screenshot = options.screenshot;
            run.frameRateCap = options.fps;
            run.quitRequested = [] { return platform::SceneManager::quitRequested(); };
            exitCode = window.Run(scene, run);
        } else {
            exitCode = 1;
        }
    }
    window.Close();
    return true;
}
#endif

}  // namespace

int RunGame(const PlayOptions& options) {
    platform::Time::Reset();
    platform::Time::SetTargetFrameRate(30);
    int exitCode = 0;
    bool played = false;
#if defined(CW_WINDOWED) && CW_WINDOWED
    if (!options.headless && platform::SdlBackend::DisplayConfigured()) played = RunWindowed(options, exitCode);
#endif
    if (!played) {
        Say(options.headless ? "Running headless." : "No display found: running headless.");
        exitCode = RunHeadless(options);
    }
    platform::Routines::Clear();
    return exitCode;
}

}  // namespace crumblewick
