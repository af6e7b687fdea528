#pragma once
// report.html: one page a designer opens in any browser, with no network: the figures of each
// preset and skill as SVG charts drawn here, and a table of the spreads.
#include <span>
#include <string>

#include "lab/LabOutput.h"
#include "lab/LabStats.h"

namespace game {

// Beyond this share of deaths, one obstacle type is the run's whole story; the report flags it.
inline constexpr double k_TopKillerWarnShare = 0.35;

struct LabReportInfo {
    LabSettings settings;
    std::string version;
    double wallSeconds = 0;
    int jobs = 1;
};

std::string ReportHtml(std::span<const LabGroup> groups, const LabReportInfo& info);

// Text made safe to place in HTML, in an element or an attribute.
std::string HtmlEscape(std::string_view text);

}  // namespace game
