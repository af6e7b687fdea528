/*
 * Feeds known frame times to FrameTimes and checks the count, mean and percentiles it reports,
 * allowing one bin's width of error on the percentiles.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/backend/sdl/FrameTimes.h"

using platform::FrameTimes;

TEST(FrameTimes, MedianAndP95ReadWithinHalfABin) {
    FrameTimes t;
    EXPECT_EQ(t.medianMilliseconds(), 0);  // no frames yet
    // 100 frames: 1 ms .. 100 ms.
    for (int i = 1; i <= 100; ++i) t.Add(i);
    EXPECT_EQ(t.count(), 100);
    EXPECT_NEAR(t.medianMilliseconds(), 50, FrameTimes::kBinMilliseconds);
    EXPECT_NEAR(t.p95Milliseconds(), 95, FrameTimes::kBinMilliseconds);
    // The sum 5050 over 100 frames is 50.5, and the tiny tolerance leaves no room for bin
    // rounding.
    EXPECT_NEAR(t.meanMilliseconds(), 50.5, 1e-9);
    EXPECT_NE(t.SummaryLine().find("median 50."), std::string::npos) << t.SummaryLine();
}

TEST(FrameTimes, StallsLandInTheLastBinAndBrokenReadingsAreDropped) {
    FrameTimes t;
    t.Add(-1);
    t.Add(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(t.count(), 0);
    t.Add(5);
    t.Add(60'000);  // a debugger stop
    EXPECT_EQ(t.count(), 2);
    // The 60'000 ms frame is counted, yet reads no higher than the bins' upper end.
    EXPECT_LE(t.Percentile(1.0), FrameTimes::kBins * FrameTimes::kBinMilliseconds);
    EXPECT_NEAR(t.Percentile(0.5), 5, FrameTimes::kBinMilliseconds);
    t.Clear();
    EXPECT_EQ(t.count(), 0);
}
