// The mission record and the sixteen kinds: factory, saved record, goals, rewards and texts.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <set>

#include "missions/MissionFactory.h"
#include "profile/MissionBase.h"
#include "platform/Random.h"
#include "profile/ProfileTestSupport.h"
#include "profile/SaveReader.h"
#include "profile/SaveWriter.h"

using game::MissionBase;
using T = MissionBase::MissionType;

namespace {

// The kinds reach the profile only once registered, as every program does at start-up.
class MissionFixture : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game::RegisterMissionKinds();
    }
};
using MissionRecord = MissionFixture;
using MissionKinds = MissionFixture;

// Gives null for a value that has no registered kind, which the factory test checks. The other
// tests use the result unchecked, so they must pass a real kind.
std::shared_ptr<MissionBase> Make(T type) { return MissionBase::GetNewMissionFromType(type); }

// Sets the goal by hand instead of calling Created, so a test can use a goal that the table lacks,
// such as 12.5. Progress and reward stay at zero.
std::shared_ptr<MissionBase> WithGoal(T type, float max) {
    auto m = Make(type);
    m->max = max;
    return m;
}

// What one kind is expected to offer. The two lists run in parallel: goals[i] pays rewards[i], so
// they must have the same length, because the test loops over goals and indexes rewards with the
// same i. For TIME, goal 240 sits at index 1 and pays 3.
struct KindTable {
    T type;
    std::vector<float> goals;
    std::vector<int> rewards;  // by goal index
    bool bar;
};

// A new kind needs a row here, and the loops that count from 0 to 15 need a wider range as well.
const std::vector<KindTable>& Kinds() {
    static const std::vector<KindTable> kinds{
        {T::SINGLE_RUN, {500, 1000, 1500, 2000}, {1, 2, 3, 4}, false},
        {T::PICKUP, {1000, 2000, 3000, 4000}, {1, 2, 3, 4}, true},
        {T::OBSTACLE_JUMP, {20, 50, 75, 100}, {1, 2, 3, 4}, true},
        {T::SLIDING, {20, 30, 75, 150}, {1, 2, 3, 4}, true},
        {T::MULTIPLIER, {3, 5, 8, 10}, {1, 2, 3, 4}, false},
        {T::PICKUPPC, {5, 10, 15, 20}, {1, 2, 3, 4}, true},
        {T::PICKUPPS, {2, 4, 6, 8}, {1, 2, 3, 4}, true},
        {T::PICKUPSPRI, {1000, 1500, 2000}, {100, 200, 300}, true},
        {T::TIME, {180, 240, 300}, {2, 3, 4}, true},
        {T::PLAYS, {3, 5, 7}, {1, 2, 3}, true},
        {T::ZONE, {1, 2}, {1, 3}, true},
        {T::MUGFLIP, {1, 2}, {1, 2}, true},
        {T::PLATFORMS, {20, 30, 40}, {1, 2, 3}, true},
        {T::THROW, {10, 15, 20}, {1, 2, 3}, true},
        {T::BLENDERPLUGS, {100, 150, 200}, {1, 2, 3}, true},
        {T::CONTINUE, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, true},
    };
    return kinds;
}

}  // namespace

TEST_F(MissionRecord, FactoryMakesEveryKindAndNothingElse) {
    for (int value = 0; value < 16; ++value) {
        auto m = Make(static_cast<T>(value));
        ASSERT_NE(m, nullptr) << value;
        EXPECT_EQ(static_cast<int>(m->GetMissionType()), value);
        // The factory leaves the mission blank; goal and reward are drawn later by Created.
        EXPECT_EQ(m->progress, 0.0f);
        EXPECT_EQ(m->max, 0.0f);
        EXPECT_EQ(m->reward, 0);
    }
    // 16 is the first value past the last kind and -1 the one before the first, so both edges of
    // the range are tried as well as values further out.
    for (int value : {16, -1, 17, 1000}) {
        EXPECT_EQ(Make(static_cast<T>(value)), nullptr) << value;
    }
}

TEST_F(MissionRecord, RecordIsTwelveBytesAndRoundTripsBitForBit) {
    const std::uint32_t patterns[][2] = {
        {0x80000000u, 0x7F7FFFFFu},  // -0 and the largest float
        {0x00000001u, 0x3DCCCCCDu},  // the smallest subnormal and 0.1
        {0x7FC12345u, 0xFF800000u},  // a NaN with a payload and minus infinity
    };
    for (const auto& [progressBits, maxBits] : patterns) {
        auto m = Make(T::PICKUP);
        m->progress = std::bit_cast<float>(progressBits);
        m->max = std::bit_cast<float>(maxBits);
        m->reward = -123456;
        game::SaveWriter w;
        m->Serialize(w);
        ASSERT_EQ(w.bytes().size(), MissionBase::k_RecordSize);
        // This also shows that progress comes first in the record: for 0x7FC12345 the first byte
        // is 0x45.
        EXPECT_EQ(w.bytes()[0], progressBits & 0xFF);  // little-endian

        // Deserialize fills a mission that already exists, so one of the same kind is made first.
        auto back = Make(T::PICKUP);
        game::SaveReader r(w.span());
        back->Deserialize(r);
        ASSERT_TRUE(r.ok());
        // Compared as bits, because a NaN does not equal itself and -0 equals 0: a float
        // comparison would fail on the first and overlook a lost sign on the second.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back->progress), progressBits);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back->max), maxBits);
        EXPECT_EQ(back->reward, -123456);
    }
}

TEST_F(MissionRecord, EveryKindComesBackFromTheSaveFileInOrder) {
    game::PlayerData saved;
    // Counts down so that the list order differs from the order of the type values. A loader that
    // sorted by type would put type 0 first and fail at index 0, where type 15 was saved.
    for (int value = 15; value >= 0; --value) {
        auto m = Make(static_cast<T>(value));
        // The three numbers differ from one mission to the next, so mixed-up records or fields
        // show. Type 15 gets progress of about 1.5, goal 16 and reward 105.
        m->progress = 0.1f * static_cast<float>(value);
        m->max = 1.0f + static_cast<float>(value);
        m->reward = value * 7;
        saved.missions.push_back(m);
    }
    game::PlayerData loaded;
    ASSERT_TRUE(game::PlayerData::ReadFromBytes(saved.ToSaveBytes(), loaded).ok());
    ASSERT_EQ(loaded.missions.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(loaded.missions[i]->GetMissionType(), saved.missions[i]->GetMissionType());
        EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded.missions[i]->progress),
                  std::bit_cast<std::uint32_t>(saved.missions[i]->progress));
        EXPECT_EQ(loaded.missions[i]->max, saved.missions[i]->max);
        EXPECT_EQ(loaded.missions[i]->reward, saved.missions[i]->reward);
    }
}

TEST_F(MissionRecord, CompleteOnceProgressReachesTheGoal) {
    // Reaching the goal exactly counts, and so does passing it. 9.99 of 10 does not, so progress
    // is not rounded up before the comparison.
    const std::tuple<float, float, bool> cases[] = {
        {0, 10, false}, {9.99f, 10, false}, {10, 10, true}, {25, 10, true}, {0.3f, 0.3f, true}};
    for (auto [progress, max, complete] : cases) {
        auto m = Make(T::SLIDING);
        m->progress = progress;
        m->max = max;
        EXPECT_EQ(m->isComplete(), complete) << progress << " of " << max;
    }
}

TEST_F(MissionKinds, CreatedDrawsEveryGoalOfTheTableWithItsReward) {
    // The fixed seed makes the draws the same on every run, so 300 draws per kind either meet all
    // the goals or miss one repeatably.
    platform::Random::Shared().Seed(42);
    for (const auto& kind : Kinds()) {
        SCOPED_TRACE(MissionBase::MissionTypeName(kind.type));
        // Sets drop the repeats among the draws. Comparing them whole catches a goal that is never
        // drawn as well as a wrong pair, such as 1000 with reward 1 for SINGLE_RUN.
        std::set<std::pair<float, int>> expected, seen;
        for (std::size_t i = 0; i < kind.goals.size(); ++i) expected.insert({kind.goals[i], kind.rewards[i]});
        for (int draw = 0; draw < 300; ++draw) {
            auto m = Make(kind.type);
            // Starts above zero so that the check below proves Created resets the progress.
            m->progress = 5;
            m->Created();
            EXPECT_EQ(m->progress, 0.0f);
            seen.insert({m->max, m->reward});
        }
        EXPECT_EQ(seen, expected);
        // Asked of a mission without a drawn goal: the bar depends on the kind, not on the goal.
        EXPECT_EQ(Make(kind.type)->HaveProgressBar(), kind.bar);
    }
}

TEST_F(MissionKinds, DescriptionsPrintTheGoalAsAWholeNumber) {
    // ZONE and MUGFLIP appear with 1 and with 2 because their noun changes with the count: "1
    // zone" but "2 zones".
    const std::tuple<T, float, const char*> cases[] = {
        {T::SINGLE_RUN, 1500, "Roll 1500m in a single run"},
        {T::PICKUP, 2000, "Pickup 2000 sprinkles"},
        {T::OBSTACLE_JUMP, 50, "Jump over 50 barriers"},
        {T::SLIDING, 30, "Slide for 30m"},
        {T::MULTIPLIER, 8, "Reach a x8 multiplier"},
        {T::PICKUPPC, 15, "Pickup 15 candies"},
        {T::PICKUPPS, 4, "Pickup 4 stars"},
        {T::PICKUPSPRI, 1500, "Pickup 1500 sprinkles"},
        {T::TIME, 240, "Roll for 240 seconds"},
        {T::PLAYS, 5, "Roll 5 times"},
        {T::ZONE, 1, "Survive 1 zone"},
        {T::ZONE, 2, "Survive 2 zones"},
        {T::MUGFLIP, 1, "flip 1 mug"},
        {T::MUGFLIP, 2, "flip 2 mugs"},
        {T::PLATFORMS, 40, "Roll over 40 platforms"},
        {T::THROW, 15, "Throw 15 obstacles"},
        {T::BLENDERPLUGS, 200, "Traverse 200 blenders"},
        {T::CONTINUE, 7, "Continue 7 times"},
        // Goals from a hand-edited file need not be whole; they are shown as they are.
        {T::SLIDING, 12.5f, "Slide for 12.5m"},
    };
    for (auto [type, max, text] : cases) {
        EXPECT_EQ(WithGoal(type, max)->GetMissionDesc(), text);
    }
}
