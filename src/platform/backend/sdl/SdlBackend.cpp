/*
 * Runs a scene in an SDL window: it opens the window and GL context, turns device events into
 * swipes, panel keys and application callbacks, then ticks, draws and paces each frame. Open must
 * succeed before Run, and it installs the default renderers, whose Init waits until Run has made
 * the context current. Each pass of Run's loop drains the event queue into the shared input
 * object, emits that input, ticks the scene, draws, swaps and sleeps to the cap. The window,
 * pause, text-input and vsync flags in Impl link these steps: the event handlers and SyncTextInput
 * set them, and drawing, pacing and later events read them. Close releases everything in reverse
 * order of need and also serves as the cleanup for a failed Open.
 */
#include "platform/backend/sdl/SdlBackend.h"

#include "platform/backend/sdl/GlContextAttributes.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/backend/sdl/Screenshot.h"
#include "platform/input/SwipeSynthesizer.h"
#include "platform/ui/UISystem.h"

namespace platform {

namespace {

// Warm cream of a kitchen wall: what shows wherever nothing else is drawn.
constexpr float kClearColor[4] = {0.98f, 0.87f, 0.72f, 1.0f};
// A long stall (a window drag, a debugger) must not turn into one giant step of game time.
constexpr double kMaxFrameSeconds = 0.1;
// Used when neither the run options nor the game names a rate. It also sets the step of the first
// frame, which has no earlier frame to be measured against.
constexpr int kFallbackFrameRate = 60;
constexpr int kMinimisedFrameRate = 30;
// Also the number of slots in `pads`: a further pad is ignored while all the slots are taken.
constexpr int kMaxGamepads = 4;
constexpr int kPadKeyBase = 1 << 20;  // gamepad buttons as key ids, away from every scancode
// The first frames upload meshes and warm caches: not what a frame costs once the game is going.
constexpr int kWarmUpFrames = 10;
// With vsync the swap itself waits for the display: the cap leaves it the last stretch, so a
// 30 fps cap on a 60 Hz screen lands on every other refresh instead of sliding to every third.
constexpr double kVsyncSlackSeconds = 0.002;

// A variable that is set but empty counts as not set.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Having no direction is a normal answer: the caller then lets the key pass without steering.
std::optional<SwipeDirection> KeyDirection(SDL_Scancode code) {
    switch (code) {
        // Scancodes are positions: the same four keys serve every keyboard layout.
        case SDL_SCANCODE_LEFT: case SDL_SCANCODE_A: return SwipeDirection::Left;
        case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_D: return SwipeDirection::Right;
        case SDL_SCANCODE_UP: case SDL_SCANCODE_W: return SwipeDirection::Up;
        case SDL_SCANCODE_DOWN: case SDL_SCANCODE_S: return SwipeDirection::Down;
        default: return std::nullopt;
    }
}

std::optional<SwipeDirection> PadDirection(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return SwipeDirection::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return SwipeDirection::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return SwipeDirection::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return SwipeDirection::Down;
        default: return std::nullopt;
    }
}

// glGetString may return null, for instance without a current context; the "?" keeps the log and
// error texts printable and gives the renderer test a real string.
const char* GlText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "?";
}

}  // namespace

// Window and context are either both set or both null once MakeWindow returns, which is why isOpen
// can look at the window alone.
struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoUp = false;
    bool padsUp = false;
    // True only while swaps are believed to wait for the display: Open sets it when the driver
    // accepts the interval, and CheckVsync clears it when the timing says otherwise.
    bool vsync = false;
    // Covers hidden windows as well as minimised ones. It stops drawing and swapping, and makes
    // Pace apply the lower rate.
    bool minimised = false;
    // Mirrors whether SDL text input is on. While it is true, neither keys nor pad buttons start a
    // new steering press.
    bool textInput = false;
    bool running = false;
    // The window size is in window points, the unit of mouse events; the drawable size is in
    // pixels, the unit of the viewport and the capture. On a high-DPI screen they differ.
    int windowW = 0, windowH = 0, drawableW = 0, drawableH = 0;
    // A null entry is a free slot, so a pad that leaves makes room for the next one plugged in.
    std::array<SDL_GameController*, kMaxGamepads> pads{};
    SwipeSynthesizer input;
    FrameRendererList renderers;
    std::size_t renderersReady = 0;  // how many of `renderers` have had their Init
    bool vsyncChecked = false;
    // In SDL's millisecond ticks; 0 means that no GL error has been logged yet.
    Uint64 lastGlErrorLog = 0;
    FrameTimes frameTimes;

    bool Open(const WindowSettings& settings, std::string& error);
    void Close();
    bool MakeWindow(const WindowSettings& settings, bool multisample);
    void UpdateScreenSize();
    void InitRenderers();
    void Handle(const SDL_Event& e, Scene& scene);
    void HandleWindowEvent(const SDL_WindowEvent& e, Scene& scene);
    void HandleKey(const SDL_KeyboardEvent& e, Scene& scene);
    void OpenPad(int deviceIndex);
    void ClosePad(SDL_JoystickID instance);
    void SyncTextInput(Scene& scene);
    void Draw(Scene& scene);
    void CheckGlErrors();
    void Pace(Uint64 frameStart, int frameRateCap) const;
    void CheckVsync(int frame, Uint64 runStart);
};

// --- opening and closing ----------------------------------------------------------------------

bool SdlBackend::Impl::MakeWindow(const WindowSettings& settings, bool multisample) {
    // SDL reads these attributes when the window and context are created, so they must all be set
    // first. The multisample values are written in both cases, because a retry would otherwise
    // inherit the 4 samples of the earlier attempt.
    RequestGlContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // A width or height of zero or below is raised to 1 before it reaches SDL.
    window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(1, settings.width), std::max(1, settings.height), flags);
    if (!window) return false;
    context = SDL_GL_CreateContext(window);
    if (!context) {
        // The window goes too when its context fails, so the caller can try again with other
        // attributes and isOpen stays false.
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}

bool SdlBackend::Impl::Open(const WindowSettings& settings, std::string& error) {
    // Touches arrive as touches; SDL's mouse copies of them would make every finger count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A failure here returns without Close, as nothing has been made yet and `videoUp` is still
    // false.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL could not start its video: ") + SDL_GetError();
        return false;
    }
    videoUp = true;

    // Smooth edges where the driver offers them; plain pixels otherwise.
    if (!MakeWindow(settings, true) && !MakeWindow(settings, false)) {
        // The SDL message is copied before Close, whose own SDL calls could replace it.
        error = std::string("no OpenGL window could be made: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    // On a CPU rasteriser four samples cost several times the frame; the window is made again
    // without them (the renderer is only known once a context exists).
    if (IsSoftwareRenderer(GlText(GL_RENDERER))) {
        // The driver's actual sample count decides: if the first attempt failed and the plain
        // window was made instead, it is 0 and there is nothing to rebuild.
        int samples = 0;
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
        if (samples > 0) {
            // The context goes before the window it was made for. Both pointers are nulled at
            // once, so that if the new window fails, Close does not free them a second time.
            SDL_GL_DeleteContext(context);
            context = nullptr;
            SDL_DestroyWindow(window);
            window = nullptr;
            if (!MakeWindow(settings, false)) {
                error = std::string("no OpenGL window could be made: ") + SDL_GetError();
                Close();
                return false;
            }
            SDL_GL_MakeCurrent(window, context);
        }
    }

    // SDL reports what the context was made with; epoxy reads what the driver really gave.
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    // epoxy packs the version as ten times the major number plus the minor: OpenGL 3.3 is 33 and
    // ES 3.0 is 30.
    const int version = epoxy_gl_version();
#if defined(CW_GLES) && CW_GLES
    const bool enough = !epoxy_is_desktop_gl() && version >= 30;
    const char* wanted = "OpenGL ES 3.0";
#else
    // A 4.6 core context passes with 46, while a compatibility context of the same version fails
    // on the profile.
    const bool enough = epoxy_is_desktop_gl() && version >= 33 && profile == SDL_GL_CONTEXT_PROFILE_CORE;
    const char* wanted = "OpenGL 3.3 core";
#endif
    if (!enough) {
        // The driver strings can only be read while the context lives, so the message is built
        // before Close.
        error = Log::Format("the game needs {0}, the driver gave {1} ({2})", wanted, GlText(GL_VERSION), GlText(GL_RENDERER));
        Close();
        return false;
    }
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    Log::Info(Log::Format("Graphics: {0} on {1} (asked for {2}; {3}x multisampling).", GlText(GL_VERSION), GlText(GL_RENDERER),
                          wanted, samples));

    // SDL returns 0 when the interval was accepted. After a refusal the flag stays false and Pace
    // alone keeps the frame rate.
    vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);

    // Text input is switched on only while a name field has focus, so letter keys steer otherwise.
    SDL_StopTextInput();

    // Gamepads are optional: a failure here is logged and Open still succeeds, with `padsUp`
    // telling Close that there is nothing to shut down.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        padsUp = true;  // pads already plugged in arrive as "device added" events
    } else {
        Log::Info(Log::Format("No gamepad support ({0}); keyboard, mouse and touch still play.", SDL_GetError()));
    }

    UpdateScreenSize();
    return true;
}

// Each handle is tested before release and cleared after it, so this works on a half-finished Open
// and does nothing harmful when the destructor calls it after an explicit Close.
void SdlBackend::Impl::Close() {
    // Renderers may free GL objects in Shutdown, which needs their context to be current and still
    // alive; hence they go first.
    if (context && window) SDL_GL_MakeCurrent(window, context);
    // This reaches renderers whose Init never ran, as when the window is closed without a Run, so
    // a Shutdown must cope with that.
    for (auto& r : renderers) r->Shutdown();
    renderers.clear();
    renderersReady = 0;
    // Controllers are closed while their subsystem is still up.
    for (auto*& pad : pads) {
        if (pad) SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    if (padsUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsUp = false;
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (videoUp) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // SDL_Quit ends every SDL subsystem in the process, not only those started here, so other
        // SDL users must be finished by now.
        SDL_Quit();
    }
    videoUp = false;
}

// Rereads both sizes from SDL instead of trusting event data, so repeated calls do no harm. A
// 1280x720 window on a double-density screen gives the input a 2560x1440 drawable to map onto.
void SdlBackend::Impl::UpdateScreenSize() {
    if (!window) return;
    SDL_GetWindowSize(window, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
    input.SetScreen(windowW, windowH, drawableW, drawableH);
}

// Starts at the first renderer without an Init, so a second Run does not initialise the earlier
// ones again. A failing renderer is dropped and the rest still run.
void SdlBackend::Impl::InitRenderers() {
    std::size_t i = renderersReady;
    while (i < renderers.size()) {
        std::string error;
        if (renderers[i]->Init(error)) {
            ++i;
            continue;
        }
        Log::Error(Log::Format("The {0} renderer could not start: {1}", renderers[i]->name(), error));
        renderers[i]->Shutdown();
        // Erasing moves the next renderer into slot i, so i must not advance. With 2 ready out of
        // 4 and the third failing, the old fourth is now at index 2, is tried next, and the count
        // ends at 3.
        renderers.erase(renderers.begin() + static_cast<std::ptrdiff_t>(i));
    }
    renderersReady = renderers.size();
}

// --- events -----------------------------------------------------------------------------------

void SdlBackend::Impl::HandleWindowEvent(const SDL_WindowEvent& e, Scene& scene) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Releases may go to another window once focus is gone, so held input is dropped here
            // instead of staying pressed.
            input.CancelAll();
            scene.SendApplicationFocus(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            scene.SendApplicationFocus(true);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Minimising can bring both events; the flag lets only the first one pause the scene.
            if (minimised) break;
            minimised = true;
            input.CancelAll();
            scene.SendApplicationPause(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Resumes only what the case above paused: maximising a visible window just refreshes
            // the size.
            if (minimised) {
                minimised = false;
                scene.SendApplicationPause(false);
            }
            UpdateScreenSize();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
#if SDL_VERSION_ATLEAST(2, 0, 18)
        // Moving to another display can change the pixel density, and so the drawable size, while
        // the window size stays the same.
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
#endif
            UpdateScreenSize();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            running = false;
            break;
        default:
            break;
    }
}

void SdlBackend::Impl::HandleKey(const SDL_KeyboardEvent& e, Scene& scene) {
    const SDL_Scancode code = e.keysym.scancode;
    // Releases come before every other test, so a steering key that was down when a name field
    // took focus is still let go.
    if (e.type == SDL_KEYUP) {
        input.KeyUp(code);
        return;
    }
    // A held key does not repeat a panel's button: one press, one choice.
    if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK) {
        if (!e.repeat) UISystem::SendPanelKey(scene, UISystem::PanelKey::Cancel);
        // A repeat is swallowed here as well and does not fall through to text or steering.
        return;
    }
    if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) {
        if (!e.repeat) UISystem::SendPanelKey(scene, UISystem::PanelKey::Confirm);
        return;
    }
    if (code == SDL_SCANCODE_F11 && !e.repeat) {
        // SDL's desktop fullscreen value contains the plain fullscreen bit, so this test is true
        // for either kind.
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    if (textInput) {
        // A name is being typed: letters arrive as text, and no key steers.
        UISystem* ui = scene.GetSystem<UISystem>();
        if (!ui) return;
        // Unlike the panel keys, repeats count here, so holding Backspace keeps deleting.
        if (code == SDL_SCANCODE_BACKSPACE) ui->Backspace();
        return;
    }
    if (const auto direction = KeyDirection(code)) input.KeyDown(code, *direction, e.repeat != 0);
}

// Takes a device index, which is what SDL sends when a controller is added. If opening fails, the
// slot stays null and can be used again.
void SdlBackend::Impl::OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    for (auto*& pad : pads) {
        if (pad) continue;
        pad = SDL_GameControllerOpen(deviceIndex);
        if (pad) Log::Info(Log::Format("Gamepad connected: {0}.", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed"));
        return;
    }
}

// Takes an instance id, which is what SDL sends on removal, not the device index OpenPad gets;
// hence the lookup through each pad's joystick.
void SdlBackend::Impl::ClosePad(SDL_JoystickID instance) {
    for (auto*& pad : pads) {
        if (!pad || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != instance) continue;
        SDL_GameControllerClose(pad);
        pad = nullptr;
    }
}

void SdlBackend::Impl::Handle(const SDL_Event& e, Scene& scene) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            running = false;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            scene.SendApplicationPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            scene.SendApplicationPause(false);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e.window, scene);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e.key, scene);
            break;
        case SDL_TEXTINPUT:
            // Text that was already queued when the field lost focus is dropped.
            if (textInput)
                if (UISystem* ui = scene.GetSystem<UISystem>()) ui->TypeText(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Refuses mouse events that SDL made from touches, even if the hint set in Open did
            // not stop them.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.MouseDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.MouseUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.MouseMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                if (UISystem* ui = scene.GetSystem<UISystem>()) {
                    int x = 0, y = 0;
                    // The pointer position is asked for separately and converted to drawable
                    // pixels, so the scroll applies to what lies under the pointer.
                    SDL_GetMouseState(&x, &y);
                    // SDL reports a reversed ("natural") wheel with opposite signs; the flip gives
                    // both settings the same meaning.
                    const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    ui->Scroll(input.WindowToPixels(static_cast<float>(x), static_cast<float>(y)),
                               flip * static_cast<float>(e.wheel.y));
                }
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One number per finger across every touch device.
            const std::int64_t id = static_cast<std::int64_t>(e.tfinger.touchId) * 1000003 + e.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window from 0 to 1, not in window
            // points like the mouse, so they go in through separate calls.
            if (e.type == SDL_FINGERDOWN) input.TouchDown(id, e.tfinger.x, e.tfinger.y);
            else if (e.type == SDL_FINGERMOTION) input.TouchMove(id, e.tfinger.x, e.tfinger.y);
            else input.TouchUp(id, e.tfinger.x, e.tfinger.y);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // Each pad gets a block of 64 ids, so the same button on two pads makes two keys.
            // Button 13 on instance 2 becomes 1048576 + 128 + 13 = 1048717. KeyUp needs the very
            // id KeyDown had, which is why both events compute it here.
            const int keyId = kPadKeyBase + (static_cast<int>(e.cbutton.which) & 0xffff) * 64 + e.cbutton.button;
            // Sent for every button and whether or not text is being typed, so a direction held
            // when typing began is released.
            if (e.type == SDL_CONTROLLERBUTTONUP) {
                input.KeyUp(keyId);
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                UISystem::SendPanelKey(scene, UISystem::PanelKey::Confirm);
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK ||
                       e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                UISystem::SendPanelKey(scene, UISystem::PanelKey::Cancel);
            } else if (const auto direction = PadDirection(e.cbutton.button); direction && !textInput) {
                input.KeyDown(keyId, *direction, false);
            }
            break;
        }
        default:
            break;
    }
}

// Runs after each tick, since the tick may move the focus; the new mode applies to the next
// frame's events. SDL is called only on a change, and a scene without a UI system counts as
// wanting no text.
void SdlBackend::Impl::SyncTextInput(Scene& scene) {
    const UISystem* ui = scene.GetSystem<UISystem>();
    const bool wanted = ui && ui->wantsTextInput();
    if (wanted == textInput) return;
    textInput = wanted;
    if (wanted) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// --- drawing and pacing -----------------------------------------------------------------------

void SdlBackend::Impl::Draw(Scene& scene) {
    // Binds the window's own framebuffer for reading as well as drawing, as a renderer may have
    // left another one bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableW, drawableH);
    // Whatever state the last renderer left, the clear must reach every buffer.
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the colour, depth and stencil masks, so a mask left closed would keep the old
    // contents of that buffer.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], kClearColor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    for (auto& r : renderers) r->Render(scene, drawableW, drawableH);
    CheckGlErrors();
}

void SdlBackend::Impl::CheckGlErrors() {
    GLenum first = glGetError();
    if (first == GL_NO_ERROR) return;
    // GL can hold several error flags, and each call takes one. The rest are drained so that they
    // are not blamed on the next frame.
    while (glGetError() != GL_NO_ERROR) {
    }
    // At most one line a second: a broken state would otherwise flood the log every frame.
    const Uint64 now = SDL_GetTicks64();
    if (lastGlErrorLog != 0 && now - lastGlErrorLog < 1000) return;
    lastGlErrorLog = now;
    Log::Error(Log::Format("OpenGL error 0x{0} while drawing a frame.", static_cast<unsigned>(first)));
}

// Some drivers (a virtual X server among them) accept a swap interval and then never wait. A loop
// that trusts them spins the CPU flat out, so the first frames are timed and the loop paces itself
// when the swap clearly does not.
void SdlBackend::Impl::CheckVsync(int frame, Uint64 runStart) {
    constexpr int kProbeFrames = 30;
    // Frames count from 0, so the earliest verdict comes at frame 29. It is put off while
    // minimised, since no swap happens then, and it is reached once in the backend's life.
    if (!vsync || vsyncChecked || frame + 1 < kProbeFrames || minimised) return;
    vsyncChecked = true;
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - runStart) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    // Thirty frames in 0.5 s average 16.7 ms and keep vsync on; thirty in 0.09 s average 3 ms and
    // turn it off.
    if (seconds / kProbeFrames >= 0.004) return;  // slower than 250 Hz: the swap waits
    // Only the flag changes, not the swap interval: from here on Pace waits for the full period.
    vsync = false;
    Log::Info("The display does not pace buffer swaps; the game keeps its own frame rate.");
}

// Waits until one period after the frame's start, so the time spent on ticking and drawing is part
// of the period and a late frame returns at once.
void SdlBackend::Impl::Pace(Uint64 frameStart, int frameRateCap) const {
    // A cap of -1 takes the game's rate, or 60 if that is not positive; an explicit 0 stays 0 and
    // means no wait. Minimised, 60 and 0 both become 30, while 20 stays 20.
    int fps = frameRateCap >= 0 ? frameRateCap : Time::targetFrameRate();
    if (frameRateCap < 0 && fps <= 0) fps = kFallbackFrameRate;
    // Nobody sees a minimised window: uncapped or not, it must not spin.
    if (minimised) fps = fps > 0 ? std::min(fps, kMinimisedFrameRate) : kMinimisedFrameRate;
    if (fps <= 0) return;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 period = freq / static_cast<Uint64>(fps);
    // At 30 fps the period of 33.3 ms shrinks to 31.3 ms and the swap waits out the rest. A
    // minimised window does not swap, so it sleeps the full period.
    if (vsync && !minimised) {
        const auto slack = static_cast<Uint64>(kVsyncSlackSeconds * static_cast<double>(freq));
        // The counters are unsigned: without this test a period shorter than the slack would wrap
        // to an enormous wait.
        period = period > slack ? period - slack : 0;
    }
    const Uint64 deadline = frameStart + period;
    for (;;) {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now >= deadline) return;
        // Rounded down to whole milliseconds: with 10.6 ms left it sleeps 9, then looks at the
        // clock again.
        const Uint64 ms = (deadline - now) * 1000 / freq;
        // Sleep most of the way; the last millisecond is waited out, as sleeps overshoot.
        if (ms > 1) SDL_Delay(static_cast<Uint32>(ms - 1));
        else SDL_Delay(0);
    }
}

// --- the public face --------------------------------------------------------------------------

bool SdlBackend::DisplayConfigured() { return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY"); }

SdlBackend::SdlBackend() : m(std::make_unique<Impl>()) {}
SdlBackend::~SdlBackend() { Close(); }

bool SdlBackend::Open(const WindowSettings& settings, std::string& error) {
    // An open window is kept as it is and the new settings are ignored.
    if (isOpen()) return true;
    if (!m->Open(settings, error)) return false;
    // Replaces the whole list, so extra renderers must be added after Open.
    m->renderers = CreateDefaultRenderers();
    return true;
}

bool SdlBackend::isOpen() const { return m->window != nullptr; }
bool SdlBackend::vsyncActive() const { return m->vsync; }
int SdlBackend::drawableWidth() const { return m->drawableW; }
const FrameTimes& SdlBackend::frameTimes() const { return m->frameTimes; }
int SdlBackend::drawableHeight() const { return m->drawableH; }

void SdlBackend::AddRenderer(std::unique_ptr<FrameRenderer> renderer) {
    if (!renderer) return;
    // Init is left to the next Run, which picks up whatever was added since the last one.
    m->renderers.push_back(std::move(renderer));
}

void SdlBackend::Close() { m->Close(); }

int SdlBackend::Run(Scene& scene, const WindowRunOptions& options) {
    if (!isOpen()) {
        Log::Error("The game window is not open.");
        return 1;
    }
    Impl& s = *m;
    // Another context may have become current since Open, and the renderers' Init needs this one.
    SDL_GL_MakeCurrent(s.window, s.context);
    s.InitRenderers();
    s.UpdateScreenSize();
    // Being a local, the device closes when Run returns, after the scene has had its quit
    // callback; the scene must live at least that long.
    SdlAudioDevice sound(AudioSystem::For(scene));

    int exitCode = 0;
    const bool wantShot = !options.screenshot.empty();
    bool shotTaken = false;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 runStart = SDL_GetPerformanceCounter();
    Uint64 last = runStart;
    const int firstFps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : kFallbackFrameRate;
    // A frame count of 0 skips the loop but still sends the quit callback; a negative count has no
    // limit.
    s.running = options.frames != 0;
    s.frameTimes.Clear();

    for (int frame = 0; s.running; ++frame) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (s.running && SDL_PollEvent(&e)) s.Handle(e, scene);
        // Quitting through an event ends the run without ticking or drawing this frame, so a
        // requested screenshot is then not taken.
        if (!s.running) break;

        const double measured = static_cast<double>(frameStart - last) / static_cast<double>(freq);
        // The measured time is the length of the frame before this one. The first sample, at frame
        // 11, is the length of frame 10, so frames 0 to 9 stay out; a run of 11 frames or fewer
        // has no summary.
        if (frame > kWarmUpFrames) s.frameTimes.Add(measured * 1000.0);
        // A scripted capture (a frame count and a screenshot) steps a fixed frame time, so the
        // picture of frame N is the same on any machine, however slowly it draws.
        const bool fixedStep = frame == 0 || (options.frames > 0 && wantShot);
        // A stall of 2 s advances the game by 0.1 s, while the frame times above keep the full 2
        // s.
        const double dt = fixedStep ? 1.0 / firstFps : std::min(measured, kMaxFrameSeconds);
        last = frameStart;

        // Must follow the event loop and precede the tick, so the scene sees this frame's input
        // without a frame of delay.
        s.input.EmitFrame();
        scene.Tick(static_cast<float>(dt));
        s.SyncTextInput(scene);

        // With a count of 3, frame 2 is the last. The quit request is read after the tick, so a
        // request raised in it still gets its frame drawn and captured.
        const bool lastFrame = (options.frames > 0 && frame + 1 >= options.frames) ||
                               (options.quitRequested && options.quitRequested());
        // A hidden window is not drawn: some drivers block a swap to it until it shows again.
        if (!s.minimised || (lastFrame && wantShot)) {
            s.Draw(scene);
            // The capture comes before the swap, because the back buffer's contents are undefined
            // afterwards.
            if (lastFrame && wantShot) {
                std::string error;
                if (WritePng(options.screenshot, CaptureFramebuffer(s.drawableW, s.drawableH), error)) {
                    Log::Info(Log::Format("Screenshot written to {0}.", options.screenshot));
                } else {
                    Log::Error(Log::Format("The screenshot {0} was not written: {1}.", options.screenshot, error));
                    exitCode = 1;
                }
                // Also set after a failed write: that has its own error and exit code 1, and the
                // warning after the loop is meant for runs that drew no final frame.
                shotTaken = true;
            }
            if (!s.minimised) SDL_GL_SwapWindow(s.window);
        }
        // Leaves before pacing, so the end of the run is not held up by a sleep.
        if (lastFrame) break;
        // Comes before Pace so that a verdict against vsync already counts for this frame's wait.
        s.CheckVsync(frame, runStart);
        s.Pace(frameStart, options.frameRateCap);
    }
    if (s.frameTimes.count() > 0) {
        const int cap = options.frameRateCap >= 0 ? options.frameRateCap : Time::targetFrameRate();
        const std::string capText = cap > 0 ? Log::Format("capped at {0} fps", cap) : std::string("uncapped");
        Log::Info(Log::Format("Window: {0}; {1}, vsync {2}.", s.frameTimes.SummaryLine(), capText, s.vsync ? "on" : "off"));
    }
    if (wantShot && !shotTaken) {
        Log::Warning(Log::Format("The game ended before a frame was drawn, so the screenshot {0} was not taken.",
                                 options.screenshot));
    }
    // Reached however the loop ended, and while the window and the sound device are still open.
    scene.SendApplicationQuit();
    return exitCode;
}

}  // namespace platform
