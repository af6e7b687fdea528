/*
 * Fills the rows under entriesRoot from the profile's high scores and puts the player's own row
 * among them at the place its score earns. Populate works through the order of the children: the
 * player's row goes to the end, then to its place, and the list rows are numbered by where they
 * end up. Positions and scores are counted apart, because the player's row takes up a position but
 * no saved score.
 */
#include "meta/Leaderboard.h"

#include <charconv>
#include <string>
#include <system_error>

#include "meta/HighscoreUI.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

namespace {
// The score label holds a plain decimal number; anything else places the row nowhere.
bool ParseScore(const std::string& text, std::int32_t& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

void SetText(const platform::Ref<platform::Text>& label, std::string value) {
    if (platform::Text* text = label.get()) text->text = std::move(value);
}

void SetColour(const platform::Ref<platform::Text>& label, const platform::Color& colour) {
    if (platform::Text* text = label.get()) text->color = colour;
}
}  // namespace

void Leaderboard::Open() {
    gameObject().SetActive(true);
    Populate();
}

void Leaderboard::Close() { gameObject().SetActive(false); }

// Positions count from 0, so the best row gets the first colour.
const platform::Color& Leaderboard::ColourOf(int position) const {
    switch (position) {
        case 0: return first;
        case 1: return second;
        case 2: return third;
        default: return others;
    }
}

void Leaderboard::Populate() {
    platform::GameObject* rootObject = entriesRoot.get();
    if (!rootObject) {
        Log::Warning(Log::Format("The leaderboard {0} has no rows to fill.", gameObject().name));
        return;
    }
    platform::Transform& root = rootObject->transform();
    HighscoreUI* player = playerEntry.get();
    // Static, because scores is a reference and needs a list that outlives this statement when
    // there is no profile.
    static const std::vector<HighscoreEntry> kNoScores;
    const PlayerData* profile = PlayerData::instance();
    const std::vector<HighscoreEntry>& scores = profile ? profile->highscores : kNoScores;
    const int rows = static_cast<int>(root.childCount());
    const int shown = std::min(entriesCount, rows);

    // Going to the end first undoes the place of an earlier filling, so the list rows are back at
    // the front.
    if (player) player->transform().SetAsLastSibling();
    // Brings back rows that an earlier call hid for lack of scores.
    for (int i = 0; i < shown; ++i) root.GetChild(static_cast<std::size_t>(i))->gameObject().SetActive(true);

    std::int32_t place = -1;
    if (displayPlayer && player) {
        std::int32_t runScore = 0;
        const platform::Text* label = player->score.get();
        if (label && ParseScore(label->text, runScore)) {
            // Without a profile there is nothing to rank against, and the run takes the top place.
            place = profile ? profile->GetScorePlace(runScore) : 0;
        } else {
            Log::Warning(Log::Format("The leaderboard {0} can't read the run's score \"{1}\"; its row is not placed.",
                                     gameObject().name, label ? label->text : std::string()));
        }
        // A place beyond the table leaves the row at the end, where the step for the last row
        // decides on it.
        if (place >= 0 && place < entriesCount) {
            player->gameObject().SetActive(true);
            player->transform().SetSiblingIndex(static_cast<std::size_t>(place));
        }
    }
    m_PlayerPlace = place;

    // The last row is kept only when it is the player's row that must always show: a list row
    // the player's row pushed down is never filled again below, and would show stale text.
    if (rows > 0) {
        platform::GameObject& last = root.GetChild(static_cast<std::size_t>(rows - 1))->gameObject();
        const bool lastIsPlayer = player && &last == &player->gameObject();
        const bool keepLast = lastIsPlayer && forcePlayerDisplay && static_cast<int>(scores.size()) >= entriesCount;
        if (!keepLast) last.SetActive(false);
    }

    std::size_t k = 0;
    for (int position = 0; position < shown; ++position) {
        platform::GameObject& rowObject = root.GetChild(static_cast<std::size_t>(position))->gameObject();
        HighscoreUI* row = rowObject.GetComponent<HighscoreUI>();
        // Skipped without moving k on: with the player at position 1, positions 0 and 2 show
        // scores[0] and scores[1], numbered 1 and 3.
        if (!row || row == player) continue;
        if (k >= scores.size()) {
            rowObject.SetActive(false);
            continue;
        }
        rowObject.SetActive(true);
        const HighscoreEntry& entry = scores[k];
        SetText(row->playerName, entry.name);
        SetText(row->number, std::to_string(position + 1));
        SetText(row->score, std::to_string(entry.score));
        const platform::Color& colour = ColourOf(position);
        SetColour(row->number, colour);
        SetColour(row->playerName, colour);
        SetColour(row->score, colour);
        ++k;
    }

    // Comes after the step for the last row, which hides the player's row there when the list has
    // fewer scores than entriesCount.
    if (forcePlayerDisplay && player) player->gameObject().SetActive(true);
    if (player) SetText(player->number, std::to_string(place + 1));
}

}  // namespace game
