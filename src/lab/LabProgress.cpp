/*
 * Builds progress text for a batch of runs from the number done and the seconds elapsed, leaving
 * the printing to the caller. On a terminal Update returns a bar that redraws in place; elsewhere
 * it returns a full line when another tenth of the batch is reached. The last count, draw time and
 * tenth are kept between calls to decide whether anything is due.
 */
#include "lab/LabProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

namespace {

constexpr int k_BarWidth = 30;

std::string Rate(int done, double elapsed) {
    char text[32];
    // Before any time has passed the rate is given as 0.0, which avoids dividing by zero.
    std::snprintf(text, sizeof text, "%.1f", elapsed > 0 ? done / elapsed : 0.0);
    return text;
}

std::string Left(int done, int total, double elapsed) {
    if (done <= 0 || elapsed <= 0) return "time left unknown";
    // Assumes the remaining runs take the average time so far: 20 of 100 runs in 10 s gives 0.5 *
    // 80 = 40 s left.
    return LabProgress::Duration(elapsed / done * (total - done)).append(" left");
}

}  // namespace

std::string LabProgress::Duration(double seconds) {
    // Rounding comes before the unit is chosen, so 59.6 reads "1 min 00 s" and not "60 s".
    // Negative times become 0.
    const long long s = std::max(0LL, std::llround(seconds));
    char text[48];
    if (s < 60) std::snprintf(text, sizeof text, "%lld s", s);
    else if (s < 3600) std::snprintf(text, sizeof text, "%lld min %02lld s", s / 60, s % 60);
    else std::snprintf(text, sizeof text, "%lld h %02lld min", s / 3600, (s / 60) % 60);
    return text;
}

std::string LabProgress::Bar(int done, double elapsed) const {
    // Integer division rounds down: 7 of 20 runs fill 10 of the 30 cells. The clamp keeps both
    // lengths below from going negative, and an empty batch shows a full bar.
    const int filled = m_Total > 0 ? k_BarWidth * std::clamp(done, 0, m_Total) / m_Total : k_BarWidth;
    // Returns to the start of the line and erases it, so a shorter bar leaves no remains of a
    // longer one.
    std::string bar = "\r\033[K[";
    bar.append(static_cast<std::size_t>(filled), '#').append(static_cast<std::size_t>(k_BarWidth - filled), '-');
    bar.append("] ").append(std::to_string(done)).append("/").append(std::to_string(m_Total)).append(" runs, ");
    bar.append(Rate(done, elapsed)).append(" runs/s, ").append(Left(done, m_Total, elapsed));
    return bar;
}

std::string LabProgress::Line(int done, double elapsed) const {
    const int percent = m_Total > 0 ? 100 * done / m_Total : 100;
    std::string line = "lab: ";
    line.append(std::to_string(done)).append("/").append(std::to_string(m_Total)).append(" runs (");
    line.append(std::to_string(percent)).append(" %), ").append(Rate(done, elapsed)).append(" runs/s, ");
    line.append(Left(done, m_Total, elapsed)).append("\n");
    return line;
}

std::optional<std::string> LabProgress::Update(int done, double elapsed) {
    if (m_Terminal) {
        // An unchanged count is still redrawn after k_RedrawSeconds, which keeps the rate and time
        // left current during long runs.
        if (done == m_LastDone && elapsed - m_LastDraw < k_RedrawSeconds) return std::nullopt;
        m_LastDone = done;
        m_LastDraw = elapsed;
        return Bar(done, elapsed);
    }
    // With 25 runs, the third is the first to reach tenth 1 (30 / 25). A jump over several tenths
    // gives a single line.
    const int tenth = m_Total > 0 ? 10 * done / m_Total : 10;
    if (tenth <= m_LastTenth) return std::nullopt;
    m_LastTenth = tenth;
    return Line(done, elapsed);
}

// Draws the bar a last time and ends its line, so later output starts on a new one. Line ends its
// own lines, so other outputs need nothing.
std::string LabProgress::Finish(int done, double elapsed) const {
    if (!m_Terminal) return {};
    return Bar(done, elapsed).append("\n");
}

}  // namespace game
