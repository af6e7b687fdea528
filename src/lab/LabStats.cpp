/*
 * Condenses single runs into one summary per preset and skill. Summarise sorts the runs into
 * groups, and Fill adds up each group's totals and turns them into spreads, rates and death
 * shares. The group's distances are left sorted, which SurvivingAt needs for its binary search.
 */
#include "lab/LabStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace game {

// Needs ascending values and interpolates between neighbours: for 10, 20, 40 and q 0.25, at is
// 0.5, halfway between the first two, so 15. Empty input gives 0.
double Quantile(std::span<const double> sorted, double q) {
    if (sorted.empty()) return 0;
    const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double t = at - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * t;
}

Spread SpreadOf(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.p10 = Quantile(values, 0.10);
    s.p25 = Quantile(values, 0.25);
    s.median = Quantile(values, 0.50);
    s.p75 = Quantile(values, 0.75);
    s.p90 = Quantile(values, 0.90);
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    return s;
}

// A run that ended exactly at the distance counts as having reached it: for 100, 200, 200, 500 and
// a distance of 200 the share is 3 of 4.
double LabGroup::SurvivingAt(double distance) const {
    if (distances.empty()) return 0;
    const auto short_of = std::lower_bound(distances.begin(), distances.end(), distance);
    const auto reached = static_cast<double>(distances.end() - short_of);
    return reached / static_cast<double>(distances.size());
}

namespace {

// Average first: it is the bot that plays like most players.
int SkillOrder(const std::string& skill) { return skill == "average" ? 0 : skill == "perfect" ? 1 : 2; }

// Adds to the counters in g, so g must be fresh. Rates divide totals by total minutes, so long
// runs weigh more than short ones.
void Fill(LabGroup& g, std::span<const LabRun* const> runs) {
    std::vector<double> seconds, scores;
    double minutes = 0, sprinkles = 0, premium = 0, powerups = 0, uptime = 0, alive = 0;
    for (const LabRun* r : runs) {
        g.distances.push_back(r->distance);
        seconds.push_back(r->gameSeconds);
        scores.push_back(r->score);
        minutes += r->minutes();
        alive += r->gameSeconds;
        // Capped at the run's own length, so the uptime share cannot pass 1.
        uptime += std::min(r->powerupSeconds, r->gameSeconds);
        sprinkles += r->sprinkles;
        premium += r->candies + r->stars;
        powerups += r->powerups;
        g.revives += r->revives;
        if (!r->died) continue;
        ++g.deaths;
        ++g.deathsByObstacle[r->death];
        ++g.deathsByZone[r->zone];
    }
    g.runs = static_cast<int>(runs.size());
    g.distance = SpreadOf(g.distances);
    std::sort(g.distances.begin(), g.distances.end());
    g.gameSeconds = SpreadOf(std::move(seconds));
    g.score = SpreadOf(std::move(scores));
    if (minutes > 0) {
        g.sprinklesPerMinute = sprinkles / minutes;
        g.premiumPerMinute = premium / minutes;
        g.powerupsPerMinute = powerups / minutes;
    }
    if (alive > 0) g.powerupUptime = uptime / alive;
    // Only a higher count replaces the leader, so on a tie the type met first stays.
    for (const auto& [type, count] : g.deathsByObstacle)
        if (g.topKiller.empty() || count > g.deathsByObstacle.at(g.topKiller)) g.topKiller = type;
    if (g.deaths > 0 && !g.topKiller.empty())
        g.topKillerShare = static_cast<double>(g.deathsByObstacle.at(g.topKiller)) / g.deaths;
}

}  // namespace

std::vector<LabGroup> Summarise(std::span<const LabRun> runs) {
    std::map<std::tuple<int, int, std::string>, std::vector<const LabRun*>> byGroup;
    // The skill name is in the key beside its rank, because all other skills share rank 2 and
    // would merge.
    for (const LabRun& r : runs) byGroup[{r.preset, SkillOrder(r.skill), r.skill}].push_back(&r);
    std::vector<LabGroup> groups;
    for (const auto& [key, members] : byGroup) {
        LabGroup g;
        g.preset = std::get<0>(key);
        g.skill = std::get<2>(key);
        g.presetName = members.front()->presetName;
        Fill(g, members);
        groups.push_back(std::move(g));
    }
    return groups;
}

}  // namespace game
