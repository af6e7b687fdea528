#pragma once
// Private to the SDL backend. The sound device for one scene's mixer: 48 kHz float stereo with a
// small buffer, pulled by SDL's audio thread through AudioSystem::Mix. Without a usable device
// the game runs silent, and says so in exactly one log line.
#include <cstdint>

namespace platform {

class AudioSystem;

class SdlAudioDevice {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kBufferFrames = 512;  // about 11 ms

    explicit SdlAudioDevice(AudioSystem& system);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool open() const { return m_Device != 0; }

private:
    static void Pull(void* user, std::uint8_t* stream, int bytes);

    AudioSystem* m_System;
    std::uint32_t m_Device = 0;
    bool m_SubsystemUp = false;
};

}  // namespace platform
