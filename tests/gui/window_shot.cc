// Opens a game scene in a window of a chosen size and saves its last frame, as the game itself
// does with --frames and --screenshot, for the layouts the game's own window does not take: a
// phone held upright. The game's command line always opens its desktop window.
//
//     window_shot SCENE WIDTH HEIGHT FRAMES OUT.png DATA_DIR CACHE_DIR
//
// Exit 0 once the picture is written; 1 (with the reason on stderr) otherwise.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ShowcaseScene.h"
#include "flow/GameTypes.h"
#include "platform/Files.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/content/Content.h"

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: window_shot SCENE WIDTH HEIGHT FRAMES OUT.png DATA_DIR CACHE_DIR\n");
        return 2;
    }
    const std::string scene = argv[1];
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]), frames = std::atoi(argv[4]);
    std::string error;
    if (width <= 0 || height <= 0 || frames <= 0) {
        std::fprintf(stderr, "window_shot: the size and the frame count must be positive\n");
        return 2;
    }
    if (!platform::Files::SetDataDir(argv[6], &error) || !platform::Files::SetCacheDir(argv[7], &error)) {
        std::fprintf(stderr, "window_shot: %s\n", error.c_str());
        return 1;
    }
    game::RegisterGameTypes();
    platform::Content::SetRoot(CW_SOURCE_CONTENT_DIR);
    platform::Time::Reset();
    platform::Time::SetTargetFrameRate(30);

    int exitCode = 1;
    {
        platform::SdlBackend window;
        platform::WindowSettings settings;
        settings.width = width;
        settings.height = height;
        if (!window.Open(settings, error)) {
            std::fprintf(stderr, "window_shot: no window: %s\n", error.c_str());
            return 1;
        }
        {
            platform::Scene world;
            if (crumblewick::LoadSceneByName(world, scene, error)) {
                platform::WindowRunOptions run;
                run.frames = frames;
                run.screenshot = argv[5];
                run.quitRequested = [] { return platform::SceneManager::quitRequested(); };
                exitCode = window.Run(world, run);
            } else {
                std::fprintf(stderr, "window_shot: can't open the scene %s: %s\n", scene.c_str(), error.c_str());
            }
        }
        window.Close();
    }
    platform::Routines::Clear();
    return exitCode;
}
