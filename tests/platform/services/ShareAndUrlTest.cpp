// The share sheet's local record and the address opener.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/services/Application.h"
#include "platform/services/ShareSheet.h"
#include "support/EngineTest.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sets (or clears, with nullopt) an environment variable for one test and puts it back after.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : m_Name(name) {
        if (const char* old = std::getenv(name)) m_Old = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (m_Old) setenv(m_Name, m_Old->c_str(), 1);
        else unsetenv(m_Name);
    }

private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

class ShareSheetFixture : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Files::SetDataDir(data.path() / "data");
        Files::SetCacheDir(data.path() / "cache");
    }
    cwtest::ScopedTempDir data{"cw_services"};
};

// A stand-in for the system opener, first on PATH: writes the one argument it got to a file, so a
// test can see whether it ran and with exactly what.
class FakeOpener {
public:
    FakeOpener() : m_Path("PATH", (dir.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""))) {
        const fs::path script = dir.path() / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << (dir.path() / "opened.tmp").string()
                              << "\"\nmv \"" << (dir.path() / "opened.tmp").string() << "\" \"" << marker().string()
                              << "\"\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    fs::path marker() const { return dir.path() / "opened"; }
    // Waits for the opener, which runs on its own, to report; empty if it never does.
    std::string WaitForArgument() const {
        for (int i = 0; i < 500 && !fs::exists(marker()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(marker()) ? ReadText(marker()) : std::string();
    }

    cwtest::ScopedTempDir dir{"cw_services"};

private:
    EnvVar m_Path;
};

// The shared reset clears the opener's record and puts it back in test mode after each test.
class UrlFixture : public cwtest::EngineTest {};

using ShareRecordTest = ShareSheetFixture;
using UrlOpen = UrlFixture;

}  // namespace

TEST_F(ShareRecordTest, RecordsPathSubjectAndTextInMemoryAndAsJsonLines) {
    const fs::path png = Files::CacheDir() / "shared img.png";
    ASSERT_TRUE(Files::WriteAtomic(png, std::string_view("\x89PNG")));
    const std::string text = "I scored 1234!!! Can you beat my score? Crumblewick awaits...";

    LogCapture log;
    std::string result, target;
    ShareSheet::Share(png.string(), "Crumblewick", text, [&](std::string_view r, std::string_view t) {
        result = r;
        target = t;
    });
    EXPECT_EQ(result, "Shared");
    EXPECT_EQ(target, "shares.jsonl");
    ASSERT_TRUE(ShareSheet::last().has_value());
    EXPECT_EQ(ShareSheet::last()->path, png.string());
    EXPECT_EQ(ShareSheet::last()->subject, "Crumblewick");
    EXPECT_EQ(ShareSheet::last()->text, text);
    EXPECT_TRUE(ShareSheet::last()->fileExists);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_NE(log.lines()[0].text.find("shared img.png"), std::string::npos);
    EXPECT_EQ(ReadText(png), "\x89PNG");  // nothing copied or touched

    ShareSheet::Share(png.string(), "Crumblewick", "second \"quoted\"\nline");
    const std::string path = "\"" + png.string() + "\"";  // temporary folders need no escaping
    const std::string expected =
        "{\"path\":" + path + ",\"subject\":\"Crumblewick\",\"text\":\"" + text + "\",\"fileExists\":true}\n" +
        "{\"path\":" + path + ",\"subject\":\"Crumblewick\",\"text\":\"second \\\"quoted\\\"\\nline\",\"fileExists\":true}\n";
    EXPECT_EQ(ReadText(Files::DataDir() / "shares.jsonl"), expected);
    EXPECT_EQ(ShareSheet::last()->text, "second \"quoted\"\nline");
}

TEST_F(ShareRecordTest, AMissingFileOrAnUnwritableRecordIsReportedNotLost) {
    LogCapture log;
    std::string result;
    const auto onResult = [&](std::string_view r, std::string_view) { result = r; };
    const std::string missing = (Files::CacheDir() / "shared img.png").string();
    ShareSheet::Share(missing, "Crumblewick", "text", onResult);
    EXPECT_EQ(result, "Shared");
    EXPECT_FALSE(ShareSheet::last()->fileExists);
    EXPECT_EQ(log.CountContaining("does not exist"), 1u);

    // A data folder that is a file: the record cannot be written, and the sheet says so.
    const fs::path blocked = data.path() / "blocked";
    std::ofstream(blocked) << "x";
    Files::SetDataDir(blocked);
    ShareSheet::Share(missing, "Crumblewick", "again", onResult);
    EXPECT_EQ(result, "Failed");
    EXPECT_EQ(ShareSheet::last()->text, "again");  // still kept in memory
    EXPECT_EQ(log.CountContaining("The share could not be recorded"), 1u);
}

TEST_F(UrlOpen, OnlyWellFormedWebAddressesMayReachTheOpener) {
    EXPECT_EQ(Application::identifier, "com.crumblewick.game");
    EXPECT_EQ(Application::StoreRatingUrl(), "market://details?id=com.crumblewick.game");

    struct Case {
        std::string url;
        UrlOutcome outcome;
    };
    const Case cases[] = {
        {"https://crumblewick.example/", UrlOutcome::Recorded},  // test mode: recorded, never started
        {"HTTP://crumblewick.example/", UrlOutcome::Recorded},
        {Application::StoreRatingUrl(), UrlOutcome::Recorded},
        {"file:///etc/passwd", UrlOutcome::Recorded},
        {"javascript:alert(1)", UrlOutcome::Recorded},
        {"", UrlOutcome::Refused},
        {"https://crumblewick.example/a b", UrlOutcome::Refused},
        {"https://crumblewick.example/\n--help", UrlOutcome::Refused},
        {"https://crumblewick.example/\t", UrlOutcome::Refused},
        {std::string("https://crumblewick.example/\0x", 30), UrlOutcome::Refused},
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Application::OpenURL(c.url), c.outcome);
    }
    ASSERT_EQ(Application::openedUrls().size(), std::size(cases));
    EXPECT_EQ(Application::openedUrls()[2].url, "market://details?id=com.crumblewick.game");
    EXPECT_EQ(log.Count(LogLevel::Info, "No opener for market://details?id=com.crumblewick.game on this system; recorded it."), 1u);
    // A refused address cannot forge a log line of its own.
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "Refused to open https://crumblewick.example/\\x0A--help: addresses may not hold spaces or control characters."),
              1u);
}

TEST_F(UrlOpen, TheOpenerGetsTheAddressAsOneArgumentOnlyOutsideTestModeWithADisplay) {
    FakeOpener opener;
    EnvVar display("DISPLAY", ":99");

    // Test mode and other schemes never start anything.
    EXPECT_EQ(Application::OpenURL("https://crumblewick.example/"), UrlOutcome::Recorded);
    Application::SetTestMode(false);
    EXPECT_EQ(Application::OpenURL(Application::StoreRatingUrl()), UrlOutcome::Recorded);
    {
        EnvVar noX("DISPLAY", std::nullopt);
        EnvVar noWayland("WAYLAND_DISPLAY", std::nullopt);
        EXPECT_EQ(Application::OpenURL("https://crumblewick.example/"), UrlOutcome::Recorded);
    }
    EXPECT_FALSE(fs::exists(opener.marker()));

    // Shell syntax in an address stays text: there is no shell to read it.
    const std::string url = "https://crumblewick.example/?q=$(touch${IFS}pwned);x=`id`&y='1'";
    EXPECT_EQ(Application::OpenURL(url), UrlOutcome::Opened);
    EXPECT_EQ(opener.WaitForArgument(), "1|" + url);
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    EXPECT_EQ(Application::openedUrls().back().outcome, UrlOutcome::Opened);
}
