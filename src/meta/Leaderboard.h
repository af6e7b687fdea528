#pragma once
// A local high-score table. One component serves the menu's table (the list alone) and the
// game-over screen's small and full tables, which also place the run just finished in the row it
// would take. The list and its order belong to the profile; this only shows them.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

class HighscoreUI;

class Leaderboard : public platform::Component {
public:
    // Holds the rows in display order: `entriesCount` list rows and the player's row.
    platform::Ref<platform::GameObject> entriesRoot;
    int entriesCount = 0;
    // The run just finished; also a child of `entriesRoot`.
    platform::Ref<HighscoreUI> playerEntry;
    bool displayPlayer = true;
    bool forcePlayerDisplay = false;

    platform::Color first = Rgb8(212, 175, 55);
    platform::Color second = Rgb8(192, 192, 192);
    platform::Color third = Rgb8(205, 127, 50);
    platform::Color others = Rgb8(184, 115, 51);

    void Open();
    void Close();
    // Fills the rows from the profile's high scores. The caller sets the player's row's score
    // label (and name) first.
    void Populate();

    // The rank a run's score takes in this table: its place in the profile's list (0 for the
    // best). -1 when the player's row is not placed.
    std::int32_t playerPlace() const { return m_PlayerPlace; }

private:
    static constexpr platform::Color Rgb8(int r, int g, int b) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
    }
    const platform::Color& ColourOf(int position) const;

    std::int32_t m_PlayerPlace = -1;
};

}  // namespace game
