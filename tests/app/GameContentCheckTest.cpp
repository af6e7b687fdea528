// The game's own content rules: each fault of a small folder of content that the engine loads
// without complaint is reported by file and field, and the shipped content keeps every rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/App.h"
#include "app/GameContentCheck.h"
#include "flow/GameTypes.h"
#include "platform/content/Reflection.h"
#include "support/EngineTest.h"

namespace fs = std::filesystem;

namespace {

fs::path RulesFixture() { return fs::path(__FILE__).parent_path() / "fixtures" / "content_rules"; }

class GameContentCheckTest : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        platform::RegisterEngineTypes();
        game::RegisterGameTypes();
    }
};

TEST_F(GameContentCheckTest, EachBrokenRuleIsReportedByFileAndField) {
    struct Case {
        const char* file;
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {"segment_one_point.json", "components[0].pathParent", "expected at least two path points, found 1"},
        // The segment is the second component: the field counts as content does.
        {"segment_flat.json", "components[1].pathParent", "the path has zero length"},
        {"segment_wrong_slots.json", "components[0].possibleObstacles[1]", "the asset \"Plain\" is not an obstacle"},
        {"segment_wrong_slots.json", "components[0].possiblePlatforms[0]", "expected an obstacle template's key"},
        {"theme_no_zones.json", "zones", "expected at least one zone, found none"},
        {"theme_mixed.json", "zones[0].prefabList", "expected at least one segment, found none"},
        {"theme_mixed.json", "zones[1].prefabList[1]", "the asset \"Plain\" is not a track segment"},
        {"theme_mixed.json", "zones[1].prefabList[2]", "expected a segment's key, found none"},
        {"theme_mixed.json", "RadioactiveBlob", "the asset \"Plain\" is not an obstacle"},
        {"theme_mixed.json", "collectiblePrefabsStart", "expected at most 4 templates"},
        {"theme_mixed.json", "collectiblePrefabsUpgrade", "expected at most 8 templates"},
        {"theme_mixed.json", "premiumCollectible", "expected at least one premium item template"},
        {"catalogue_empty.json", "consumbales", "expected the four power-ups, found none"},
        {"catalogue_shuffled.json", "consumbales", "expected 4 power-ups"},
        {"catalogue_shuffled.json", "consumbales[0]", "expected the kind COIN_MAG at this place"},
        {"catalogue_shuffled.json", "consumbales[1]", "expected the kind SCORE_MULTIPLAYER at this place"},
        {"catalogue_shuffled.json", "consumbales[2]", "a second power-up of the kind COIN_MAG"},
        {"difficulties.json", "components[0].difficulties[1].difficultySpawnsDistance",
         "expected a percentage above 0, found 0"},
    };

    std::ostringstream out;
    EXPECT_EQ(crumblewick::PrintContentCheck(RulesFixture(), out), 1);
    const std::string report = out.str();
    // The engine finds nothing wrong here: every error is one of the game's rules, and the assets
    // that keep every rule (the Good ones) are not among them.
    EXPECT_NE(report.find("assets: 19 of 19 loaded"), std::string::npos) << report;
    EXPECT_NE(report.find("errors: " + std::to_string(std::size(cases)) + "\n"), std::string::npos) << report;
    for (const Case& c : cases) {
        const std::string line =
            std::string("content_rules/").append(c.file).append(": field \"").append(c.field).append("\": ").append(
                c.message);
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
}

TEST_F(GameContentCheckTest, TheShippedContentKeepsEveryRule) {
    const auto errors = crumblewick::CheckGameContent(crumblewick::ContentDir());
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
}

}  // namespace
