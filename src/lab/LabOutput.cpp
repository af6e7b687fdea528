/*
 * Formats finished lab results as text and returns them as strings; nothing is written to disk
 * here. RunsCsv turns each run into a row, with free text passing through CsvField and measured
 * values through Fixed. SummaryJson writes the batch settings and then one object per group, using
 * WriteSpread for the percentile blocks. Rows and groups keep the order of the spans passed in.
 */
#include "lab/LabOutput.h"

#include <cstdio>

#include "platform/JsonWriter.h"

namespace game {

namespace {

// A fixed number of decimals keeps the columns uniform: 12.5 with three decimals gives "12.500".
// Text longer than the buffer would be cut at 63 characters.
std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Writes a key together with its object, so the writer must be inside an open object when this is
// called.
void WriteSpread(platform::JsonWriter& w, std::string_view key, const Spread& s) {
    w.Key(key)
        .BeginObject()
        .Field("p10", s.p10)
        .Field("p25", s.p25)
        .Field("median", s.median)
        .Field("p75", s.p75)
        .Field("p90", s.p90)
        .Field("mean", s.mean)
        .EndObject();
}

}  // namespace

// Inner quotes are doubled and the whole is wrapped in quotes: a,"b becomes "a,""b". Text without
// special characters is returned as it is.
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string RunsCsv(std::span<const LabRun> runs) {
    // The sixteen names stand in the same order as the appends below; a column added or moved in
    // one must be changed in the other too.
    std::string out =
        "preset,preset_name,skill,seed,distance,score,game_seconds,sprinkles,candies,stars,powerups,powerup_seconds,"
        "outcome,death,zone,revives\n";
    for (const LabRun& r : runs) {
        out.append(std::to_string(r.preset)).append(",").append(CsvField(r.presetName)).append(",");
        out.append(CsvField(r.skill)).append(",").append(std::to_string(r.seed)).append(",");
        out.append(Fixed(r.distance, 3)).append(",").append(std::to_string(r.score)).append(",");
        out.append(Fixed(r.gameSeconds, 3)).append(",").append(std::to_string(r.sprinkles)).append(",");
        out.append(std::to_string(r.candies)).append(",").append(std::to_string(r.stars)).append(",");
        out.append(std::to_string(r.powerups)).append(",").append(Fixed(r.powerupSeconds, 3)).append(",");
        // A run that did not die is labelled "cap"; its death column is still written, so the
        // number of columns stays the same.
        out.append(r.died ? "died" : "cap").append(",").append(CsvField(r.death)).append(",");
        out.append(std::to_string(r.zone)).append(",").append(std::to_string(r.revives)).append("\n");
    }
    return out;
}

std::string SummaryJson(std::span<const LabGroup> groups, const LabSettings& settings) {
    platform::JsonWriter w(true);
    w.BeginObject()
        .Field("runsPerGroup", settings.runsPerGroup)
        .Field("firstSeed", settings.firstSeed)
        .Field("maxSeconds", settings.maxSeconds)
        .Key("theme");
    // The key is already written, so exactly one value must follow: null stands for an empty
    // theme.
    if (settings.theme.empty()) w.Null();
    else w.Value(std::string_view(settings.theme));
    w.Key("groups").BeginArray();
    for (const LabGroup& g : groups) {
        // aliveAtCap is derived, not stored: 200 runs with 150 deaths give 50.
        w.BeginObject()
            .Field("preset", g.preset)
            .Field("presetName", std::string_view(g.presetName))
            .Field("skill", std::string_view(g.skill))
            .Field("runs", g.runs)
            .Field("deaths", g.deaths)
            .Field("aliveAtCap", g.runs - g.deaths)
            .Field("revives", g.revives);
        WriteSpread(w, "distance", g.distance);
        WriteSpread(w, "gameSeconds", g.gameSeconds);
        WriteSpread(w, "score", g.score);
        w.Field("sprinklesPerMinute", g.sprinklesPerMinute)
            .Field("premiumPerMinute", g.premiumPerMinute)
            .Field("powerupsPerMinute", g.powerupsPerMinute)
            .Field("powerupUptime", g.powerupUptime)
            .Key("topKiller");
        // An empty name becomes null, so a reader can tell "no killer" from a name.
        if (g.topKiller.empty()) w.Null();
        else w.Value(std::string_view(g.topKiller));
        w.Field("topKillerShare", g.topKillerShare).Key("deathsByObstacle").BeginObject();
        for (const auto& [type, count] : g.deathsByObstacle) w.Field(type, count);
        w.EndObject().Key("deathsByZone").BeginObject();
        // JSON field names must be strings, so the zone number is converted.
        for (const auto& [zone, count] : g.deathsByZone) w.Field(std::to_string(zone), count);
        // The first call closes deathsByZone, the second the group itself.
        w.EndObject().EndObject();
    }
    w.EndArray().EndObject();
    return w.str() + "\n";
}

}  // namespace game
