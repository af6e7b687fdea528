#pragma once
// Wall-clock frame times of a windowed run, from one frame's start to the next: what a player
// feels, including the wait for a software rasteriser that the renderers' own timing does not see.
// A fixed histogram keeps the run allocation-free however long it plays; the bins are fine enough
// (a twentieth of a millisecond) that median and p95 read like exact figures.
#include <array>
#include <cstdint>
#include <string>

namespace platform {

class FrameTimes {
public:
    static constexpr double kBinMilliseconds = 0.05;
    static constexpr int kBins = 8000;  // up to 400 ms; slower frames share the last bin

    void Add(double milliseconds);
    void Clear();

    std::int64_t count() const { return m_Count; }
    double meanMilliseconds() const { return m_Count > 0 ? m_TotalMs / static_cast<double>(m_Count) : 0.0; }
    // The frame time that this share (0..1) of frames stays at or under; 0 with no frames.
    double Percentile(double share) const;
    double medianMilliseconds() const { return Percentile(0.5); }
    double p95Milliseconds() const { return Percentile(0.95); }

    // "wall-clock frame ms: median M, p95 P, mean A over N frames (F fps)".
    std::string SummaryLine() const;

private:
    std::array<std::uint32_t, kBins> m_Bins{};
    std::int64_t m_Count = 0;
    double m_TotalMs = 0;
};

}  // namespace platform
