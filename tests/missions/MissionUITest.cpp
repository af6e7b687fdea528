// The mission popup built from its content: slots from the profile, claiming, and the swap video.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/GameTypes.h"
#include "missions/AdsForMission.h"
#include "missions/MissionEntry.h"
#include "missions/MissionUI.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "profile/MissionBase.h"
#include "profile/PlayerData.h"
#include "services/ADSupport.h"
#include "support/EngineTest.h"

using game::MissionBase;
using game::MissionEntry;
using game::PlayerData;
using platform::AdNetwork;
using platform::AdScreen;
using platform::AdScript;
using Type = game::MissionBase::MissionType;

namespace {

// Prepares a new profile, a scripted ad network and a closed popup. A test fills profile->missions
// first and then calls Open, since the slots are built from the profile at that point.
class MissionPopupFixture : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game::RegisterGameTypes();
        PlayerData::Create();
        profile = PlayerData::instance();
        // The network comes up after 0.1 s and the placement is scripted to be ready after 0.2 s,
        // so a swap button cannot be expected to work in the first frames. The swap test waits for
        // it.
        AdNetwork::SetInitDelay(0.1f);
        AdNetwork::SetScript("switchAdVideo", AdScript().ReadyAfter(0.2f).Lasting(1.0f, 0.5f));
        scene = std::make_unique<platform::Scene>();
        scene->CreateObject("ADSupport")->AddComponent<game::ADSupport>()->unitAdPercentage = 0;
        platform::GameObject* panel = scene->CreateObject("Missions");
        popup = panel->AddComponent<game::MissionUI>();
        platform::GameObject* place = scene->CreateObject("Place");
        place->transform().SetParent(&panel->transform(), false);
        popup->missionPlace = place;
        popup->missionEntryPrefab = {"ui/MissionEntry"};
        popup->addMissionButtonPrefab = {"ui/AddMissionButton"};
        popup->Close();
    }
    // The scene goes first, so that its components are destroyed while the ad network and the base
    // fixture's state still exist.
    void TearDown() override {
        scene.reset();
        AdNetwork::Reset();
        GameTest::TearDown();
    }

    // Created must run before the assignments: it draws a random goal and reward and sets progress
    // to zero, which would wipe out the values the test asked for.
    std::shared_ptr<MissionBase> Mission(Type type, float progress, float max, int reward) {
        auto m = MissionBase::GetNewMissionFromType(type);
        m->Created();
        m->progress = progress;
        m->max = max;
        m->reward = reward;
        return m;
    }
    // The slots are made over several frames, so this steps until the popup reports that it has
    // finished, for at most 60 steps. It returns void because ASSERT_TRUE needs that.
    void Open() {
        popup->CallOpen();
        ASSERT_TRUE(backend.StepUntil(*scene, [this] { return !popup->isBuilding(); }, 60));
        backend.Step(*scene, 2);
    }
    // Lists the slots in child order, which the tests match against the order of the missions.
    // Slots already marked for destruction are skipped: during a rebuild the old ones may still
    // hang under the place and would be counted twice.
    std::vector<platform::GameObject*> Slots() const {
        std::vector<platform::GameObject*> out;
        for (platform::Transform* t : popup->missionPlace->transform().children())
            if (!t->gameObject().destroyPending()) out.push_back(&t->gameObject());
        return out;
    }
    // Null for a slot that holds the add button, which is how the tests tell the two sorts apart.
    static MissionEntry* Entry(platform::GameObject* slot) { return slot->GetComponent<MissionEntry>(); }
    // Looks at the object's own active flag, not at its parents. A missing component counts as
    // hidden.
    static bool Shown(const platform::Component* c) { return c && c->gameObject().activeSelf(); }

    // Taken from PlayerData::instance() in SetUp, so it is out of date once a test resets that
    // instance.
    PlayerData* profile = nullptr;
    std::unique_ptr<platform::Scene> scene;
    platform::HeadlessBackend backend;
    game::MissionUI* popup = nullptr;
};

}  // namespace

TEST_F(MissionPopupFixture, SlotsShowEachMissionAndAnAddButtonForEachSlotLeft) {
    // One mission under way and one finished, leaving the third slot for an add button.
    profile->missions = {Mission(Type::SLIDING, 12.7f, 30, 150), Mission(Type::PICKUP, 3, 3, 3)};
    Open();
    auto slots = Slots();
    ASSERT_EQ(slots.size(), 3u);
    MissionEntry* sliding = Entry(slots[0]);
    ASSERT_NE(sliding, nullptr);
    // 12.7 appears as 12: the fraction is cut off, where rounding would give 13.
    EXPECT_EQ(sliding->progressText->text, "12 / 30");
    EXPECT_TRUE(Shown(sliding->progressText.get()));
    EXPECT_TRUE(Shown(sliding->switchAdButton.get()));
    EXPECT_FALSE(Shown(sliding->claimButton.get()));
    EXPECT_TRUE(Shown(sliding->rewardImages[0].get()));   // 150: sprinkles
    EXPECT_FALSE(Shown(sliding->rewardImages[1].get()));

    MissionEntry* done = Entry(slots[1]);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->rewardText->text, "3");
    EXPECT_TRUE(Shown(done->claimButton.get()));
    EXPECT_FALSE(Shown(done->progressText.get()));
    EXPECT_FALSE(Shown(done->switchAdButton.get()));
    EXPECT_TRUE(Shown(done->rewardImages[1].get()));       // 3: candies
    EXPECT_FALSE(Shown(done->rewardImages[0].get()));
    EXPECT_EQ(done->layoutElement->minHeight, done->completedMinHeight);
    EXPECT_NE(slots[2]->GetComponent<game::AdsForMission>(), nullptr);

    // A third mission takes the add button's place. Three slots after the second Open also show
    // that the earlier ones were replaced, not added to.
    profile->missions.push_back(Mission(Type::TIME, 0, 60, 200));
    Open();
    slots = Slots();
    ASSERT_EQ(slots.size(), 3u);
    for (platform::GameObject* slot : slots) EXPECT_NE(Entry(slot), nullptr);
}

TEST_F(MissionPopupFixture, ClaimingPaysReplacesTheMissionSavesAndRedraws) {
    // Both missions are finished, so both can be claimed. The rewards are paid in candies: 3 after
    // the first claim, 3 + 5 = 8 after the second.
    const auto first = Mission(Type::PICKUP, 3, 3, 3);
    const auto second = Mission(Type::SLIDING, 30, 30, 5);
    profile->missions = {first, second};
    const int candies = profile->premiumCandy;
    Open();
    Entry(Slots()[0])->claimButton->Click();
    EXPECT_EQ(profile->premiumCandy, candies + 3);
    ASSERT_EQ(profile->missions.size(), 2u);
    EXPECT_EQ(profile->missions[0], second);  // the replacement goes last

    // The second claim lands while that rebuild is still making slots: one set of slots results.
    ASSERT_TRUE(backend.StepUntil(*scene, [this] { return !Slots().empty(); }, 20));
    // Makes sure the second claim really overlaps the rebuild; if the rebuild had ended by now,
    // the test would prove nothing about that case.
    ASSERT_TRUE(popup->isBuilding());
    Entry(Slots()[0])->claimButton->Click();
    ASSERT_TRUE(backend.StepUntil(*scene, [this] { return !popup->isBuilding(); }, 60));
    backend.Step(*scene, 2);

    EXPECT_EQ(profile->premiumCandy, candies + 8);
    ASSERT_EQ(profile->missions.size(), 2u);
    const auto slots = Slots();
    ASSERT_EQ(slots.size(), 3u);
    // The list went from first, second to second, new and then to two new missions. The entries
    // must point at those, not at a mission already claimed.
    EXPECT_EQ(Entry(slots[0])->missionBase(), profile->missions[0].get());
    EXPECT_EQ(Entry(slots[1])->missionBase(), profile->missions[1].get());
    EXPECT_NE(slots[2]->GetComponent<game::AdsForMission>(), nullptr);

    // Drops the profile in memory and creates it again, so the candies can only come from what the
    // claims saved. From here on the cached profile pointer must not be used.
    PlayerData::ResetInstanceForTests();
    PlayerData::Create();
    EXPECT_EQ(PlayerData::instance()->premiumCandy, candies + 8);
}

TEST_F(MissionPopupFixture, OnlyTheEntryWhoseSwapWasWatchedIsReplaced) {
    const auto first = Mission(Type::SLIDING, 1, 30, 150);
    const auto second = Mission(Type::TIME, 2, 60, 200);
    profile->missions = {first, second};
    Open();
    MissionEntry* entry = Entry(Slots()[0]);
    // The button becomes usable once the ad is ready. The entry pointer is good until the swap
    // rebuilds the slots, so it is not used after that.
    ASSERT_TRUE(backend.StepUntil(*scene, [entry] { return entry->switchAdButton->interactable; }, 120));
    // The second entry is ready for a swap too, so it could wrongly react to the video that the
    // first one started.
    ASSERT_TRUE(Entry(Slots()[1])->switchAdButton->interactable);
    entry->switchAdButton->Click();
    ASSERT_TRUE(backend.StepUntil(*scene, [] { return AdScreen::showing(); }, 10));
    ASSERT_TRUE(backend.StepUntil(*scene, [] { return !AdScreen::showing(); }, 120));
    // When the first mission is removed, the second moves up to index 0, which marks the swap as
    // done.
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return profile->missions[0] == second; }, 30));
    ASSERT_TRUE(backend.StepUntil(*scene, [this] { return !popup->isBuilding(); }, 60));
    backend.Step(*scene, 2);

    ASSERT_EQ(profile->missions.size(), 2u);
    EXPECT_EQ(profile->missions[0], second);
    // Compares pointers: the last place must hold a new mission, not the swapped one moved to the
    // end.
    EXPECT_NE(profile->missions[1], first);
    const auto slots = Slots();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(Entry(slots[0])->missionBase(), second.get());
}
