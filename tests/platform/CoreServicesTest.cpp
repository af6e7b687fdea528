/*
 * Checks the basic services of the platform layer through their public calls: log formatting and
 * capture, seeded random numbers, calendar maths, atomic file writes and JSON text. A log capture
 * lasts as long as its object, and a pinned clock lasts until it is unpinned, so both are ended
 * inside the test that uses them. The file tests work in a temporary directory named after the
 * process id and delete it both before and after use, so that neither leftovers nor a parallel run
 * can change the result.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/JsonWriter.h"
#include "platform/Log.h"
#include "platform/Random.h"

using namespace platform;

TEST(CoreLog, FormatsNumberedPlaceholdersAndCapturesExactLines) {
    EXPECT_EQ(Log::Format("Unable to load segment {0}.", "Kitchen_A"), "Unable to load segment Kitchen_A.");
    // Placeholders go by index, not by position: {1} takes 2.5 and {0} takes 1, which may be used
    // twice.
    EXPECT_EQ(Log::Format("{1} then {0}, {0}", 1, 2.5f), "2.5 then 1, 1");
    EXPECT_EQ(Log::Format("{0} {x} {9}", true), "True {x} {9}");  // unknown placeholders stay as written

    // Captures nest. The error logged in the inner scope reaches both captures, and the warning
    // logged after it reaches the outer one, which therefore ends with two lines.
    LogCapture outer;
    {
        LogCapture inner;
        Log::Error("Can't find the state named Nowhere");
        EXPECT_TRUE(inner.Contains(LogLevel::Error, "Can't find the state named Nowhere"));
    }
    Log::Warning("after");
    EXPECT_EQ(outer.lines().size(), 2u);
    EXPECT_EQ(outer.Count(LogLevel::Warning, "after"), 1u);
    EXPECT_EQ(outer.Count(LogLevel::Info, "after"), 0u);
}

TEST(CoreRandom, WholeNumberRangesIncludeBothEndsAndSeedsRepeat) {
    Random r(42);
    std::set<int> seen;
    // With 2000 draws over 16 values the chance of missing one is vanishingly small, and the fixed
    // seed makes the outcome the same on every run.
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(0, 15);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 15);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 16u);
    EXPECT_EQ(r.Range(7, 7), 7);
    // Two fresh generators with one seed make the same first draw, so a difference could come only
    // from the swapped bounds.
    EXPECT_EQ(Random(3).Range(-5, 5), Random(3).Range(5, -5));  // bounds in either order

    Random a(99), b(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextU64(), b.NextU64());
    for (int i = 0; i < 1000; ++i) {
        // Unlike the whole-number range, the float range leaves out its upper end.
        const float f = a.Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LT(f, 3.0f);
    }
}

TEST(CoreClock, CalendarFieldsAndTickEpoch) {
    struct Case {
        int y, m, d;
        // Counted from 1, so the first of January is day 1.
        int dayOfYear;
        const char* weekday;
    };
    // The rows cover leap and common years. In 2024 the first of March is 31 + 29 + 1 = 61, and
    // the last of December is day 366.
    const Case cases[] = {
        {2026, 12, 22, 356, "Tuesday"}, {2024, 12, 31, 366, "Tuesday"}, {2025, 1, 1, 1, "Wednesday"},
        {2024, 3, 1, 61, "Friday"},     {1, 1, 1, 1, "Monday"},
    };
    for (const auto& c : cases) {
        const LocalDateTime t = Clock::FromCivil(c.y, c.m, c.d, 13, 5, 9);
        EXPECT_EQ(t.dayOfYear, c.dayOfYear) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(t.DayOfWeekName(), c.weekday) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(t.year, c.y);
        EXPECT_EQ(t.hour, 13);
        EXPECT_EQ(t.second, 9);
    }
    // 1970-01-01 is 621355968000000000 ticks after 0001-01-01, the well-known constant.
    EXPECT_EQ(Clock::TicksFromCivil(1970, 1, 1, 0, 0, 0), 621355968000000000LL);

    // The pinned ticks are UTC and the offset is in minutes: 23:30 plus 60 minutes is 00:30 on the
    // next day, which also carries over into the next year.
    Clock::Pin(Clock::TicksFromCivil(2026, 12, 31, 23, 30, 0), 60);  // an hour east of UTC
    const LocalDateTime local = Clock::Now();
    EXPECT_EQ(local.year, 2027);
    EXPECT_EQ(local.dayOfYear, 1);
    EXPECT_EQ(local.hour, 0);
    // The pin belongs to Clock, not to this test, so it would still hold for later tests if it
    // were not lifted here.
    Clock::Pin(std::nullopt);
}

TEST(CoreFiles, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
    const auto dir = std::filesystem::temp_directory_path() / ("cw_files_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto file = dir / "nested" / "profile.bin";
    // Neither the directory nor "nested" exists at this point, so the write has to create the
    // parents.
    ASSERT_TRUE(Files::WriteAtomic(file, std::string_view("first version")));
    // Shorter than the first text on purpose: writing over the old bytes without replacing the
    // file would leave "secondversion".
    ASSERT_TRUE(Files::WriteAtomic(file, std::string_view("second")));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(Files::ReadAll(file, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second");
    // No temporary of either write is left beside the file.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().filename(), "profile.bin");

    std::string error;
    EXPECT_FALSE(Files::ReadAll(dir / "missing", bytes, &error));
    EXPECT_FALSE(error.empty());
    // The file holds 6 bytes and the limit is 3, so the read is refused although the file is
    // there.
    EXPECT_FALSE(Files::ReadAll(file, bytes, &error, 3));  // larger than the caller allows
    std::filesystem::remove_all(dir);
}

namespace {
// Turns the bytes into a string so that a failed comparison prints readable text.
std::string ReadText(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    Files::ReadAll(path, bytes);
    return std::string(bytes.begin(), bytes.end());
}
}  // namespace

TEST(CoreFiles, AnotherWritersTemporaryIsNeverTouched) {
    // Another process part-way through its own save of the same file, under the name older builds
    // shared: this write must neither truncate it nor rename it into place.
    const auto dir = std::filesystem::temp_directory_path() / ("cw_files_other_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto file = dir / "profile.bin";
    ASSERT_TRUE(Files::WriteAtomic(file.string() + ".tmp", std::string_view("theirs, half written")));
    ASSERT_TRUE(Files::WriteAtomic(file, std::string_view("mine")));
    EXPECT_EQ(ReadText(file), "mine");
    EXPECT_EQ(ReadText(file.string() + ".tmp"), "theirs, half written");
    std::filesystem::remove_all(dir);
}

TEST(CoreFiles, StaleTemporariesAreRemovedAndLiveOnesKept) {
    namespace fs = std::filesystem;
    const auto dir = fs::temp_directory_path() / ("cw_files_stale_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const auto file = dir / "profile.bin";
    const std::string base = file.string();
    const std::string own = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool stale;
        // Matters just for names that carry a running process's id; the other rows are decided by
        // name alone.
        bool old = false;  // last written an hour ago
    };
    // Rows three and four both name process 1, which runs on any Unix system, so age is the one
    // thing that tells them apart.
    const Case cases[] = {
        {base + ".tmp", true},                     // the fixed name of older builds
        {base + ".tmp.999999999.4", true},         // a process that no longer runs
        {base + ".tmp.1.2", true, true},           // a running process, but long abandoned
        {base + ".tmp.1.3", false},                // a running process, written just now
        {base + ".tmp." + own + ".5", false},      // this process
        {base + ".tmpfile", false},                // not one of ours
        {base + ".tmp.x.1", false},
        {(dir / "other.bin.tmp").string(), false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Files::WriteAtomic(c.name, std::string_view("x")));
        // Moves the write time back by an hour, because a file written just now would count as
        // still in use.
        if (c.old) fs::last_write_time(c.name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    // The first three rows are the stale ones.
    EXPECT_EQ(Files::RemoveStaleTemporaries(file), 3);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(c.name), !c.stale) << c.name;
    // A directory that does not exist means nothing to remove, not a failure.
    EXPECT_EQ(Files::RemoveStaleTemporaries(dir / "missing" / "profile.bin"), 0);
    fs::remove_all(dir);
}

TEST(CoreJsonWriter, EscapesTextAndWritesNonFiniteAsNull) {
    JsonWriter w(false);
    w.BeginObject()
        .Field("name", "a\"b\n")
        .Field("low", -3.4028235e38f)
        .Key("list")
        .BeginArray()
        .Value(1)
        .Value(true)
        .Value(std::numeric_limits<float>::infinity())
        .EndArray()
        .Key("empty")
        .BeginObject()
        .EndObject()
        .EndObject();
    // JSON has no infinity, so the value becomes null and keeps its place in the array. The quote
    // and the line break come out as two-character escapes.
    EXPECT_EQ(w.str(), R"({"name":"a\"b\n","low":-3.4028235e+38,"list":[1,true,null],"empty":{}})");
}
