#pragma once
// One line of the local high-score table.
#include <cstdint>
#include <string>

namespace game {

struct HighscoreEntry {
    std::string name;
    std::int32_t score = 0;

    // The table is kept best first: an entry with the higher score sorts before the other, and
    // entries with the same score compare equal whatever their names.
    int CompareTo(const HighscoreEntry& other) const {
        if (score == other.score) return 0;
        return score > other.score ? -1 : 1;
    }
    friend bool operator<(const HighscoreEntry& a, const HighscoreEntry& b) { return a.CompareTo(b) < 0; }
};

}  // namespace game
