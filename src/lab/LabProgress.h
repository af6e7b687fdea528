#pragma once
// The lab's progress on stderr: a bar redrawn in place on a terminal, or a plain line every tenth
// of the batch when stderr goes to a file or a pipe (a CI log stays short and readable).
#include <optional>
#include <string>

namespace game {

class LabProgress {
public:
    // On a terminal the bar is redrawn at most this often, unless a run just finished.
    static constexpr double k_RedrawSeconds = 0.25;

    LabProgress(int total, bool terminal) : m_Total(total), m_Terminal(terminal) {}

    // What to write now that `done` runs have finished `elapsed` wall seconds after the start;
    // nothing when the last output still stands.
    std::optional<std::string> Update(int done, double elapsed);
    // The bar's last state and a line break (terminal), or nothing.
    std::string Finish(int done, double elapsed) const;

    // "12 s", "3 min 05 s", "1 h 02 min".
    static std::string Duration(double seconds);
    std::string Bar(int done, double elapsed) const;
    std::string Line(int done, double elapsed) const;

private:
    int m_Total;
    bool m_Terminal;
    int m_LastDone = -1;
    double m_LastDraw = -1;
    int m_LastTenth = 0;
};

}  // namespace game
