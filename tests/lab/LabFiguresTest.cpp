/*
 * Checks the lab's figures from raw runs through to what is written out. Hand-built runs go
 * through Summarise, and the resulting groups feed the summary JSON and the HTML report, while the
 * CSV is made straight from the runs. Separate tests cover the quantile arithmetic underneath, the
 * reader that fills a run from one JSON line, and the progress text. Expected numbers are worked
 * out by hand from small inputs, so changing a run in a test means recalculating the values below
 * it. The tests share only the two builder functions and no state.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "lab/FlatJson.h"
#include "lab/LabOutput.h"
#include "lab/LabProgress.h"
#include "lab/LabReport.h"
#include "lab/LabRun.h"
#include "lab/LabStats.h"

namespace {

// Built field by field: GCC's optimiser takes a braced aggregate with a string inside for one read
// before it is written.
game::LabReportInfo ReportInfo(int runs, int firstSeed, const char* version, double wallSeconds, int jobs) {
    game::LabReportInfo info;
    info.settings.runsPerGroup = runs;
    info.settings.firstSeed = firstSeed;
    info.settings.maxSeconds = 600;
    info.version = version;
    info.wallSeconds = wallSeconds;
    info.jobs = jobs;
    return info;
}

using nlohmann::json;

// A null death means the run ended without one: died is false and the name stays empty. Fields not
// set here, such as pickups and revives, keep LabRun's defaults, which the CSV test expects to be
// zero.
game::LabRun MakeRun(int preset, const char* skill, int seed, double distance, double seconds, const char* death,
                 int zone = 1) {
    game::LabRun r;
    r.preset = preset;
    r.presetName = preset == 0 ? "Easy" : "Hard";
    r.skill = skill;
    r.seed = seed;
    r.distance = distance;
    r.gameSeconds = seconds;
    // The cast cuts the fraction off: a distance of 123.4567 gives 1234.567 and so a score of
    // 1234, the figure in the CSV rows.
    r.score = static_cast<int>(distance * 10);
    r.died = death != nullptr;
    r.death = death ? death : "";
    r.zone = zone;
    return r;
}

TEST(LabFigures, QuantilesInterpolateBetweenNeighbours) {
    const std::vector<double> values{10, 20, 30, 40, 50};
    // The position is q times (count - 1). For 0.1 that is 0.4, so 10 + 0.4 * 10 = 14; for 0.9 it
    // is 3.6, so 40 + 0.6 * 10 = 46. A q outside 0 to 1 is held at the nearer end.
    struct Case {
        double q, expected;
    } cases[] = {{0, 10}, {0.1, 14}, {0.25, 20}, {0.5, 30}, {0.9, 46}, {1, 50}, {-1, 10}, {2, 50}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(game::Quantile(values, c.q), c.expected) << "q=" << c.q;
    // No values give 0 instead of an error, and a single value is its own quantile whatever q is.
    EXPECT_EQ(game::Quantile(std::vector<double>{}, 0.5), 0);
    EXPECT_EQ(game::Quantile(std::vector<double>{7}, 0.9), 7);
    // Unsorted on purpose: the median comes out as 2.5 only if the values are put in order first.
    const game::Spread even = game::SpreadOf({4, 1, 3, 2});
    EXPECT_DOUBLE_EQ(even.median, 2.5) << "the middle of an even count lies between the two";
    EXPECT_DOUBLE_EQ(even.mean, 2.5);
}

TEST(LabFigures, GroupsPerPresetAndSkillWithDeathsRatesAndSurvival) {
    // The order here differs from the expected group order, so the grouping has to sort. Indices 1
    // to 3 are the three Hard average runs that most figures below rest on.
    std::vector<game::LabRun> runs{
        MakeRun(1, "perfect", 1, 900, 120, nullptr),          // left at the cap: no death
        MakeRun(1, "average", 1, 100, 30, "Cake", 1),
        MakeRun(1, "average", 2, 200, 60, "Cake", 2),
        MakeRun(1, "average", 3, 300, 90, "Whisk", 2),
        MakeRun(0, "average", 1, 500, 120, nullptr),
    };
    runs[1].sprinkles = 30;
    runs[2].sprinkles = 60;
    runs[3].candies = 2;
    runs[3].stars = 1;
    runs[1].powerups = 1;
    runs[1].powerupSeconds = 45;  // more than the run lasted: counted up to its length
    runs[2].powerupSeconds = 15;

    const std::vector<game::LabGroup> groups = game::Summarise(runs);
    // An assertion rather than an expectation, because the lines below index into the groups.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].preset, 0) << "preset order first";
    EXPECT_EQ(groups[1].skill, "average") << "then the average bot before the perfect one";
    EXPECT_EQ(groups[2].skill, "perfect");

    const game::LabGroup& g = groups[1];
    EXPECT_EQ(g.presetName, "Hard");
    EXPECT_EQ(g.runs, 3);
    EXPECT_EQ(g.deaths, 3);
    EXPECT_DOUBLE_EQ(g.distance.median, 200);
    EXPECT_DOUBLE_EQ(g.gameSeconds.median, 60);
    EXPECT_EQ(g.deathsByObstacle.at("Cake"), 2);
    EXPECT_EQ(g.deathsByObstacle.at("Whisk"), 1);
    // The second and third runs of this group both died in zone 2.
    EXPECT_EQ(g.deathsByZone.at(2), 2);
    EXPECT_EQ(g.topKiller, "Cake");
    EXPECT_NEAR(g.topKillerShare, 2.0 / 3, 1e-12);
    // 180 game seconds: three minutes.
    EXPECT_DOUBLE_EQ(g.sprinklesPerMinute, 30);
    // Candies and stars count together as premium: 2 + 1 over three minutes is 1 a minute.
    EXPECT_DOUBLE_EQ(g.premiumPerMinute, 1);
    EXPECT_NEAR(g.powerupsPerMinute, 1.0 / 3, 1e-12);
    // The 45 seconds count as 30, the length of that run, so uptime is 45 / 180 = 0.25 and can't
    // pass 1.
    EXPECT_NEAR(g.powerupUptime, (30.0 + 15) / 180, 1e-12);
    EXPECT_DOUBLE_EQ(g.SurvivingAt(0), 1);
    // Of the distances 100, 200 and 300, two reach 150. The share is taken over runs, not over
    // deaths.
    EXPECT_DOUBLE_EQ(g.SurvivingAt(150), 2.0 / 3);
    EXPECT_DOUBLE_EQ(g.SurvivingAt(300), 1.0 / 3) << "a run counts as alive up to where it ended";
    EXPECT_DOUBLE_EQ(g.SurvivingAt(301), 0);

    const game::LabGroup& capped = groups[2];
    EXPECT_EQ(capped.deaths, 0);
    EXPECT_TRUE(capped.topKiller.empty());
    // With no deaths there is nothing to divide by, so the share must be a plain 0 and not a NaN.
    EXPECT_EQ(capped.topKillerShare, 0);
}

TEST(LabFigures, CsvRowsQuoteWhatNeedsItAndSummaryJsonCarriesTheSpreads) {
    // This name holds both a comma and double quotes, the characters that would break a CSV row if
    // written as they are.
    std::vector<game::LabRun> runs{MakeRun(1, "average", 7, 123.4567, 42.5, "Rolling \"pin\", big"),
                                   MakeRun(1, "average", 8, 10, 5, nullptr)};
    runs[0].zone = 3;
    const std::string csv = game::RunsCsv(runs);
    // The whole text is compared, so column order, three decimals and line ends are fixed. Inner
    // quotes are doubled, and a run that reached the cap leaves its death column empty.
    EXPECT_EQ(csv,
              "preset,preset_name,skill,seed,distance,score,game_seconds,sprinkles,candies,stars,powerups,"
              "powerup_seconds,outcome,death,zone,revives\n"
              "1,Hard,average,7,123.457,1234,42.500,0,0,0,0,0.000,died,\"Rolling \"\"pin\"\", big\",3,0\n"
              "1,Hard,average,8,10.000,100,5.000,0,0,0,0,0.000,cap,,1,0\n");
    EXPECT_EQ(game::CsvField("plain"), "plain");
    EXPECT_EQ(game::CsvField("two\nlines"), "\"two\nlines\"");

    const std::vector<game::LabGroup> groups = game::Summarise(runs);
    // Parsing the JSON back keeps the test independent of key order and spacing.
    const json summary = json::parse(game::SummaryJson(groups, {2, 7, 60, "Bakery"}));
    EXPECT_EQ(summary["runsPerGroup"], 2);
    EXPECT_EQ(summary["theme"], "Bakery");
    ASSERT_EQ(summary["groups"].size(), 1u);
    const json& g = summary["groups"][0];
    EXPECT_EQ(g["presetName"], "Hard");
    EXPECT_EQ(g["aliveAtCap"], 1);
    // The median of two runs is their midpoint, 66.72835. The JSON has to carry it unrounded,
    // unlike the three decimals of the CSV.
    EXPECT_DOUBLE_EQ(g["distance"]["median"].get<double>(), (123.4567 + 10) / 2);
    EXPECT_EQ(g["deathsByObstacle"]["Rolling \"pin\", big"], 1);
    // JSON object keys are strings, so zone 3 is looked up as "3".
    EXPECT_EQ(g["deathsByZone"]["3"], 1);
    // The share is of deaths, not runs: one death among two runs still gives 1.
    EXPECT_DOUBLE_EQ(g["topKillerShare"].get<double>(), 1.0);
}

TEST(LabFigures, ReportDrawsEveryChartAndEscapesContentNames) {
    std::vector<game::LabRun> runs{MakeRun(0, "average", 1, 100, 30, "<Spoon>"), MakeRun(1, "perfect", 1, 400, 90, "Cake")};
    const std::vector<game::LabGroup> groups = game::Summarise(runs);
    const std::string html = game::ReportHtml(groups, ReportInfo(1, 1, "0.1.0", 1.5, 2));
    for (const char* chart : {"survival", "histogram", "deaths-by-obstacle", "deaths-by-zone", "pickups", "uptime"})
        EXPECT_NE(html.find(std::string("data-chart=\"") + chart + "\""), std::string::npos) << chart;
    EXPECT_NE(html.find("data-table=\"spreads\""), std::string::npos);
    // Both checks are needed: leaving the name out altogether would satisfy this one, and only the
    // next shows that it is still printed, escaped.
    EXPECT_EQ(html.find("<Spoon>"), std::string::npos) << "a content name never becomes markup";
    EXPECT_NE(html.find("&lt;Spoon&gt;"), std::string::npos);
    // The search is broad: even an SVG namespace address or a link in a comment would fail it.
    EXPECT_EQ(html.find("http"), std::string::npos) << "the page needs no network";
    EXPECT_NE(html.find("class=\"warn\""), std::string::npos) << "one obstacle causing every death is flagged";
}

TEST(LabFigures, ReadsAutoplayRunLinesAndRefusesBrokenOnes) {
    const std::string line =
        R"({"seed":5,"distance":812.25,"score":9001,"coins":77,"premiumCandy":1,"premiumStar":2,"powerups":3,)"
        R"("powerupSeconds":12.5,"zone":2,"gameSeconds":61.5,"frames":1845,"death":"Cake\u00e9","tutorial":false,)"
        R"("revived":true,"missionsClaimed":0,"missionRewards":{"coins":0,"premiumCandy":0},)"
        R"("achievementsUnlocked":["a",["b"]],"rank":null,"wallSeconds":0.8})";
    game::LabRun run;
    // The caller sets the seed it expects before reading, and a line with another seed is refused,
    // as the broken cases below show.
    run.seed = 5;
    std::string error;
    ASSERT_TRUE(game::ReadAutoplayRunLine(line, run, error)) << error;
    EXPECT_DOUBLE_EQ(run.distance, 812.25);
    EXPECT_EQ(run.score, 9001);
    EXPECT_EQ(run.sprinkles, 77);
    EXPECT_EQ(run.candies, 1);
    EXPECT_EQ(run.stars, 2);
    EXPECT_EQ(run.powerups, 3);
    EXPECT_DOUBLE_EQ(run.powerupSeconds, 12.5);
    EXPECT_EQ(run.zone, 2);
    EXPECT_DOUBLE_EQ(run.gameSeconds, 61.5);
    EXPECT_TRUE(run.died);
    EXPECT_EQ(run.death, "Cake\xC3\xA9");
    // The line has only a yes or no for revival, which becomes a count of 1.
    EXPECT_EQ(run.revives, 1);

    std::string alive = line;
    // 12 is the length of the quoted name as written: two quotes, four letters and the six
    // characters of the escape.
    alive.replace(alive.find("\"Cake\\u00e9\""), 12, "null");
    // The same run object is filled again, so the death left by the first read has to be cleared.
    ASSERT_TRUE(game::ReadAutoplayRunLine(alive, run, error)) << error;
    EXPECT_FALSE(run.died);
    EXPECT_TRUE(run.death.empty());

    const std::string broken[] = {
        "",
        "not json",
        line.substr(0, line.size() - 1),               // cut short
        line + " {}",                                   // two objects
        R"({"seed":5})",                                // fields missing
        std::string(line).replace(line.find("9001"), 4, "\"9001\""),  // a number as text
        std::string(line).replace(line.find(":5,"), 3, ":6,"),        // another run's record
        std::string(40, '[') + std::string(40, ']'),  // not an object, and deep
    };
    for (const std::string& text : broken) {
        game::LabRun other;
        other.seed = 5;
        EXPECT_FALSE(game::ReadAutoplayRunLine(text, other, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    // Here the outer value is an object, so the nesting is what must be refused, and the message
    // has to say so.
    game::FlatJson deep;
    EXPECT_FALSE(deep.Parse("{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}", error));
    EXPECT_NE(error.find("deep"), std::string::npos) << error;
}

TEST(LabFigures, ProgressDrawsABarOnATerminalAndALineEveryTenthElsewhere) {
    game::LabProgress piped(20, false);
    std::vector<std::string> lines;
    // Half a second per run gives 2.0 runs/s. A tenth of 20 is 2 runs, so lines come at 2, 4 and
    // on to 20; at 2 the 18 remaining runs need 9 seconds.
    for (int done = 0; done <= 20; ++done)
        if (auto text = piped.Update(done, done * 0.5)) lines.push_back(*text);
    ASSERT_EQ(lines.size(), 10u) << "one line per tenth, none at the start";
    EXPECT_EQ(lines.front(), "lab: 2/20 runs (10 %), 2.0 runs/s, 9 s left\n");
    EXPECT_EQ(lines.back(), "lab: 20/20 runs (100 %), 2.0 runs/s, 0 s left\n");
    // The line for 100 % already ended with a newline, so there is nothing left to close.
    EXPECT_TRUE(piped.Finish(20, 10).empty());

    game::LabProgress terminal(4, true);
    const auto first = terminal.Update(1, 2);
    ASSERT_TRUE(first);
    // A quarter of 30 cells is 7.5, drawn as 7. One run in 2 seconds is 0.5 runs/s, so the other 3
    // take 6 seconds.
    EXPECT_NE(first->find("[#######-----------------------] 1/4 runs, 0.5 runs/s, 6 s left"), std::string::npos)
        << *first;
    // At 2.1 seconds the estimate is 6.3 seconds and the rate 0.48, which print as before. At 2.5
    // the rate is 0.4 and the estimate 7.5, so the text changes.
    EXPECT_FALSE(terminal.Update(1, 2.1)) << "nothing new: the bar stands";
    EXPECT_TRUE(terminal.Update(1, 2.5)) << "the time left moves on";
    // The newline ends the bar's line, so later output starts on a fresh one.
    EXPECT_EQ(terminal.Finish(4, 8).back(), '\n');

    EXPECT_EQ(game::LabProgress::Duration(42), "42 s");
    EXPECT_EQ(game::LabProgress::Duration(185), "3 min 05 s");
    // From an hour up the seconds are dropped, and the minutes are padded to two digits.
    EXPECT_EQ(game::LabProgress::Duration(3720), "1 h 02 min");
}

}  // namespace
