#include <cstdio>

#include "app/Commands.h"
#include "flow/GameManager.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/backend/headless/HeadlessBackend.h"

namespace crumblewick {

int RunGame(const PlayOptions& options) {
    // Said plainly on stdout, --headless or not, so nobody waits for a window that never opens.
    std::puts("No windowed client yet: running headless.");
    std::fflush(stdout);
    if (!options.screenshot.empty())
        platform::Log::Warning("A headless run draws nothing, so no screenshot is taken.");

    platform::Time::Reset();
    platform::Time::SetTargetFrameRate(30);
    {
        platform::Scene scene;
        // The manager is configured while inactive so that enabling it is the game's entry point.
        platform::GameObject* managerObject = scene.CreateObject("GameManager");
        managerObject->SetActive(false);
        managerObject->AddComponent<game::GameManager>();
        managerObject->SetActive(true);

        platform::HeadlessBackend backend;
        backend.Step(scene, options.frames);
        scene.SendApplicationQuit();
    }
    platform::Routines::Clear();
    return 0;
}

}  // namespace crumblewick
