/*
 * Builds the report page as one string, with the groups kept in the order they are given.
 * ReportHtml inlines the style and script, then appends the fragments built by the functions above
 * it, each worked out afresh from the same groups. A chart creates a Plot with its ranges, adds
 * axes, then shapes, and ends with Svg, which wraps what was collected; the plain bar charts share
 * GroupedBars. Names from the data must be escaped exactly once on their way into markup, by
 * LabelOf or where they are written.
 */
#include "lab/LabReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace game {

namespace {

// The game's own candy colours, one per preset; the perfect bot draws in the same colour, dashed.
constexpr const char* k_Palette[] = {"#3DBE8B", "#FF5C93", "#9B4DFF", "#FFA133", "#3D8BFF", "#B5651D"};

// In viewBox units, which the browser scales to the card. The margins leave a plot area from x 64
// to 700 and y 20 to 256, so 636 by 236, with room for tick texts and axis labels.
constexpr double k_Width = 720;
constexpr double k_Height = 300;
constexpr double k_Left = 64;
constexpr double k_Right = 20;
constexpr double k_Top = 20;
constexpr double k_Bottom = 44;

// Fixed-point text, never an exponent. The buffer bounds the length: snprintf cuts a longer number
// short instead of overrunning.
std::string Num(double value, int decimals = 1) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Takes a fraction. Below a tenth one decimal is kept: 0.074 gives "7.4 %" and 0.35 gives "35 %".
std::string Percent(double share) { return Num(share * 100, share < 0.1 ? 1 : 0).append(" %"); }

// The index wraps round after six presets, so preset 6 gets the colour of preset 0 instead of
// reading past the palette.
const char* ColourOf(const LabGroup& g) { return k_Palette[static_cast<std::size_t>(g.preset) % std::size(k_Palette)]; }

bool Dashed(const LabGroup& g) { return g.skill != "average"; }

// The result is finished markup: a second HtmlEscape would show the reader entity codes instead of
// the characters.
std::string LabelOf(const LabGroup& g) { return HtmlEscape(g.presetName) + " · " + HtmlEscape(g.skill); }

// A step of 1, 2 or 5 times a power of ten that cuts [0, top] into about `count` parts.
double NiceStep(double top, int count) {
    // log10 has no finite result for zero, and the axis loops need a step above zero to come to an
    // end.
    if (top <= 0) return 1;
    // A top of 1300 in 6 parts: raw is 216.7 and power is 100; 100 and 200 are too small, so the
    // step is 500 and the ticks fall at 0, 500 and 1000. Rounding up avoids more parts than asked
    // for.
    const double raw = top / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

std::string TickText(double value) {
    if (std::fabs(value) >= 1000) return Num(value, 0);
    return value == std::floor(value) ? Num(value, 0) : Num(value, 1);
}

// One chart under construction. SVG paints elements in the order they are added, so the axes go
// first: the grid lines then lie behind the data.
class Plot {
public:
    // A range of zero or less becomes 1, because X and Y divide by it. Title and labels are
    // written unescaped, the title also inside a quoted attribute, so callers must pass text that
    // already fits both.
    Plot(std::string id, std::string title, double xMax, double yMax, std::string xLabel, std::string yLabel)
        : m_Id(std::move(id)), m_Title(std::move(title)), m_XMax(xMax > 0 ? xMax : 1), m_YMax(yMax > 0 ? yMax : 1),
          m_XLabel(std::move(xLabel)), m_YLabel(std::move(yLabel)) {}

    double X(double v) const { return k_Left + (k_Width - k_Left - k_Right) * v / m_XMax; }
    // SVG counts y downwards, hence the 1 minus: zero lands on 256 at the bottom and m_YMax on 20
    // at the top.
    double Y(double v) const { return k_Top + (k_Height - k_Top - k_Bottom) * (1 - v / m_YMax); }
    double xMax() const { return m_XMax; }
    double yMax() const { return m_YMax; }

    void Add(std::string svg) { m_Body.append(svg); }

    void YAxis(bool percent) {
        const double step = NiceStep(m_YMax, 5);
        // Repeated adding gathers rounding error that could push the last tick a hair above
        // m_YMax; a millionth of a step lets it through.
        for (double v = 0; v <= m_YMax + step * 1e-6; v += step) {
            m_Body.append("<line class=\"grid\" x1=\"").append(Num(k_Left)).append("\" x2=\"")
                .append(Num(k_Width - k_Right)).append("\" y1=\"").append(Num(Y(v))).append("\" y2=\"")
                .append(Num(Y(v))).append("\"/>");
            m_Body.append("<text class=\"tick\" text-anchor=\"end\" x=\"").append(Num(k_Left - 6)).append("\" y=\"")
                .append(Num(Y(v) + 4)).append("\">").append(percent ? Num(v * 100, 0) + "%" : TickText(v))
                .append("</text>");
        }
    }

    void XAxis() {
        const double step = NiceStep(m_XMax, 6);
        for (double v = 0; v <= m_XMax + step * 1e-6; v += step)
            m_Body.append("<text class=\"tick\" text-anchor=\"middle\" x=\"").append(Num(X(v))).append("\" y=\"")
                .append(Num(k_Height - k_Bottom + 16)).append("\">").append(TickText(v)).append("</text>");
    }

    // Category names under evenly spread slots; with many, every other name drops a line so long
    // obstacle names do not run into each other.
    void XCategories(const std::vector<std::string>& names) {
        // No names gives one slot rather than a division by zero. GroupedBars computes the same
        // slot width, and the two must agree or names drift from their bars.
        const double slot = (k_Width - k_Left - k_Right) / std::max<std::size_t>(names.size(), 1);
        const bool stagger = names.size() > 5;
        for (std::size_t i = 0; i < names.size(); ++i)
            m_Body.append("<text class=\"tick\" text-anchor=\"middle\" x=\"")
                .append(Num(k_Left + slot * (static_cast<double>(i) + 0.5))).append("\" y=\"")
                .append(Num(k_Height - k_Bottom + 16 + (stagger && i % 2 == 1 ? 14 : 0)))
                .append("\">").append(HtmlEscape(names[i])).append("</text>");
    }

    std::string Svg() const {
        std::string s = "<figure class=\"card\"><figcaption>" + m_Title + "</figcaption>";
        s.append("<svg class=\"chart\" data-chart=\"").append(m_Id).append("\" viewBox=\"0 0 ").append(Num(k_Width, 0))
            .append(" ").append(Num(k_Height, 0)).append("\" role=\"img\" aria-label=\"").append(m_Title).append("\">");
        // The body goes in before the base line, so the line is painted over the feet of the bars.
        s.append(m_Body);
        s.append("<line class=\"axis\" x1=\"").append(Num(k_Left)).append("\" x2=\"").append(Num(k_Width - k_Right))
            .append("\" y1=\"").append(Num(Y(0))).append("\" y2=\"").append(Num(Y(0))).append("\"/>");
        s.append("<text class=\"label\" text-anchor=\"middle\" x=\"").append(Num((k_Left + k_Width - k_Right) / 2))
            .append("\" y=\"").append(Num(k_Height - 6)).append("\">").append(m_XLabel).append("</text>");
        // The move is written before the turn, so the text turns about its own anchor at x 14, y
        // 138. Swapped, the turn would carry it out of the picture.
        s.append("<text class=\"label\" text-anchor=\"middle\" transform=\"translate(14 ")
            .append(Num((k_Top + k_Height - k_Bottom) / 2)).append(") rotate(-90)\">").append(m_YLabel)
            .append("</text></svg></figure>");
        return s;
    }

private:
    std::string m_Id, m_Title;
    double m_XMax, m_YMax;
    std::string m_XLabel, m_YLabel;
    std::string m_Body;
};

std::string Legend(std::span<const LabGroup> groups) {
    std::string s = "<div class=\"legend\">";
    for (const LabGroup& g : groups)
        s.append("<span><svg width=\"28\" height=\"10\"><line x1=\"0\" x2=\"28\" y1=\"5\" y2=\"5\" stroke=\"")
            .append(ColourOf(g)).append("\" stroke-width=\"4\"").append(Dashed(g) ? " stroke-dasharray=\"6 4\"" : "")
            .append("/></svg>").append(LabelOf(g)).append("</span>");
    return s + "</div>";
}

// Takes the last distance as the largest, so each group's distances must be sorted ascending, as
// Summarise leaves them. No runs at all gives 0.
double MaxDistance(std::span<const LabGroup> groups) {
    double top = 0;
    for (const LabGroup& g : groups)
        if (!g.distances.empty()) top = std::max(top, g.distances.back());
    return top;
}

std::string SurvivalChart(std::span<const LabGroup> groups) {
    const double xMax = std::max(1.0, MaxDistance(groups));
    Plot plot("survival", "Still rolling: share of runs alive against distance", xMax, 1, "distance (world units)",
              "runs alive");
    plot.YAxis(true);
    plot.XAxis();
    constexpr int k_Samples = 120;
    // Curves are sampled at 121 evenly spaced distances, not at the runs themselves: with a
    // longest run of 1200 units that is every 10 units, and a drop between two samples shows as a
    // slope.
    for (const LabGroup& g : groups) {
        std::string points;
        for (int i = 0; i <= k_Samples; ++i) {
            const double d = xMax * i / k_Samples;
            points.append(Num(plot.X(d))).append(",").append(Num(plot.Y(g.SurvivingAt(d)))).append(" ");
        }
        plot.Add(std::string("<polyline class=\"series\" fill=\"none\" stroke-width=\"3\" stroke=\"")
                     .append(ColourOf(g)).append("\"").append(Dashed(g) ? " stroke-dasharray=\"8 5\"" : "")
                     .append(" points=\"").append(points).append("\"><title>").append(LabelOf(g))
                     .append("</title></polyline>"));
        // The median: where half the runs are gone.
        plot.Add(std::string("<circle class=\"marker\" r=\"5\" fill=\"").append(ColourOf(g)).append("\" cx=\"")
                     .append(Num(plot.X(g.distance.median))).append("\" cy=\"").append(Num(plot.Y(0.5)))
                     .append("\"><title>").append(LabelOf(g)).append(": median ").append(Num(g.distance.median, 0))
                     .append("</title></circle>"));
    }
    return plot.Svg();
}

std::string HistogramChart(std::span<const LabGroup> groups) {
    constexpr int k_Bins = 20;
    // Bins span the longest run of all groups, so they cover the same distances for each; the
    // floor of 1 keeps the bin width above zero.
    const double xMax = std::max(1.0, MaxDistance(groups));
    const double width = xMax / k_Bins;
    std::vector<std::vector<double>> shares;
    double yMax = 0;
    for (const LabGroup& g : groups) {
        std::vector<double> bins(k_Bins, 0);
        // The longest run lands on the far edge: with an xMax of 1000 and bins 50 wide, 149 goes
        // to bin 2, but 1000 gives index 20, one past the end, and is put into bin 19.
        for (const double d : g.distances) bins[std::min<std::size_t>(static_cast<std::size_t>(d / width), k_Bins - 1)]++;
        // Shares of the group's own runs let groups of different size compare; a group without
        // runs divides by 1 and stays at zero.
        for (double& b : bins) b /= std::max<double>(1, static_cast<double>(g.distances.size()));
        yMax = std::max(yMax, *std::max_element(bins.begin(), bins.end()));
        shares.push_back(std::move(bins));
    }
    Plot plot("histogram", "Where runs end: distance histogram", xMax, yMax * 1.1, "distance (world units)",
              "share of runs");
    plot.YAxis(true);
    plot.XAxis();
    const double groupCount = static_cast<double>(std::max<std::size_t>(groups.size(), 1));
    for (std::size_t gi = 0; gi < groups.size(); ++gi)
        for (int b = 0; b < k_Bins; ++b) {
            const double share = shares[gi][static_cast<std::size_t>(b)];
            if (share <= 0) continue;
            // One unit stays free on each side of the bin. A bin is 31.8 units wide, so four
            // groups share 29.8 and get 7.45 each, side by side in group order.
            const double x0 = plot.X(width * b) + 1;
            const double slot = (plot.X(width * (b + 1)) - plot.X(width * b) - 2) / groupCount;
            plot.Add(std::string("<rect class=\"bar\" fill=\"").append(ColourOf(groups[gi])).append("\"")
                         .append(Dashed(groups[gi]) ? " fill-opacity=\"0.55\"" : "").append(" x=\"")
                         .append(Num(x0 + slot * static_cast<double>(gi))).append("\" width=\"")
                         .append(Num(std::max(slot, 0.5))).append("\" y=\"").append(Num(plot.Y(share)))
                         .append("\" height=\"").append(Num(plot.Y(0) - plot.Y(share))).append("\"><title>")
                         .append(LabelOf(groups[gi])).append(": ").append(Percent(share)).append(" end between ")
                         .append(Num(width * b, 0)).append(" and ").append(Num(width * (b + 1), 0))
                         .append("</title></rect>"));
        }
    return plot.Svg();
}

// Vertical bars, one slot per category, one bar per group within it.
std::string GroupedBars(std::string id, std::string title, std::string yLabel,
                        const std::vector<std::string>& categories, std::span<const LabGroup> groups,
                        const std::vector<std::vector<double>>& values, bool percent, double guide = -1) {
    // Starting from the guide keeps its line inside the chart when all bars are lower: 0.35 with
    // no deaths gives a top of about 0.4 after the headroom. The default of -1 means no guide.
    double yMax = guide;
    for (const auto& row : values)
        for (const double v : row) yMax = std::max(yMax, v);
    Plot plot(std::move(id), std::move(title), 1, yMax * 1.15, "", std::move(yLabel));
    plot.YAxis(percent);
    plot.XCategories(categories);
    const double slot = (k_Width - k_Left - k_Right) / static_cast<double>(std::max<std::size_t>(categories.size(), 1));
    // Bars fill 80 % of the slot, with a tenth free at either side. Four categories and two
    // groups: slot 159, bar 63.6, and the second category's first bar starts at 64 + 159 + 15.9 =
    // 238.9.
    const double bar = slot * 0.8 / static_cast<double>(std::max<std::size_t>(groups.size(), 1));
    for (std::size_t c = 0; c < categories.size(); ++c)
        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            // Group first, category second: values must hold one row per group, and each row one
            // entry per category, in the same orders.
            const double v = values[gi][c];
            const double x = k_Left + slot * static_cast<double>(c) + slot * 0.1 + bar * static_cast<double>(gi);
            plot.Add(std::string("<rect class=\"bar\" rx=\"3\" fill=\"").append(ColourOf(groups[gi])).append("\"")
                         .append(Dashed(groups[gi]) ? " fill-opacity=\"0.55\"" : "").append(" x=\"").append(Num(x))
                         .append("\" width=\"").append(Num(std::max(bar - 2, 1.0))).append("\" y=\"")
                         .append(Num(plot.Y(v))).append("\" height=\"").append(Num(plot.Y(0) - plot.Y(v)))
                         .append("\"><title>").append(LabelOf(groups[gi])).append(", ").append(HtmlEscape(categories[c]))
                         .append(": ").append(percent ? Percent(v) : Num(v, 2)).append("</title></rect>"));
        }
    // Added last so it lies over the bars. Its tooltip speaks of deaths, so a guide suits only
    // charts of death shares.
    if (guide > 0)
        plot.Add(std::string("<line class=\"guide\" x1=\"").append(Num(k_Left)).append("\" x2=\"")
                     .append(Num(k_Width - k_Right)).append("\" y1=\"").append(Num(plot.Y(guide))).append("\" y2=\"")
                     .append(Num(plot.Y(guide))).append("\"><title>").append(Percent(guide))
                     .append(" of deaths</title></line>"));
    return plot.Svg();
}

std::string DeathsByObstacleChart(std::span<const LabGroup> groups) {
    // The sorted union over all groups: a type that killed in just one of them still gets a
    // column, and the rows line up.
    std::set<std::string> types;
    for (const LabGroup& g : groups)
        for (const auto& [type, count] : g.deathsByObstacle) types.insert(type);
    const std::vector<std::string> names(types.begin(), types.end());
    std::vector<std::vector<double>> shares;
    for (const LabGroup& g : groups) {
        std::vector<double> row;
        for (const std::string& type : names) {
            const auto it = g.deathsByObstacle.find(type);
            // A type this group did not die of counts 0, and so does a group without deaths, which
            // would divide by zero.
            row.push_back(it == g.deathsByObstacle.end() || g.deaths == 0 ? 0.0
                                                                            : static_cast<double>(it->second) / g.deaths);
        }
        shares.push_back(std::move(row));
    }
    // The title spells out 35 % by hand while the line is drawn from k_TopKillerWarnShare, so
    // change both together.
    return GroupedBars("deaths-by-obstacle", "What kills: share of deaths by obstacle type (line: 35 %)",
                       "share of deaths", names, groups, shares, true, k_TopKillerWarnShare);
}

std::string DeathsByZoneChart(std::span<const LabGroup> groups) {
    // Kept as numbers until the columns are in order; as text, "zone 10" would come before "zone
    // 2".
    std::set<int> zones;
    for (const LabGroup& g : groups)
        for (const auto& [zone, count] : g.deathsByZone) zones.insert(zone);
    std::vector<std::string> names;
    for (const int z : zones) names.push_back("zone " + std::to_string(z));
    std::vector<std::vector<double>> shares;
    for (const LabGroup& g : groups) {
        std::vector<double> row;
        for (const int z : zones) {
            const auto it = g.deathsByZone.find(z);
            row.push_back(it == g.deathsByZone.end() || g.deaths == 0 ? 0.0 : static_cast<double>(it->second) / g.deaths);
        }
        shares.push_back(std::move(row));
    }
    return GroupedBars("deaths-by-zone", "Where it happens: share of deaths by zone", "share of deaths", names, groups,
                       shares, true);
}

std::string PickupsChart(std::span<const LabGroup> groups) {
    std::vector<std::vector<double>> values;
    // Ten times the premium rate keeps it readable on the axis shared with sprinkles: 1.5 a minute
    // is drawn, and shown in the tooltip, as 15. The entries follow the order of the category
    // names below.
    for (const LabGroup& g : groups) values.push_back({g.sprinklesPerMinute, g.premiumPerMinute * 10});
    return GroupedBars("pickups", "What a minute pays: sprinkles, and premium items ×10, per game minute",
                       "per minute", {"sprinkles", "candies + stars (×10)"}, groups, values, false);
}

std::string UptimeChart(std::span<const LabGroup> groups) {
    std::vector<std::vector<double>> values;
    std::vector<std::string> names;
    // Left unescaped, unlike LabelOf, because XCategories and the tooltips of GroupedBars escape
    // category names themselves.
    for (const LabGroup& g : groups) names.push_back(g.presetName + " · " + g.skill);
    for (std::size_t gi = 0; gi < groups.size(); ++gi) {
        // Each group is its own category, so its row is zero but for its own place: with three
        // groups the second row is 0, uptime, 0.
        std::vector<double> row(groups.size(), 0);
        row[gi] = groups[gi].powerupUptime;
        values.push_back(std::move(row));
    }
    return GroupedBars("uptime", "Power-up uptime: share of game time with a power-up in effect", "uptime", names,
                       groups, values, true);
}

std::string Cards(std::span<const LabGroup> groups) {
    std::string s = "<section class=\"cards\">";
    for (const LabGroup& g : groups) {
        // A share of exactly 0.35 does not warn. The text is rounded, so 0.352 warns while showing
        // "35 %".
        const bool warn = g.topKillerShare > k_TopKillerWarnShare;
        // The factor 1.0 keeps the share alive from being an integer division: 20 runs with 7
        // deaths give 65 %.
        s.append("<div class=\"card glance\" style=\"border-color:").append(ColourOf(g)).append("\"><h3>")
            .append(LabelOf(g)).append("</h3><p class=\"big\">").append(Num(g.gameSeconds.median, 0))
            .append(" s</p><p>median run · ").append(Num(g.distance.median, 0)).append(" units</p><p>")
            .append(std::to_string(g.runs)).append(" runs, ").append(Percent(g.runs ? 1.0 * (g.runs - g.deaths) / g.runs : 0))
            .append(" alive at the cap</p><p class=\"").append(warn ? "warn" : "ok").append("\">top killer: ")
            .append(g.topKiller.empty() ? std::string("none") : HtmlEscape(g.topKiller) + " (" + Percent(g.topKillerShare) + ")")
            .append("</p></div>");
    }
    return s + "</section>";
}

std::string SpreadCells(const Spread& s, int decimals) {
    std::string cells;
    for (const double v : {s.p10, s.p25, s.median, s.p75, s.p90})
        cells.append("<td>").append(Num(v, decimals)).append("</td>");
    return cells;
}

std::string Table(std::span<const LabGroup> groups) {
    // The head has two rows: cells with rowspan 2 reach through both, and the three spreads have
    // five sub-columns each, 22 columns in all. A new column needs its heading here and its cell
    // at the same place in the rows below.
    std::string s =
        "<figure class=\"card wide\"><figcaption>Medians and percentiles</figcaption><table data-table=\"spreads\">"
        "<thead><tr><th rowspan=\"2\">preset · skill</th><th rowspan=\"2\">runs</th><th rowspan=\"2\">deaths</th>"
        "<th colspan=\"5\">game seconds</th><th colspan=\"5\">distance</th><th colspan=\"5\">score</th>"
        "<th rowspan=\"2\">sprinkles / min</th><th rowspan=\"2\">premium / min</th><th rowspan=\"2\">power-ups / min</th>"
        "<th rowspan=\"2\">uptime</th></tr><tr>";
    for (int i = 0; i < 3; ++i) s.append("<th>p10</th><th>p25</th><th>median</th><th>p75</th><th>p90</th>");
    s.append("</tr></thead><tbody>");
    for (const LabGroup& g : groups)
        s.append("<tr><th><span class=\"dot\" style=\"background:").append(ColourOf(g)).append("\"></span>")
            .append(LabelOf(g)).append("</th><td>").append(std::to_string(g.runs)).append("</td><td>")
            .append(std::to_string(g.deaths)).append("</td>").append(SpreadCells(g.gameSeconds, 1))
            .append(SpreadCells(g.distance, 0)).append(SpreadCells(g.score, 0)).append("<td>")
            .append(Num(g.sprinklesPerMinute, 1)).append("</td><td>").append(Num(g.premiumPerMinute, 2))
            .append("</td><td>").append(Num(g.powerupsPerMinute, 2)).append("</td><td>").append(Percent(g.powerupUptime))
            .append("</td></tr>");
    return s + "</tbody></table></figure>";
}

// The class names are shared with the markup above and with the script, so rename them everywhere
// at once. Bars and curves take their colours from attributes instead, because those depend on the
// group.
constexpr const char* k_Style = R"(
body{margin:0;background:#FFF7EE;color:#6B3A1F;font-family:Comfortaa,"Varela Round","Trebuchet MS",sans-serif}
header{background:#FF5C93;color:#FFF7EE;padding:24px 32px;border-bottom:6px solid #FF8DB3}
header h1{margin:0 0 6px;font-size:30px}header p{margin:0;opacity:.95}
main{padding:20px 32px 40px;display:grid;grid-template-columns:repeat(auto-fit,minmax(560px,1fr));gap:20px}
.card{background:#FFFDF9;border:3px solid #FF8DB3;border-radius:22px;padding:14px 18px;margin:0;box-shadow:0 4px 0 #F6D5C3}
figcaption{font-weight:bold;font-size:17px;margin-bottom:6px}
.wide,.cards,.legend-row{grid-column:1/-1}
.cards{display:grid;grid-template-columns:repeat(auto-fit,minmax(220px,1fr));gap:16px}
.glance h3{margin:0 0 4px;font-size:17px}.glance p{margin:2px 0}.big{font-size:34px;font-weight:bold}
.warn{color:#D6224F;font-weight:bold}.ok{color:#2E8F68}
svg.chart{width:100%;height:auto;display:block}
.grid{stroke:#F1DCCB;stroke-width:1}.axis{stroke:#6B3A1F;stroke-width:1.5}
.guide{stroke:#D6224F;stroke-width:2;stroke-dasharray:6 4}
.tick{font-size:12px;fill:#6B3A1F}.label{font-size:13px;fill:#6B3A1F;font-weight:bold}
.legend{display:flex;flex-wrap:wrap;gap:18px;font-weight:bold}.legend span{display:flex;align-items:center;gap:6px}
table{border-collapse:collapse;width:100%;font-size:13px}th,td{padding:5px 7px;text-align:right;border-bottom:1px solid #F1DCCB}
thead th{text-align:center;background:#FFE9F1}tbody th{text-align:left;white-space:nowrap}
.dot{display:inline-block;width:11px;height:11px;border-radius:50%;margin-right:6px}
.hint{grid-column:1/-1;margin:0;font-size:14px}footer{padding:0 32px 24px;font-size:12px;opacity:.8}
)";

// Marks the page once the browser has laid the charts out, so a headless check can tell a drawn
// chart from one that is only in the text.
constexpr const char* k_Script = R"(
addEventListener('load',function(){var n=0;document.querySelectorAll('svg.chart').forEach(function(s){
var b=s.getBoundingClientRect();if(b.width>0&&b.height>0&&s.querySelector('.series,.bar'))n++;});
document.body.setAttribute('data-charts-drawn',String(n));});
)";

}  // namespace

// Goes over the text once, so the ampersands it writes are not escaped again. With both kinds of
// quote covered, the result fits an attribute quoted either way. UTF-8 text passes unchanged, as
// the bytes of multi-byte characters never equal these five.
std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out.append("&amp;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            case '"': out.append("&quot;"); break;
            case '\'': out.append("&#39;"); break;
            default: out.push_back(c);
        }
    }
    return out;
}

std::string ReportHtml(std::span<const LabGroup> groups, const LabReportInfo& info) {
    const LabSettings& s = info.settings;
    std::string page = "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                       "<title>Crumblewick balance lab</title><style>";
    // The script stands in the head, before the body exists, and therefore waits for the load
    // event before it looks for charts.
    page.append(k_Style).append("</style><script>").append(k_Script).append("</script></head><body>");
    // The last seed is the first plus the runs minus 1: 200 runs from seed 1 end at 200. The sum
    // is done in long long because it could pass the range of int, and a run count below 1 is
    // taken as 1.
    page.append("<header><h1>Crumblewick balance lab</h1><p>")
        .append(std::to_string(s.runsPerGroup)).append(" runs per preset and skill, track seeds ")
        .append(std::to_string(s.firstSeed)).append(" to ")
        .append(std::to_string(static_cast<long long>(s.firstSeed) + std::max(s.runsPerGroup, 1) - 1))
        .append(", runs left alive after ").append(Num(s.maxSeconds, 0)).append(" game seconds, theme: ")
        .append(s.theme.empty() ? std::string("the profile's own") : HtmlEscape(s.theme)).append("</p></header><main>");
    page.append(Cards(groups));
    // The charts carry no legend of their own, so this one stands before them.
    page.append("<div class=\"card legend-row\">").append(Legend(groups)).append("</div>");
    page.append(
        "<p class=\"hint\">Read it as a designer: a preset whose curve drops early is too hard, one whose runs mostly "
        "reach the time cap too easy; a bar above the red line is an obstacle that decides most runs on its own.</p>");
    page.append(SurvivalChart(groups)).append(HistogramChart(groups));
    page.append(DeathsByObstacleChart(groups)).append(DeathsByZoneChart(groups));
    page.append(PickupsChart(groups)).append(UptimeChart(groups));
    page.append(Table(groups));
    page.append("</main><footer>crumblewick ").append(HtmlEscape(info.version)).append(" · ")
        .append(Num(info.wallSeconds, 1)).append(" s over ").append(std::to_string(info.jobs))
        .append(info.jobs == 1 ? " worker" : " workers").append("</footer></body></html>\n");
    return page;
}

}  // namespace game
