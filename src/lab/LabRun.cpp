/*
 * Turns one JSON line into the figures of a run the caller has already labelled. The line is
 * parsed into flat fields, the helpers check and copy them one by one, and the first failure ends
 * the reading with a message that names the field.
 */
#include "lab/LabRun.h"

#include <cmath>

#include "lab/FlatJson.h"

namespace game {

namespace {

bool ReadInt(const FlatJson& fields, const char* key, int& out, std::string& error) {
    double value = 0;
    // The range is checked before the cast, since converting a double that does not fit an int is
    // undefined. NaN fails the floor comparison and infinity the limit.
    if (!fields.Number(key, value) || value != std::floor(value) || std::fabs(value) > 2147483647.0) {
        error = std::string("the run record has no whole number \"").append(key).append("\"");
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool ReadDouble(const FlatJson& fields, const char* key, double& out, std::string& error) {
    if (fields.Number(key, out)) return true;
    error = std::string("the run record has no number \"").append(key).append("\"");
    return false;
}

}  // namespace

// Set run.seed beforehand: it is compared with the record's seed at the end. After false, run may
// be partly filled.
bool ReadAutoplayRunLine(std::string_view line, LabRun& run, std::string& error) {
    FlatJson fields;
    if (!fields.Parse(line, error)) {
        error.insert(0, "not a JSON object: ");
        return false;
    }
    int seed = 0;
    bool revived = false;
    if (!ReadInt(fields, "seed", seed, error) || !ReadDouble(fields, "distance", run.distance, error) ||
        !ReadInt(fields, "score", run.score, error) || !ReadDouble(fields, "gameSeconds", run.gameSeconds, error) ||
        !ReadInt(fields, "coins", run.sprinkles, error) || !ReadInt(fields, "premiumCandy", run.candies, error) ||
        !ReadInt(fields, "premiumStar", run.stars, error) || !ReadInt(fields, "powerups", run.powerups, error) ||
        !ReadDouble(fields, "powerupSeconds", run.powerupSeconds, error) || !ReadInt(fields, "zone", run.zone, error))
        return false;
    if (!fields.Bool("revived", revived)) {
        error = "the run record has no flag \"revived\"";
        return false;
    }
    run.revives = revived ? 1 : 0;
    // A missing "death" is an error, while null means the run was left alive.
    const JsonScalar* death = fields.Find("death");
    if (!death || (death->kind != JsonScalar::Kind::Null && death->kind != JsonScalar::Kind::String)) {
        error = "the run record's \"death\" is neither an obstacle type nor null";
        return false;
    }
    run.died = death->kind == JsonScalar::Kind::String;
    // A death whose obstacle told no type still counts, under a name a reader can see.
    run.death = !run.died ? std::string() : death->text.empty() ? std::string("(unknown)") : death->text;
    if (seed != run.seed) {
        error = "the run record is of seed " + std::to_string(seed) + ", not of seed " + std::to_string(run.seed);
        return false;
    }
    return true;
}

}  // namespace game
