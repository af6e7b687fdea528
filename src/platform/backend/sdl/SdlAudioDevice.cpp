#include "platform/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/audio/AudioSystem.h"

namespace platform {

namespace {
// On a machine without a sound card ALSA prints a screenful of its own lines while SDL probes it,
// and our single warning already says what happened. Its error hook is set, if the library is
// there at all, through the same dynamic loading SDL uses, so nothing new is linked.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&DropAlsaMessage);
    // Kept loaded: the hook must outlive every later use of the library in this process.
}
}  // namespace

SdlAudioDevice::SdlAudioDevice(AudioSystem& system) : m_System(&system) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(Log::Format("No sound device ({0}): the game runs silent.", SDL_GetError()));
        return;
    }
    m_SubsystemUp = true;

    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioDevice::Pull;
    want.userdata = m_System;
    SDL_AudioSpec have{};
    // The mixer writes exactly this format; SDL converts for devices that want another one.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (m_Device == 0) {
        Log::Warning(Log::Format("No sound device ({0}): the game runs silent.", SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_SubsystemUp = false;
        return;
    }
    m_System->SetOutputSampleRate(have.freq);

    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string_view driverName = driver ? driver : "unknown";
    if (driverName == "dummy" || driverName == "disk")
        Log::Info(Log::Format("Sound driver '{0}' plays nothing: the game runs silent.", driverName));
    else
        Log::Info(Log::Format("Sound: {0} Hz stereo through {1}.", have.freq, driverName));
    SDL_PauseAudioDevice(m_Device, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (m_Device != 0) {
        // Closing waits for a callback in progress, so the mixer is never touched afterwards.
        SDL_CloseAudioDevice(m_Device);
        m_System->SetDeviceClock(false);
    }
    if (m_SubsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Pull(void* user, std::uint8_t* stream, int bytes) {
    auto* system = static_cast<AudioSystem*>(user);
    system->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace platform
