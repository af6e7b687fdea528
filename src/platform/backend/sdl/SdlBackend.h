#pragma once
// The windowed client: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 in a GLES
// build), the main loop, device input mapped onto fingers, the sound device, and the application
// callbacks. No SDL or GL header is seen here, so the command line can include it.
//
// Frame: device events -> this frame's finger events -> Scene::Tick(real dt) -> clear to the
// kitchen colour -> the renderers in order (world, then UI) -> optional capture -> swap. With
// vsync the swap paces the loop up to the display's rate, and the loop sleeps to the frame-rate cap
// (WindowRunOptions::frameRateCap, else Time::targetFrameRate, 60 when the game asks for none).
// At the end of a run one line logs the wall-clock frame times (median, p95).
//
// Enter, keypad Enter and a gamepad's A confirm on the top-most panel; Escape and a gamepad's B,
// Back or Start cancel on it (UISystem::SendPanelKey). A cancel no panel takes raises
// SendApplicationPause(true), the callback a phone sends when the game leaves the screen: the run
// answers it by opening its pause menu, and since the application never left, no matching
// "false" follows (the player resumes from the menu). Real focus loss and minimising send the
// focus and pause callbacks both ways.
#include <functional>
#include <memory>
#include <string>

#include "platform/backend/sdl/FrameRenderer.h"
#include "platform/backend/sdl/FrameTimes.h"

namespace platform {

class Scene;

struct WindowSettings {
    std::string title = "Crumblewick";
    int width = 1280;  // window points; high-DPI screens get more pixels
    int height = 720;
    bool vsync = true;
};

struct WindowRunOptions {
    int frames = -1;         // below 0: until the player quits
    std::string screenshot;  // PNG of the last frame drawn, when set
    // Read at the end of every frame; true ends the loop (the game's own quit request).
    std::function<bool()> quitRequested;
    // Frames a second at most. Below 0: Time::targetFrameRate, what the game asks. 0: as fast as
    // the machine draws (open the window without vsync too), to measure what a frame costs.
    int frameRateCap = -1;
};

class SdlBackend {
public:
    // True when the environment names a display (DISPLAY or WAYLAND_DISPLAY). Whether a window
    // can really be made there is Open's answer.
    static bool DisplayConfigured();

    SdlBackend();
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Window, context and gamepads. False with a reason when no window can be made; everything
    // half-made is undone.
    bool Open(const WindowSettings& settings, std::string& error);
    bool isOpen() const;

    // Drawn in the order added, after the default ones. Init runs once the context is current.
    void AddRenderer(std::unique_ptr<FrameRenderer> renderer);

    // Plays the scene until the frame count, the player or the game ends it, then raises
    // SendApplicationQuit. The sound device is open for the scene only during Run. Returns the
    // exit code: 0, or 1 when the screenshot could not be written.
    int Run(Scene& scene, const WindowRunOptions& options);

    void Close();

    // What this run got, for logs and tests. frameTimes() covers the last Run, less its first
    // frames (uploads and caches warming up are not the steady cost).
    bool vsyncActive() const;
    const FrameTimes& frameTimes() const;
    int drawableWidth() const;
    int drawableHeight() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace platform
