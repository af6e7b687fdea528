#include "platform/SlotTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using platform::SlotId;
using platform::SlotTable;

TEST(SlotTable, StaleIdsReadAsNullAfterTheirSlotIsErasedAndReused) {
    SlotTable<int> table;
    EXPECT_EQ(table.Get(SlotId{}), nullptr);  // a default id names nothing

    const SlotId a = table.Insert();
    table[a.index] = 7;
    EXPECT_NE(a.index, 0u);
    ASSERT_NE(table.Get(a), nullptr);
    EXPECT_EQ(*table.Get(a), 7);

    EXPECT_TRUE(table.Erase(a.index));
    EXPECT_EQ(table.Get(a), nullptr);
    EXPECT_FALSE(table.IsLive(a.index));

    const SlotId b = table.Insert();
    EXPECT_EQ(b.index, a.index);  // the free slot is taken again...
    EXPECT_NE(b.generation, a.generation);
    EXPECT_EQ(table.Get(a), nullptr);  // ...without reviving the old id
    EXPECT_NE(table.Get(b), nullptr);
    EXPECT_EQ(table.IdAt(b.index), b);
    EXPECT_EQ(table.liveCount(), 1u);
}

TEST(SlotTable, ErasingWhatIsNotLiveChangesNothing) {
    SlotTable<int> table;
    const SlotId a = table.Insert();
    const std::uint32_t notLive[] = {0, a.index + 1, 1000};
    for (std::uint32_t index : notLive) EXPECT_FALSE(table.Erase(index)) << index;
    EXPECT_TRUE(table.Erase(a.index));
    EXPECT_FALSE(table.Erase(a.index));  // twice would put the slot on the free list twice
    EXPECT_EQ(table.liveCount(), 0u);

    const SlotId b = table.Insert();
    const SlotId c = table.Insert();
    EXPECT_NE(b.index, c.index);
    EXPECT_EQ(table.Get(SlotId{1000, 1}), nullptr);
    EXPECT_EQ(table.Live(1000), nullptr);
}

TEST(SlotTable, AnErasedValueKeepsItsBuffersForTheNextInsert) {
    SlotTable<std::vector<int>> table;
    const SlotId a = table.Insert();
    table[a.index].assign(100, 1);
    const int* storage = table[a.index].data();
    table.Erase(a.index);

    const SlotId b = table.Insert();
    ASSERT_EQ(b.index, a.index);
    EXPECT_EQ(table[b.index].data(), storage);  // nothing freed, nothing allocated again
    EXPECT_EQ(table[b.index].size(), 100u);     // resetting is the caller's choice
}

TEST(SlotTable, ForEachLiveSkipsFreeSlotsAndThoseBeyondWhereThePassBegan) {
    SlotTable<int> table;
    SlotId ids[4];
    for (int i = 0; i < 4; ++i) {
        ids[i] = table.Insert();
        table[ids[i].index] = i;
    }
    table.Erase(ids[1].index);

    std::vector<int> seen;
    table.ForEachLive([&](std::uint32_t index, int& value) {
        seen.push_back(value);
        if (value == 0) table.Erase(ids[2].index);  // ahead of the pass: not reached
        if (value != 3) return;
        table[table.Insert().index] = 20;  // both freed slots are taken back, behind the pass
        table[table.Insert().index] = 10;
        table[table.Insert().index] = 99;  // grows the table past where the pass began
        EXPECT_EQ(table[index], 3);
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 3}));
    EXPECT_EQ(table.liveCount(), 5u);
}
