#pragma once
// The global audio switch. Pausing freezes every voice where it stands: sources keep reporting
// isPlaying, their time stands still, delayed starts stop counting down, and the mixer outputs silence.
#include <atomic>

namespace platform {

class AudioListener {
public:
    // Atomic because the sound device's thread reads it while mixing.
    static inline std::atomic<bool> pause{false};
};

}  // namespace platform
