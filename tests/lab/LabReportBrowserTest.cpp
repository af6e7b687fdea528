// The report as a browser shows it: headless Chromium lays the page out and the page's own check
// counts the charts that came out with a size and something drawn in them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lab/LabReport.h"
#include "lab/LabStats.h"
#include "support/EngineTest.h"

namespace fs = std::filesystem;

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

// CW_CHROMIUM names the browser; else the first chromium on PATH.
std::string FindChromium() {
    if (const char* set = std::getenv("CW_CHROMIUM"); set && *set) return set;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t from = 0;
    while (from <= dirs.size()) {
        const std::size_t to = std::min(dirs.find(':', from), dirs.size());
        for (const char* name : {"chromium", "chromium-browser"}) {
            const fs::path candidate = fs::path(dirs.substr(from, to - from)) / name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
        from = to + 1;
    }
    return {};
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted.append(c == '\'' ? std::string("'\\''") : std::string(1, c));
    return quoted + "'";
}

TEST(LabReportInBrowser, ChromiumDrawsEveryChart) {
    const std::string chromium = FindChromium();
    if (chromium.empty())
        GTEST_SKIP() << "Chromium is not installed (scripts/bootstrap installs it; CW_CHROMIUM may name one): the "
                        "report was not checked in a browser";
    cwtest::ScopedTempDir folder("cw_lab_browser");
    std::vector<game::LabRun> runs;
    const char* killers[] = {"Cake", "Whisk", "Kettle"};
    for (int preset = 0; preset < 3; ++preset)
        for (int i = 0; i < 12; ++i) {
            game::LabRun r;
            r.preset = preset;
            r.presetName = preset == 0 ? "Easy" : preset == 1 ? "Normal" : "Hard";
            r.skill = i % 3 ? "average" : "perfect";
            r.seed = i;
            r.distance = 100.0 * (i + 1) / (preset + 1);
            r.gameSeconds = r.distance / 8;
            r.sprinkles = 3 * i;
            r.candies = i % 4 == 0;
            r.powerups = i % 3;
            r.powerupSeconds = r.gameSeconds / 4;
            r.died = i < 10;
            r.death = r.died ? killers[i % 3] : "";
            r.zone = 1 + i % 2;
            runs.push_back(r);
        }
    const std::vector<game::LabGroup> groups = game::Summarise(runs);
    const fs::path page = folder.path() / "report.html";
    std::ofstream(page) << game::ReportHtml(groups, ReportInfo(12, 0, "test", 1, 1));

    // A profile of its own, and none of the background traffic a closed network refuses.
    std::string command = Quoted(chromium) +
                          " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                          " --disable-component-update --disable-sync --user-data-dir=" +
                          Quoted((folder.path() / "profile").string());
    if (geteuid() == 0) command.append(" --no-sandbox");  // Chromium refuses to start as root otherwise
    command.append(" --dump-dom ").append(Quoted("file://" + page.string())).append(" 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string dom;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) dom.append(buffer, n);
    const int status = pclose(pipe);
    ASSERT_EQ(status, 0) << "chromium failed: " << command;
    EXPECT_NE(dom.find("data-charts-drawn=\"6\""), std::string::npos)
        << "all six charts laid out with something in them\n"
        << dom.substr(0, 400);
    for (const char* chart : {"survival", "histogram", "deaths-by-obstacle", "deaths-by-zone", "pickups", "uptime"})
        EXPECT_NE(dom.find(std::string("data-chart=\"") + chart + "\""), std::string::npos) << chart;
}

}  // namespace
