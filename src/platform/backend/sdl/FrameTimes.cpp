#include "platform/backend/sdl/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

void FrameTimes::Add(double milliseconds) {
    // A clock that stepped back, or a broken reading, is not a frame the player saw.
    if (!std::isfinite(milliseconds) || milliseconds < 0) return;
    const double bin = std::floor(milliseconds / kBinMilliseconds);
    const int index = bin >= kBins - 1 ? kBins - 1 : static_cast<int>(bin);
    ++m_Bins[static_cast<std::size_t>(index)];
    ++m_Count;
    m_TotalMs += milliseconds;
}

void FrameTimes::Clear() {
    m_Bins.fill(0);
    m_Count = 0;
    m_TotalMs = 0;
}

double FrameTimes::Percentile(double share) const {
    if (m_Count == 0) return 0;
    const double clamped = std::clamp(share, 0.0, 1.0);
    // The rank of the frame asked for, 1-based: the median of 4 frames is the 2nd.
    const auto rank = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(clamped * static_cast<double>(m_Count))));
    std::int64_t seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += m_Bins[static_cast<std::size_t>(i)];
        // The middle of the bin: within half a bin of the real time.
        if (seen >= rank) return (i + 0.5) * kBinMilliseconds;
    }
    return (kBins - 0.5) * kBinMilliseconds;
}

std::string FrameTimes::SummaryLine() const {
    const double mean = meanMilliseconds();
    char buf[160];
    std::snprintf(buf, sizeof buf, "wall-clock frame ms: median %.2f, p95 %.2f, mean %.2f over %lld frames (%.1f fps)",
                  medianMilliseconds(), p95Milliseconds(), mean, static_cast<long long>(m_Count),
                  mean > 0 ? 1000.0 / mean : 0.0);
    return buf;
}

}  // namespace platform
