// The local high-score table in its three views: the list alone, and the list with the run just
// finished placed in the row it would take.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "meta/HighscoreUI.h"
#include "meta/Leaderboard.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "support/EngineTest.h"

using game::HighscoreUI;
using game::Leaderboard;
using game::PlayerData;

namespace {

// What one visible row reads, top to bottom.
struct Shown {
    // The fields are the displayed texts, kept as strings, so a wrong format fails as well as a
    // wrong value. The flag marks the run's own row, told apart by identity and not by its name.
    std::string number, name, score;
    bool player = false;
    bool operator==(const Shown&) const = default;
};

// Lets the test library print readable rows when two lists differ. It has to stay in the namespace
// of Shown to be found by argument lookup.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{" << s.number << " " << s.name << " " << s.score << (s.player ? " (run)" : "") << "}";
}

class LeaderboardFixture : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        PlayerData::Create();
        profile = PlayerData::instance();
        // Each test begins with an empty list, whatever the created profile holds, and adds its
        // own scores.
        profile->highscores.clear();
    }

    // A table of `count` list rows and the player's row, as the scenes build it.
    Leaderboard* Table(int count) {
        platform::GameObject* root = scene->CreateObject("Table");
        table = root->AddComponent<Leaderboard>();
        table->entriesRoot = root;
        table->entriesCount = count;
        // Runs one past count: the extra row becomes the player's and starts as the last child.
        // All rows share one parent, so moving the player's row among its siblings is enough to
        // place it in the list.
        for (int i = 0; i <= count; ++i) {
            platform::GameObject* rowObject = scene->CreateObject(i < count ? std::string("Row").append(std::to_string(i)) : std::string("You"));
            rowObject->transform().SetParent(&root->transform(), false);
            auto* row = rowObject->AddComponent<HighscoreUI>();
            row->number = Label(*rowObject, "Number");
            row->playerName = Label(*rowObject, "Name");
            row->score = Label(*rowObject, "Score");
            if (i == count) table->playerEntry = row;
        }
        return table;
    }
    platform::Text* Label(platform::GameObject& row, const char* name) {
        platform::GameObject* o = scene->CreateObject(name);
        o->transform().SetParent(&row.transform(), false);
        return o->AddComponent<platform::Text>();
    }
    // Scores are stored in the order given, without sorting, so callers pass them from highest to
    // lowest. Names follow the position: the first is P1.
    void Scores(const std::vector<int>& scores) {
        profile->highscores.clear();
        for (std::size_t i = 0; i < scores.size(); ++i)
            // Built by append: GCC 12 at -O3 warns falsely on "literal" + std::to_string().
            profile->highscores.push_back({std::string("P").append(std::to_string(i + 1)), scores[i]});
    }
    // The run reaches the table through the texts of its own row, and Populate reads the score
    // back from there. Call it after Table, which creates that row, and before Populate.
    void PlayerRun(const char* name, int score) {
        table->playerEntry->playerName->text = name;
        table->playerEntry->score->text = std::to_string(score);
    }
    // Walks the children in sibling order and skips inactive ones, so the result is what a player
    // would see from top to bottom.
    std::vector<Shown> Rows() const {
        std::vector<Shown> out;
        for (platform::Transform* child : table->entriesRoot->transform().children()) {
            if (!child->gameObject().activeSelf()) continue;
            const HighscoreUI* row = child->gameObject().GetComponent<HighscoreUI>();
            out.push_back({row->number->text, row->playerName->text, row->score->text, row == table->playerEntry.get()});
        }
        return out;
    }

    std::unique_ptr<platform::Scene> scene = std::make_unique<platform::Scene>();
    PlayerData* profile = nullptr;
    // Points into the scene and is stale once the scene is replaced, until Table is called again.
    Leaderboard* table = nullptr;
};

}  // namespace

TEST_F(LeaderboardFixture, MenuTableShowsOnlyTheListRankedAndColouredByPlace) {
    Table(10)->displayPlayer = false;
    table->Populate();
    EXPECT_TRUE(Rows().empty());

    Scores({900, 700, 500, 300});
    // The scores were added after the first Populate, so Open has to fill the table anew. Four
    // scores in ten rows leave the other six hidden.
    table->Open();
    EXPECT_EQ(Rows(), (std::vector<Shown>{{"1", "P1", "900"}, {"2", "P2", "700"}, {"3", "P3", "500"}, {"4", "P4", "300"}}));
    const platform::Transform& root = table->entriesRoot->transform();
    // The first three places have a colour each and the fourth takes the shared one. Child index
    // equals place here because no player row is shown among the list rows.
    const platform::Color expected[] = {table->first, table->second, table->third, table->others};
    for (int i = 0; i < 4; ++i) {
        const HighscoreUI* row = root.GetChild(static_cast<std::size_t>(i))->gameObject().GetComponent<HighscoreUI>();
        EXPECT_EQ(row->number->color, expected[i]) << i;
        EXPECT_EQ(row->playerName->color, expected[i]) << i;
        EXPECT_EQ(row->score->color, expected[i]) << i;
    }
    EXPECT_EQ(table->first, (platform::Color{212 / 255.0f, 175 / 255.0f, 55 / 255.0f, 1}));
}

TEST_F(LeaderboardFixture, TheRunTakesTheRowItWouldHave) {
    // The place counts from zero, and the row's number is the place plus one.
    struct Case {
        const char* what;
        std::vector<int> scores;
        int run;
        bool force;
        std::vector<Shown> rows;
        int place;
    };
    // The place is the number of saved scores ahead of the run: 600 has 900 and 700 before it, so
    // place 2. Forced below the list, 100 has four ahead and reads 5 directly after row 3, since
    // the fourth score has no row in this table. A tie goes before its equal.
    const std::vector<Case> cases = {
        {"third of four, the last list row drops out", {900, 700, 500, 300}, 600, false,
         {{"1", "P1", "900"}, {"2", "P2", "700"}, {"3", "Me", "600", true}}, 2},
        {"first on an empty table", {}, 50, false, {{"1", "Me", "50", true}}, 0},
        {"below every shown row: not shown", {900, 700, 500, 300}, 100, false,
         {{"1", "P1", "900"}, {"2", "P2", "700"}, {"3", "P3", "500"}}, 4},
        {"below every shown row, forced: shown under the list", {900, 700, 500, 300}, 100, true,
         {{"1", "P1", "900"}, {"2", "P2", "700"}, {"3", "P3", "500"}, {"5", "Me", "100", true}}, 4},
        // The row the run pushed down is never refilled; it must not stay on screen with old text.
        {"placed with a full table, forced: no stale fourth row", {900, 700, 500, 300}, 800, true,
         {{"1", "P1", "900"}, {"2", "Me", "800", true}, {"3", "P2", "700"}}, 1},
        {"a tie lands where the profile's search lands", {900, 700, 500}, 700, false,
         {{"1", "P1", "900"}, {"2", "Me", "700", true}, {"3", "P2", "700"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Populate hides and moves rows, so each case starts from a new scene. The old one is
        // destroyed before the new one is built, and Table then replaces the pointer into it.
        scene.reset();
        scene = std::make_unique<platform::Scene>();
        Table(3);
        table->forcePlayerDisplay = c.force;
        Scores(c.scores);
        // Stale text from an earlier opening must not survive.
        for (platform::Transform* child : table->entriesRoot->transform().children())
            child->gameObject().GetComponent<HighscoreUI>()->number->text = "old";
        PlayerRun("Me", c.run);
        table->Populate();
        EXPECT_EQ(Rows(), c.rows);
        // Place and number are worked out even when the row stays hidden: the unforced run of 100
        // still reports place 4 and number 5.
        EXPECT_EQ(table->playerPlace(), c.place);
        EXPECT_EQ(table->playerEntry->number->text, std::to_string(c.place + 1));
    }
}

// A score text that is not a number gives place -1 and hides the run's row, while the saved list
// is still shown. PlayerRun sets the name first, and its valid score is then overwritten.
TEST_F(LeaderboardFixture, AnUnreadableRunScorePlacesTheRowNowhere) {
    Table(3);
    Scores({900});
    PlayerRun("Me", 0);
    table->playerEntry->score->text = "lots";
    table->Populate();
    EXPECT_EQ(Rows(), (std::vector<Shown>{{"1", "P1", "900"}}));
    EXPECT_EQ(table->playerPlace(), -1);
}
