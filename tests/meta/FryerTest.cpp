// The fryer over the menu: its lists open an article's upgrade panel, whose rows price, raise and
// save the levels the runs read, and whose first upgrade finishes the fryer tutorial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/UpgradableProperty.h"
#include "flow/GameTypes.h"
#include "meta/FryerPropertyItemGenerics.h"
#include "meta/FryerPropertyUpgradeItem.h"
#include "meta/ShopItemListItem.h"
#include "meta/ShopUI.h"
#include "meta/UpgradePropertyList.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "profile/ProfileTestSupport.h"

using game::FryerPropertyUpgradeItem;
using game::PlayerData;
using game::UpgradePropertyList;
using platform::GameObject;

namespace {

// The magnet's catalogue rows the tests lean on (content/powerups/magnet.json).
constexpr int k_DurationPrice = 300;  // level 0 -> 1
constexpr int k_DurationMax = 5;

std::string TextOf(const platform::Ref<platform::Text>& label) { return label ? label.get()->text : "<none>"; }

// Asks for the state in the hierarchy, so a label that is itself active but sits under an inactive
// parent counts as hidden.
bool Shown(const platform::Ref<platform::Text>& label) {
    return label && label.get()->gameObject().activeInHierarchy();
}

// Looks at the object that PriceGroup finds for the label, not at the label itself, so it tells
// whether the whole price block is on screen. A label without a group counts as not shown.
bool GroupShown(const platform::Ref<platform::Text>& label) {
    GameObject* group = FryerPropertyUpgradeItem::PriceGroup(label);
    return group && group->activeInHierarchy();
}

// One scene is stepped by a headless backend, so nothing asynchronous arrives until a test steps
// frames. The tests change the profile first, save it, then open the fryer and read the labels of
// the rows it built.
class Fryer : public cwtest::ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        game::RegisterGameTypes();
        ASSERT_TRUE(PlayerData::Create());
    }

    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the last. It can run twice with the same outcome, so it must have no side
    // effects.
    template <typename Done>
    bool StepUntil(Done done, int frames = 60) {
        for (int i = 0; i < frames && !done(); ++i) backend.Step(scene);
        return done();
    }

    // The fryer scene loaded beside an empty one, its power-up list shown.
    void OpenFryer() {
        // The load is asynchronous. The scene's own objects may be there before its list rows, so
        // the wait is for the magnet's row to be found, and the lookups of the screen and panel
        // come after it.
        platform::SceneManager::For(scene).LoadSceneAsync("fryer", platform::LoadSceneMode::Additive);
        ASSERT_TRUE(StepUntil([&] { return ArticleButton("Magnet") != nullptr; })) << "the power-up rows arrive";
        screen = scene.Find("FryerUI")->GetComponent<game::ShopUI>();
        platform::Transform* upgrade = scene.Find("FryerCanvas")->transform().Find("Upgrade");
        ASSERT_NE(upgrade, nullptr);
        panel = upgrade->gameObject().GetComponent<UpgradePropertyList>();
        ASSERT_NE(panel, nullptr);
    }

    // Finds a row by the name it displays. Rows waiting to be destroyed or hidden in the hierarchy
    // are passed over, and null means the row has not arrived, which is what OpenFryer polls for.
    platform::Button* ArticleButton(const std::string& name) {
        for (const auto& object : scene.objects())
            if (auto* row = object->GetComponent<game::ShopItemListItem>(); row && !object->destroyPending())
                if (TextOf(row->nameText) == name && object->activeInHierarchy()) return row->buyButton.get();
        return nullptr;
    }

    // Unlike ArticleButton, this does not ask whether the row is visible; it skips just those
    // already marked for destruction, which can still be listed in the scene after the panel is
    // rebuilt.
    FryerPropertyUpgradeItem* Row(const std::string& property) {
        for (const auto& object : scene.objects())
            if (auto* row = object->GetComponent<FryerPropertyUpgradeItem>(); row && !object->destroyPending())
                if (TextOf(row->propertyNameText) == property) return row;
        return nullptr;
    }

    // Taps the magnet's row and waits for its four property rows.
    void OpenMagnetPanel() {
        OpenFryer();
        ArticleButton("Magnet")->Click();
        // Duration is property 0 and Mega bonus property 3, as their keys "Magnet:0" and
        // "Magnet:3" show, so finding both covers the two ends of the list. The header is waited
        // for as well because tests read its level sum.
        ASSERT_TRUE(StepUntil([&] { return Row("Duration") && Row("Mega bonus") && Header(); }));
    }

    game::FryerPropertyItemGenerics* Header() {
        for (const auto& object : scene.objects())
            if (auto* header = object->GetComponent<game::FryerPropertyItemGenerics>();
                header && !object->destroyPending())
                return header;
        return nullptr;
    }

    // Reads the file into a separate PlayerData that borrows just the path, so a value changed in
    // memory but never saved cannot pass. A failed read and a missing key both give -1, which no
    // real level equals.
    static int SavedLevel(const std::string& key) {
        PlayerData saved;
        saved.saveFile = PlayerData::instance()->saveFile;
        if (!saved.Read()) return -1;
        const auto it = saved.propertyDatabase.find(key);
        return it == saved.propertyDatabase.end() ? -1 : it->second;
    }

    // With the tutorial step done and its bonus marked as given, opening a panel cannot add the
    // tutorial's sprinkles, so the coins set here are exactly what the upgrade finds. Saving puts
    // the starting state in the file that SavedLevel reads.
    void ReadyForUpgrades(int coins, int stars = 0) {
        Profile().tutorialBonusGiven = true;
        Profile().tutorialStep3Done = true;
        Profile().coins = coins;
        Profile().premiumStar = stars;
        ASSERT_TRUE(Profile().Save());
    }

    platform::Scene scene;
    platform::HeadlessBackend backend;
    // Both pointers are borrowed from the loaded fryer scene. OpenFryer sets them again on each
    // load, and they must not be used after that scene is unloaded.
    game::ShopUI* screen = nullptr;
    UpgradePropertyList* panel = nullptr;
};

}  // namespace

// The sprinkle price is the base plus a percentage of the base for each level already reached: 200
// at 35% and level 3 gives 200 + 3 * 70 = 410. The result is cut to a whole number.
TEST_F(Fryer, PricesGrowPerLevelAndStarsStartAtTheirLevel) {
    struct Case {
        int costBase, costPercMult, starCost, starCostFromLv, level, sprinkles, stars;
    };
    // Stars count the level being bought, not the one held. With 2 stars from level 3, holding
    // level 1 buys level 2 for none, holding 2 buys level 3 for 2, and holding 4 buys level 5 for
    // 3 * 2 = 6.
    const Case cases[] = {
        {200, 35, 0, 99, 0, 200, 0}, {200, 35, 0, 99, 1, 270, 0}, {200, 35, 0, 99, 3, 410, 0},
        {150, 33, 0, 99, 1, 199, 0},  // 49.5 truncates
        {100, 0, 0, 99, 4, 100, 0},   {100, 0, 2, 3, 0, 100, 0},  {100, 0, 2, 3, 1, 100, 0},
        {100, 0, 2, 3, 2, 100, 2},    {100, 0, 2, 3, 4, 100, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.costBase << "/" << c.costPercMult << " at level " << c.level);
        game::Property property;
        property.maxLevel = 5;
        property.costBase = c.costBase;
        property.costPercMult = c.costPercMult;
        property.starCost = c.starCost;
        property.starCostFromLv = c.starCostFromLv;
        // GetCosts takes the current level from the profile, under the article's name, a colon and
        // the property index. That index is the last argument of the call below, so the two must
        // agree.
        Profile().propertyDatabase["Thing:0"] = c.level;
        const game::UpgradeCosts costs = UpgradePropertyList::GetCosts("Thing", property, 0);
        EXPECT_EQ(costs.sprinkles, c.sprinkles);
        EXPECT_EQ(costs.candy, 0) << "the fryer never asks for candy";
        EXPECT_EQ(costs.stars, c.stars);
    }
}

TEST_F(Fryer, AnUpgradeTakesThePriceAndReachesTheProfileAndTheFileAtOnce) {
    ReadyForUpgrades(k_DurationPrice);  // exactly the price: still affordable
    OpenMagnetPanel();
    // The same row is read again after the click, so the upgrade has to refresh it in place; the
    // checks after the purchase would not hold if it were merely replaced.
    FryerPropertyUpgradeItem* row = Row("Duration");
    EXPECT_EQ(TextOf(row->propertyActualValueText), "10s");
    EXPECT_EQ(TextOf(row->propertyUpgradeValueText), "+2");
    EXPECT_EQ(TextOf(row->pricetext), "300");
    // A currency with a zero price hides its whole group. Duration asks for no star until level 4,
    // so at level 0 just the sprinkles are shown.
    EXPECT_FALSE(GroupShown(row->premiumText));
    EXPECT_FALSE(GroupShown(row->premium2Text));
    ASSERT_TRUE(row->buyButton.get()->interactable);
    EXPECT_EQ(TextOf(Header()->globalLevelText), "lv 0");

    // Drops whatever was recorded while the fryer opened, so the count of two below belongs to
    // this click alone.
    platform::Analytics::ClearMemory();
    row->buyButton.get()->Click();

    EXPECT_EQ(Profile().coins, 0);
    EXPECT_EQ(Profile().upgradedTimes, 1);
    EXPECT_EQ(Profile().propertyDatabase["Magnet:0"], 1);
    EXPECT_EQ(SavedLevel("Magnet:0"), 1) << "saved with the upgrade, not later";
    EXPECT_EQ(TextOf(row->propertyActualValueText), "12s");
    EXPECT_EQ(TextOf(row->pricetext), "450") << "the next level's price";
    EXPECT_FALSE(row->buyButton.get()->interactable) << "nothing left to pay it with";
    EXPECT_EQ(TextOf(row->buttonText), "Not enough sprinkles");
    EXPECT_EQ(TextOf(Header()->globalLevelText), "lv 0") << "the header keeps its sum until the panel opens again";

    // One purchase reports what was gained and then what was paid, in that order, and a shared
    // transaction id ties the two together.
    const auto& events = platform::Analytics::events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "item_acquired");
    EXPECT_EQ(events[0].GetString("transaction_context"), "fryer");
    EXPECT_EQ(events[0].GetString("item_id"), "Duration");
    EXPECT_EQ(events[1].name, "item_spent");
    EXPECT_EQ(events[1].GetNumber("amount"), k_DurationPrice);
    EXPECT_EQ(events[1].GetString("transaction_id"), events[0].GetString("transaction_id"));
}

TEST_F(Fryer, WithoutEnoughOfACurrencyNothingIsBought) {
    struct Case {
        const char* property;
        int coins, stars;
        const char* reason;
    };
    // Duration at level 3 costs 300 + 450 = 750 sprinkles and, from level 4 on, 1 star.
    for (const Case c :
         {Case{"Duration", 749, 5, "Not enough sprinkles"}, Case{"Duration", 5000, 0, "Not enough stars"}}) {
        SCOPED_TRACE(c.reason);
        // Both cases run on the same profile, so the level is put back before each save. The first
        // case is one sprinkle short with stars to spare, the second has sprinkles to spare and no
        // star, so each isolates one reason.
        Profile().propertyDatabase["Magnet:0"] = 3;
        ReadyForUpgrades(c.coins, c.stars);
        OpenMagnetPanel();
        FryerPropertyUpgradeItem* row = Row(c.property);
        EXPECT_FALSE(row->buyButton.get()->interactable);
        EXPECT_EQ(TextOf(row->buttonText), c.reason);
        EXPECT_TRUE(GroupShown(row->premium2Text));
        EXPECT_EQ(TextOf(row->premium2Text), "1");

        // A tap that slips past a stale button still buys nothing.
        game::Property duration;
        // Repeats the catalogue's pricing by hand so that Upgrade arrives at the price the row
        // shows: 300 + 3 * 150 = 750 sprinkles, and one star for reaching level 4.
        duration.name = "Duration";
        duration.maxLevel = k_DurationMax;
        duration.costBase = 300;
        duration.costPercMult = 50;
        duration.starCost = 1;
        duration.starCostFromLv = 4;
        panel->Upgrade("Magnet", duration, 0);
        EXPECT_EQ(Profile().coins, c.coins);
        EXPECT_EQ(Profile().premiumStar, c.stars);
        EXPECT_EQ(Profile().propertyDatabase["Magnet:0"], 3);
        EXPECT_EQ(SavedLevel("Magnet:0"), 3);
        EXPECT_EQ(Profile().upgradedTimes, 0);

        // The next case needs rows built from its own balance. Unloading is asynchronous, so
        // frames are stepped to let the old scene go before OpenFryer looks for rows by name
        // again.
        platform::SceneManager::For(scene).UnloadSceneAsync("fryer");
        backend.Step(scene, 2);
    }
}

TEST_F(Fryer, ALevelAtItsMaximumCannotRise) {
    Profile().propertyDatabase["Magnet:0"] = k_DurationMax;
    // Far more of both currencies than the upgrade could need, so the maximum level is the one
    // thing left to refuse it.
    ReadyForUpgrades(100000, 100);
    OpenMagnetPanel();
    FryerPropertyUpgradeItem* row = Row("Duration");
    EXPECT_FALSE(row->buyButton.get()->interactable);
    EXPECT_EQ(TextOf(row->buttonText), "MAXED");
    EXPECT_FALSE(GroupShown(row->pricetext));
    EXPECT_FALSE(GroupShown(row->premium2Text));
    EXPECT_FALSE(Shown(row->propertyUpgradeValueText));
    int shown = 0;
    int coloured = 0;
    // The bar may hold more segments than the property has levels. Hidden ones are skipped, and
    // the visible ones must number five and all be filled.
    for (const auto& segment : row->levelsBar) {
        if (!segment.get()->gameObject().activeInHierarchy()) continue;
        ++shown;
        if (segment.get()->color == (platform::Color{0, 1, 0, 1})) ++coloured;
    }
    EXPECT_EQ(shown, k_DurationMax);
    EXPECT_EQ(coloured, k_DurationMax) << "a power-up's bars fill green";

    game::Property duration;
    duration.name = "Duration";
    duration.maxLevel = k_DurationMax;
    duration.costBase = 300;
    // Calls the panel directly, past the disabled button, to show that Upgrade checks the maximum
    // itself and takes no coins.
    panel->Upgrade("Magnet", duration, 0);
    EXPECT_EQ(Profile().propertyDatabase["Magnet:0"], k_DurationMax);
    EXPECT_EQ(Profile().coins, 100000);
}

TEST_F(Fryer, TheFirstUpgradeFinishesTheFryerTutorial) {
    Profile().coins = 0;
    Profile().tutorialStep3Done = false;
    Profile().tutorialBonusGiven = false;
    ASSERT_TRUE(Profile().Save());
    OpenFryer();
    const auto tutorial = [&](int i) { return screen->tutorialGOs[static_cast<std::size_t>(i)].get()->activeSelf(); };
    // Checked before the first use of the lambda above, which indexes the list without a bounds
    // check.
    ASSERT_EQ(screen->tutorialGOs.size(), 3u);
    EXPECT_TRUE(tutorial(0));

    ArticleButton("Magnet")->Click();
    ASSERT_TRUE(StepUntil([&] { return Row("Duration") != nullptr; }));
    // The balance goes from 0 to 300, exactly the price of the first Duration level, so the player
    // can afford the upgrade the tutorial asks for.
    EXPECT_EQ(Profile().coins, 300) << "the first panel pays the tutorial's sprinkles";
    EXPECT_TRUE(Profile().tutorialBonusGiven);
    EXPECT_FALSE(tutorial(0));
    EXPECT_TRUE(tutorial(1));

    FryerPropertyUpgradeItem* row = Row("Duration");
    ASSERT_TRUE(row->buyButton.get()->interactable);
    row->buyButton.get()->Click();
    EXPECT_TRUE(Profile().tutorialStep3Done);
    EXPECT_FALSE(tutorial(1));
    EXPECT_TRUE(tutorial(2));
    // A fresh read of the file shows that the finished step was saved along with the upgrade and
    // does not live just in memory.
    PlayerData saved;
    saved.saveFile = Profile().saveFile;
    ASSERT_TRUE(saved.Read());
    EXPECT_TRUE(saved.tutorialStep3Done);

    // A second panel pays nothing more.
    ArticleButton("Magnet")->Click();
    ASSERT_TRUE(StepUntil([&] { return Row("Duration") != nullptr; }));
    // The 300 received were spent on the upgrade. Paying the bonus a second time would leave 300
    // here instead of 0.
    EXPECT_EQ(Profile().coins, 0);
}

// A switch has a single level, so one purchase takes it from 0 to its maximum, and the row shows
// words where other properties show a value and its increase. The price, 2500 sprinkles and 3
// stars, is met exactly and leaves both at 0.
TEST_F(Fryer, ASwitchReadsBuyToEnableThenEnabled) {
    ReadyForUpgrades(2500, 3);
    OpenMagnetPanel();
    FryerPropertyUpgradeItem* row = Row("Mega bonus");
    EXPECT_EQ(TextOf(row->propertyActualValueText), "Buy to enable");
    EXPECT_EQ(TextOf(row->propertyUpgradeValueText), "");
    EXPECT_EQ(TextOf(row->premium2Text), "3");
    row->buyButton.get()->Click();
    EXPECT_EQ(TextOf(row->propertyActualValueText), "Enabled");
    EXPECT_EQ(TextOf(row->buttonText), "MAXED");
    EXPECT_EQ(Profile().coins, 0);
    EXPECT_EQ(Profile().premiumStar, 0);
    EXPECT_EQ(SavedLevel("Magnet:3"), 1);
}

// No upgrade is bought here: the close button alone has to complete the step, so a player who
// leaves early is not held in the tutorial.
TEST_F(Fryer, ClosingDuringTheTutorialStillCompletesTheStep) {
    Profile().tutorialStep3Done = false;
    ASSERT_TRUE(Profile().Save());
    OpenFryer();
    platform::Transform* close = scene.Find("FryerCanvas")->transform().Find("Panel/Rim/Close");
    ASSERT_NE(close, nullptr) << "the bot closes the fryer by this name";
    close->gameObject().GetComponent<platform::Button>()->Click();
    EXPECT_TRUE(Profile().tutorialStep3Done);
    backend.Step(scene, 2);
    EXPECT_FALSE(platform::SceneManager::For(scene).IsLoaded("fryer"));
}

TEST_F(Fryer, EscapeLeavesThePanelFirstThenTheFryer) {
    ReadyForUpgrades(0);
    OpenMagnetPanel();
    ASSERT_TRUE(panel->gameObject().activeSelf());
    // A scripted key takes effect when frames are stepped, so each press needs its own steps. The
    // first must be used up by the panel and not reach the fryer beneath, which the check that the
    // scene is still loaded proves.
    backend.ScriptPanelKey(platform::UISystem::PanelKey::Cancel);
    backend.Step(scene, 2);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_TRUE(platform::SceneManager::For(scene).IsLoaded("fryer"));
    backend.ScriptPanelKey(platform::UISystem::PanelKey::Cancel);
    // The second press finds the panel already closed and so reaches the fryer; the extra frames
    // let the asynchronous unload finish.
    backend.Step(scene, 3);
    EXPECT_FALSE(platform::SceneManager::For(scene).IsLoaded("fryer"));
}
