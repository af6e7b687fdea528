// The shop over the real menu, driven by taps on its real buttons: prices against balances, what a
// purchase takes and where the article ends up (profile, save file, analytics, the menu below), the
// icing rows shared by a family, and the tutorial chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ShowcaseScene.h"
#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "character/CharacterInputController.h"
#include "meta/FryerPropertyUpgradeItem.h"
#include "meta/ShopItemListItem.h"
#include "meta/ShopUI.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/AdSettings.h"
#include "platform/services/Advertisement.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "powerups/Consumable.h"
#include "profile/PlayerData.h"
#include "profile/ProfileTestSupport.h"
#include "support/EngineTest.h"
#include "track/TrackManager.h"

using game::PlayerData;
using game::ShopItemListItem;
using game::ShopUI;
using platform::Analytics;
using platform::GameObject;

namespace {

// Drives the shop and the fryer through scripted taps in a headless scene and checks prices,
// purses, saved files and analytics. A test first writes a profile and loads the game scene, then
// waits for the menu, and most go on to open the shop from there. Taps pass through the UI, so the
// helpers step the scene until the expected state shows up, and the row lookups read whichever
// list is open at that moment. Results are compared in the live profile and in a second copy
// parsed from the save file. Tests that loop over cases rebuild the fixture between passes.
constexpr platform::Color k_Red{1, 0, 0, 1};
constexpr platform::Color k_Black{0, 0, 0, 1};

// A failed ASSERT inside a helper leaves that helper and not the test, so calls to OpenShop,
// OpenMenu and OpenTab are wrapped in ASSERT_NO_FATAL_FAILURE. Without the wrapper a test would go
// on with null pointers.
class ShopTest : public cwtest::GameSceneTest {
protected:
    // The menu of the game scene with this purse, then the shop opened by the menu's own button.
    void OpenShop(int coins, int candy = 0, int stars = 0, bool tutorialDone = true) {
        ASSERT_NO_FATAL_FAILURE(OpenMenu(coins, candy, stars, tutorialDone));
        GameObject* shopButton = Node(menu->inventoryCanvas.get(), "Shop");
        ASSERT_NE(shopButton, nullptr);
        Tap(*shopButton);
        // The predicate assigns as it polls, which replaces a pointer left over from an earlier
        // pass of a looping test. Rows() reads this member, so it may be called only after this
        // wait.
        ASSERT_TRUE(backend.StepUntil(*scene, [&] { return (shop = FindShop()) != nullptr; }, 30));
        ASSERT_TRUE(backend.StepUntil(*scene, [&] { return Rows().size() == 4; }, 60)) << "one row per power-up kind";
        // Forgets what was logged on the way here, so that a later Last("item_acquired") can find
        // only a purchase made by the test, and a null result means that none was made.
        Analytics::ClearMemory();
    }

    // The profile is filled in and saved before the scene loads, so the menu starts from it and
    // the file already agrees with memory. A test that needs no shop calls this directly, and shop
    // then stays null.
    void OpenMenu(int coins, int candy, int stars, bool tutorialDone,
                  const std::function<void(PlayerData&)>& edit = nullptr) {
        PlayerData::Create();
        PlayerData& profile = *PlayerData::instance();
        profile.tutorialStep1Done = true;
        profile.tutorialStep2Done = tutorialDone;
        profile.tutorialStep3Done = true;
        profile.coins = coins;
        profile.premiumCandy = candy;
        profile.premiumStar = stars;
        profile.hasChosenDifficulty = true;
        // Today's login reward already taken, so no popup stands in front of the menu.
        const platform::LocalDateTime now = platform::Clock::Now();
        profile.dayOfLastLogin = now.dayOfYear;
        profile.weekDayOflastLogin = std::string(now.DayOfWeekName());
        profile.yearOfLastLogin = now.year;
        profile.loggedToday = true;
        // Runs after the defaults and before the save, so an edit can override any field above and
        // reaches the file as well.
        if (edit) edit(profile);
        ASSERT_TRUE(profile.Save());
        std::string error;
        ASSERT_TRUE(crumblewick::LoadSceneByName(*scene, "main", error)) << error;
        gm = game::GameManager::instance();
        ASSERT_NE(gm, nullptr);
        menu = dynamic_cast<game::LoadoutState*>(gm->FindState(game::LoadoutState::k_Name));
        ASSERT_NE(menu, nullptr);
        // Needs both conditions: the menu on top of the states and its run button ready. The
        // callers tap or start a run right after this.
        ASSERT_TRUE(backend.StepUntil(*scene, [&] { return gm->topState() == menu && menu->runButtonReady(); }, 600));
    }

    // Returns null while no live shop exists, which lets OpenShop poll it. An object waiting for
    // destruction can still be in the scene's list, so it is passed over.
    ShopUI* FindShop() const {
        for (const auto& object : scene->objects())
            if (auto* found = object->GetComponent<ShopUI>(); found && !object->destroyPending()) return found;
        return nullptr;
    }

    // Depth first, with the root itself included: the first node of that name wins, and inactive
    // nodes are found too. A null root gives null, so the result of a failed scene->Find can be
    // passed straight in.
    static GameObject* Node(GameObject* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->name == name) return root;
        for (platform::Transform* child : root->transform().children())
            if (GameObject* found = Node(&child->gameObject(), name)) return found;
        return nullptr;
    }

    // The rows of the list on show, in the order they stand.
    std::vector<ShopItemListItem*> Rows() const {
        std::vector<ShopItemListItem*> rows;
        const game::ShopList* list = shop ? shop->openList() : nullptr;
        const GameObject* root = list ? list->listRoot.get() : nullptr;
        // No shop, no open list or no list root all read as zero rows, so the waits on
        // Rows().size() simply keep stepping. Headers carry no ShopItemListItem and are not
        // counted, nor are old rows awaiting destruction while a list is rebuilt.
        if (!root) return rows;
        for (platform::Transform* child : root->transform().children())
            if (auto* row = child->gameObject().GetComponent<ShopItemListItem>();
                row && !child->gameObject().destroyPending())
                rows.push_back(row);
        return rows;
    }

    // Gives the first row of that name, or null. The pointer is good only as long as the row is:
    // after a rebuild of the list it has to be looked up again.
    ShopItemListItem* Row(const std::string& name) const {
        for (ShopItemListItem* row : Rows())
            if (row->nameText && row->nameText.get()->text == name) return row;
        return nullptr;
    }

    void Tap(GameObject& target) {
        const auto* rect = target.GetComponent<platform::RectTransform>();
        ASSERT_NE(rect, nullptr) << target.name;
        // The tap goes to a point on the screen, not to the button object, so a disabled button
        // gets it as well and has to ignore it. Once the script is idle, two more steps let the
        // effects of the tap settle.
        backend.ScriptTap(rect->GetScreenRect().center());
        ASSERT_TRUE(backend.StepUntil(*scene, [&] { return backend.scriptIdle(); }, 10));
        backend.Step(*scene, 2);
    }
    void TapBuy(ShopItemListItem& row) { Tap(row.buyButton.get()->gameObject()); }
    // A tab by its node name; the list it opens populates over the next frames.
    void OpenTab(const char* tab, std::size_t rows) {
        GameObject* button = Node(scene->Find("ShopCanvas"), tab);
        ASSERT_NE(button, nullptr) << tab;
        Tap(*button);
        // The count is of item rows without headers, and it is taken from the list open at each
        // step, so the wait ends when the new tab has filled up.
        ASSERT_TRUE(backend.StepUntil(*scene, [&] { return Rows().size() == rows; }, 60)) << tab;
    }

    static std::string Caption(const ShopItemListItem& row) {
        const platform::Text* caption = row.buttonCaption();
        return caption ? caption->text : std::string();
    }
    static bool Usable(const ShopItemListItem& row) { return row.buyButton.get()->interactable; }

    // The profile as the save file holds it now.
    std::unique_ptr<PlayerData> FromFile() const {
        // Parsed into a fresh object, never into the live profile, so a value found here must have
        // been saved. The check is an EXPECT because a function that returns a value cannot use
        // ASSERT.
        auto read = std::make_unique<PlayerData>();
        const std::vector<std::uint8_t> bytes = cwtest::ReadFile(PlayerData::instance()->saveFile);
        EXPECT_TRUE(PlayerData::ReadFromBytes(bytes, *read).ok());
        return read;
    }

    platform::HeadlessBackend backend;
    // Borrowed pointers into the loaded scene. After a TearDown they are stale until OpenMenu and
    // OpenShop set them again.
    game::GameManager* gm = nullptr;
    game::LoadoutState* menu = nullptr;
    ShopUI* shop = nullptr;
};

}  // namespace

TEST_F(ShopTest, APowerUpBoughtReachesTheProfileTheFileAndTheMenuBelow) {
    // 160 pays for one magnet at 150 and leaves 10, which is below the price of every power-up, so
    // the one purchase also turns all the rows unaffordable.
    ASSERT_NO_FATAL_FAILURE(OpenShop(160));
    ShopItemListItem* magnet = Row("Magnet");
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(magnet->pricetext.get()->text, "150");
    EXPECT_FALSE(magnet->premiumText.get()->gameObject().transform().parent()->gameObject().activeSelf())
        << "no candy price, no candy group";
    EXPECT_EQ(magnet->countText.get()->text, "0");
    ASSERT_TRUE(Usable(*magnet));

    TapBuy(*magnet);

    const PlayerData& profile = *PlayerData::instance();
    EXPECT_EQ(profile.coins, 10);
    EXPECT_EQ(profile.consumables.at(game::ConsumableType::COIN_MAG), 1);
    const std::unique_ptr<PlayerData> saved = FromFile();
    EXPECT_EQ(saved->coins, 10) << "saved at once";
    EXPECT_EQ(saved->consumables.at(game::ConsumableType::COIN_MAG), 1);
    EXPECT_EQ(magnet->countText.get()->text, "1");

    const platform::AnalyticsEvent* acquired = Analytics::Last("item_acquired");
    const platform::AnalyticsEvent* spent = Analytics::Last("item_spent");
    ASSERT_NE(acquired, nullptr);
    ASSERT_NE(spent, nullptr);
    EXPECT_EQ(acquired->GetString("item_id"), "Magnet");
    EXPECT_EQ(acquired->GetString("item_type"), "consumable");
    EXPECT_EQ(spent->GetNumber("amount"), 150);
    EXPECT_EQ(spent->GetNumber("balance"), 10);
    // The shared id is what ties the article gained to the sprinkles paid for it. The balance in
    // the spending event is the one after the purchase: 160 - 150 = 10.
    EXPECT_EQ(acquired->GetString("transaction_id"), spent->GetString("transaction_id"));

    // Every row re-tested its price against the 10 sprinkles left.
    for (ShopItemListItem* row : Rows()) {
        SCOPED_TRACE(row->nameText.get()->text);
        EXPECT_FALSE(Usable(*row));
        EXPECT_EQ(Caption(*row), "Not enough sprinkles");
        EXPECT_EQ(row->pricetext.get()->color, k_Red);
    }

    GameObject* close = Node(scene->Find("ShopCanvas"), "Close");
    ASSERT_NE(close, nullptr);
    Tap(*close);
    EXPECT_FALSE(platform::SceneManager::For(*scene).IsLoaded("shop"));
    EXPECT_EQ(menu->coinText.get()->text, "10");
    // The magnet is the only power-up in stock, so one step of the selection lands on it.
    menu->ChangeConsumable(1);
    EXPECT_EQ(menu->powerupCount.get()->text, "1") << "the magnet bought is in the menu's stock";
}

TEST_F(ShopTest, APriceAboveTheBalanceDisablesTheButtonAndATapBuysNothing) {
    struct Case {
        int coins;
        bool usable;
    };
    // 300 is the invincibility's price: equal is affordable, one below is not.
    for (const Case c : {Case{300, true}, Case{299, false}}) {
        SCOPED_TRACE(c.coins);
        ASSERT_NO_FATAL_FAILURE(OpenShop(c.coins));
        ShopItemListItem* row = Row("Invincible");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Usable(*row), c.usable);
        EXPECT_EQ(row->pricetext.get()->color, c.usable ? k_Black : k_Red);
        EXPECT_EQ(Caption(*row), c.usable ? "Buy" : "Not enough sprinkles");
        if (c.usable) {
            // Gives the next case a new scene and profile inside the same test. The last case
            // skips this, since the framework's own TearDown follows it.
            TearDown();
            SetUp();
            continue;
        }
        // The whole file is compared byte by byte, so a save that changed any stored value would
        // show, not just one that touched the coins.
        const std::vector<std::uint8_t> before = cwtest::ReadFile(PlayerData::instance()->saveFile);
        TapBuy(*row);
        EXPECT_EQ(PlayerData::instance()->coins, 299);
        EXPECT_EQ(PlayerData::instance()->consumables.count(game::ConsumableType::INVINCIBILITY), 0u);
        EXPECT_EQ(cwtest::ReadFile(PlayerData::instance()->saveFile), before) << "nothing saved";
        EXPECT_EQ(Analytics::Last("item_acquired"), nullptr);
    }
}

TEST_F(ShopTest, AnOwnedDonutOrIcingCannotBeBoughtTwiceAndAFamilySharesItsIcings) {
    // The Cruller costs 2500 sprinkles and 15 candies; the strawberry icing 500 sprinkles.
    ASSERT_NO_FATAL_FAILURE(OpenShop(5000, 20, 3));
    ASSERT_NO_FATAL_FAILURE(OpenTab("DonutsTab", 3));
    ShopItemListItem* donut = Row("Donut");
    ASSERT_NE(donut, nullptr);
    EXPECT_FALSE(Usable(*donut)) << "every player starts with the Donut";
    EXPECT_EQ(Caption(*donut), "Owned");

    ShopItemListItem* cruller = Row("Cruller");
    ASSERT_NE(cruller, nullptr);
    ASSERT_TRUE(Usable(*cruller));
    EXPECT_EQ(cruller->premiumText.get()->text, "15");
    TapBuy(*cruller);
    const PlayerData& profile = *PlayerData::instance();
    EXPECT_EQ(profile.coins, 2500);
    EXPECT_EQ(profile.premiumCandy, 5);
    EXPECT_EQ(profile.premiumStar, 3) << "a donut's stars are a threshold, not a charge";
    EXPECT_EQ(std::ranges::count(FromFile()->characters, "Cruller"), 1);
    // The list was rebuilt; the new row reads "Owned" and a tap on it changes nothing.
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return Rows().size() == 3 && Row("Cruller"); }, 60));
    // The pointer from before the purchase belonged to the old list, so the row is fetched again.
    cruller = Row("Cruller");
    EXPECT_FALSE(Usable(*cruller));
    EXPECT_EQ(Caption(*cruller), "Owned");
    TapBuy(*cruller);
    EXPECT_EQ(profile.coins, 2500);
    EXPECT_EQ(std::ranges::count(profile.characters, "Cruller"), 1);

    // Icings: a header per donut with icings, then its icings. Donut and Cruller are one family.
    ASSERT_NO_FATAL_FAILURE(OpenTab("IcingsTab", 10));
    const game::ShopList* list = shop->openList();
    ASSERT_NE(list, nullptr);
    const GameObject* first = &list->listRoot.get()->transform().children().front()->gameObject();
    EXPECT_EQ(first->GetComponent<ShopItemListItem>(), nullptr) << "the list opens with a header";
    EXPECT_EQ(first->GetComponentInChildren<platform::Text>()->text, "donut icings");

    std::vector<ShopItemListItem*> strawberries;
    for (ShopItemListItem* row : Rows())
        if (row->nameText.get()->text == "Icing Strawberry") strawberries.push_back(row);
    // Donut and Cruller each list an icing of this name, so at least two rows must match before
    // index 1 is used below.
    ASSERT_GE(strawberries.size(), 2u);
    TapBuy(*strawberries[0]);
    EXPECT_EQ(PlayerData::instance()->coins, 2000);
    // One entry under the family's name serves both donuts. The purse goes from 2500 to 2000, so
    // the icing is charged once, not per donut.
    EXPECT_EQ(std::ranges::count(FromFile()->characterAccessories, "DforDonut:Icing Strawberry"), 1);
    // These are the pointers collected before the purchase: buying an icing refreshes the rows in
    // place, while buying a donut rebuilds the list.
    for (ShopItemListItem* row : strawberries) {
        EXPECT_FALSE(Usable(*row)) << "the family's icing of that name is owned on every donut of it";
        EXPECT_EQ(Caption(*row), "Owned");
    }
    // Invoking the handler directly skips the interactable flag, so the purchase code itself has
    // to refuse an icing that is already owned.
    strawberries[1]->buyButton.get()->onClick.Invoke();
    EXPECT_EQ(PlayerData::instance()->coins, 2000) << "not bought twice, even past the button";
}

TEST_F(ShopTest, TheTutorialWalksItsPanelsAndClosingTheShopFinishesItToo) {
    struct Case {
        const char* name;
        bool walk;
    };
    for (const Case c : {Case{"walked through", true}, Case{"closed at once", false}}) {
        SCOPED_TRACE(c.name);
        // A purse of 0 is enough as nothing is bought; the last argument leaves the shop's
        // tutorial step undone, which brings up the first panel.
        ASSERT_NO_FATAL_FAILURE(OpenShop(0, 0, 0, false));
        ASSERT_EQ(shop->tutorialGOs.size(), 2u);
        GameObject* first = shop->tutorialGOs[0].get();
        GameObject* second = shop->tutorialGOs[1].get();
        EXPECT_TRUE(first->activeSelf());
        EXPECT_FALSE(second->activeSelf());
        if (c.walk) {
            Tap(*Node(first, "Next"));
            EXPECT_FALSE(first->activeSelf());
            EXPECT_TRUE(second->activeSelf());
            Tap(*Node(second, "Got it"));
            EXPECT_FALSE(second->activeSelf());
        } else {
            // Closes the shop with the first panel still up. The flag must be set and saved on
            // this path too.
            Tap(*Node(scene->Find("ShopCanvas"), "Close"));
        }
        EXPECT_TRUE(PlayerData::instance()->tutorialStep2Done);
        EXPECT_TRUE(FromFile()->tutorialStep2Done) << "saved";
        TearDown();
        SetUp();
    }
}

TEST_F(ShopTest, TheSprinklesVideoPaysAHundredOnlyWhenWatchedToTheEnd) {
    using platform::AdNetwork;
    using platform::AdScript;
    struct Case {
        const char* name;
        AdScript script;
        int paid;
    };
    for (const Case& c : {Case{"watched", AdScript().ReadyAfter(0.2f).Lasting(1.0f, 0.5f), ShopUI::k_AdRewardCoins},
                          Case{"skipped", AdScript().ReadyAfter(0.2f).Lasting(1.0f, 0.5f).Outcome(platform::ShowResult::Skipped), 0},
                          Case{"failed", AdScript().ReadyAfter(0.2f).FailToShow("no fill"), 0}}) {
        SCOPED_TRACE(c.name);
        // Whichever advert service the shared draw picks serves the same video.
        AdNetwork::SetScript("coinVideo", c.script);
        AdNetwork::SetScript(std::string(platform::kAdSettings.coinsUnitId), c.script);
        // A purse of 40 rather than 0 makes a loss visible as well as a gain: the watched case
        // must end at 40 + k_AdRewardCoins, the other two at exactly 40.
        ASSERT_NO_FATAL_FAILURE(OpenShop(40));
        platform::Button* video = shop->adsButton.get();
        ASSERT_NE(video, nullptr);
        ASSERT_TRUE(backend.StepUntil(*scene, [&] { return video->interactable; }, 300)) << "usable once an advert is ready";
        Tap(video->gameObject());
        ASSERT_TRUE(backend.StepUntil(*scene, [&] { return !platform::AdScreen::showing() && !shop->coinAd().showing(); }, 300));
        // An advert that fails to show may satisfy the wait above at once, so a few more steps
        // give a payment, wanted or not, time to arrive before the purse is read.
        backend.Step(*scene, 3);
        EXPECT_EQ(PlayerData::instance()->coins, 40 + c.paid);
        EXPECT_EQ(FromFile()->coins, 40 + c.paid) << "saved at once";
        TearDown();
        SetUp();
    }
}

TEST_F(ShopTest, AMagnetUpgradedInTheFryerLastsItsUpgradedDurationInTheNextRun) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu(1000, 0, 0, true, [](PlayerData& p) {
        p.consumables = {{game::ConsumableType::COIN_MAG, 1}};
        // The fryer's first-visit gift is behind us: the upgrade is paid for.
        p.tutorialBonusGiven = true;
    }));
    PlayerData& profile = *PlayerData::instance();
    // The fryer, the magnet's panel and its duration row, each by a tap on its button.
    Tap(*Node(menu->inventoryCanvas.get(), "Fryer"));
    ShopItemListItem* magnet = nullptr;
    // The fryer's rows are not in the shop's open list, so Row() cannot find them. The whole scene
    // is searched instead, for a row that is active and named Magnet.
    ASSERT_TRUE(backend.StepUntil(*scene, [&] {
        for (const auto& object : scene->objects())
            if (auto* row = object->GetComponent<ShopItemListItem>();
                row && object->activeInHierarchy() && row->nameText && row->nameText.get()->text == "Magnet")
                magnet = row;
        return magnet != nullptr;
    }, 120));
    // In the fryer this button opens the magnet's panel and charges nothing: the purse check below
    // allows for the 300 of the upgrade alone.
    TapBuy(*magnet);
    game::FryerPropertyUpgradeItem* duration = nullptr;
    ASSERT_TRUE(backend.StepUntil(*scene, [&] {
        for (const auto& object : scene->objects())
            if (auto* row = object->GetComponent<game::FryerPropertyUpgradeItem>();
                row && object->activeInHierarchy() && row->propertyNameText.get()->text == "Duration")
                duration = row;
        return duration != nullptr;
    }, 120));
    Tap(duration->buyButton.get()->gameObject());
    EXPECT_EQ(profile.coins, 1000 - 300);
    // Indexing a missing key yields 0, so an upgrade that was not recorded fails the comparison
    // instead of throwing.
    EXPECT_EQ(profile.propertyDatabase["Magnet:0"], 1);
    EXPECT_EQ(FromFile()->propertyDatabase["Magnet:0"], 1) << "saved at once";
    GameObject* close = nullptr;
    // Inactive nodes of the same name are ignored; if several are active, the last in the scene's
    // order is taken.
    for (const auto& object : scene->objects())
        if (object->name == "Close" && object->activeInHierarchy()) close = object.get();
    ASSERT_NE(close, nullptr);
    Tap(*close);

    // The next run, with the magnet equipped and used as the run starts.
    menu->ChangeConsumable(1);
    ASSERT_EQ(menu->powerupToUse(), game::ConsumableType::COIN_MAG);
    ASSERT_TRUE(menu->StartGame());
    game::TrackManager* track = game::TrackManager::instance();
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return track && track->isMoving(); }, 900));
    game::CharacterInputController* controller = track->characterController.get();
    ASSERT_NE(controller, nullptr);
    // Keeps a collision from ending the run before the magnet's 12 seconds are over.
    controller->CheatInvincible(true);
    controller->UseInventory();
    backend.Step(*scene);
    ASSERT_EQ(controller->consumables().size(), 1u);
    // The handle is tested before each use, because the consumable may be gone once its effect has
    // ended.
    const platform::Ref<game::Consumable> used = controller->consumables()[0];
    EXPECT_FLOAT_EQ(used->GetDuration(), 12.0f) << "10 s and 2 s for the level bought";
    // Game time, frame by frame: still pulling just before 12 s, gone just after.
    const auto stepSeconds = [&](float seconds) {
        // The target is relative to the time already active, and the loop also stops when the
        // effect ends. The first call aims at about 11.5 s, before the 12 s limit; the second aims
        // about 1 s further, past it, so a magnet that outlasts its duration is still active there
        // and fails the last check.
        for (const float end = used->timeActive() + seconds; used && used->active() && used->timeActive() < end;)
            backend.Step(*scene);
    };
    stepSeconds(11.5f);
    ASSERT_TRUE(used && used->active()) << "ended early, after " << (used ? used->timeActive() : -1.0f) << " s";
    stepSeconds(1.0f);
    EXPECT_TRUE(!used || !used->active());
}
