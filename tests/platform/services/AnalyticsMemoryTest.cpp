#include <gtest/gtest.h>

#include <string>

#include "platform/services/Analytics.h"

using platform::Analytics;

// A game left on for days sends events without end: memory holds the latest, the count all.
TEST(AnalyticsMemory, KeepsOnlyTheLatestEventsButCountsEveryOne) {
    Analytics::SetFileOutput(false);
    Analytics::ClearMemory();
    const auto sentBefore = Analytics::sentCount();
    const std::size_t cap = Analytics::recentCapacity();
    const std::size_t total = cap * 3 + 7;
    for (std::size_t i = 0; i < total; ++i) Analytics::Custom("tick", {{"i", static_cast<double>(i)}});

    EXPECT_EQ(Analytics::sentCount() - sentBefore, total);
    EXPECT_LE(Analytics::events().size(), cap);
    EXPECT_GE(Analytics::events().size(), cap / 2);
    ASSERT_NE(Analytics::Last("tick"), nullptr);
    EXPECT_EQ(Analytics::Last("tick")->GetNumber("i"), static_cast<double>(total - 1));
    // Oldest first, with no gap among those kept.
    const auto& kept = Analytics::events();
    EXPECT_EQ(kept.back().GetNumber("i") - kept.front().GetNumber("i"), static_cast<double>(kept.size() - 1));

    Analytics::ClearMemory();
    EXPECT_TRUE(Analytics::events().empty());
    EXPECT_EQ(Analytics::sentCount() - sentBefore, total);
    Analytics::SetFileOutput(true);
}
