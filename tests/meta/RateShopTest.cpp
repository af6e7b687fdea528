// The rating popup's three answers and the shop and fryer stand-in scenes that close over the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ShowcaseScene.h"
#include "flow/GameManager.h"
#include "flow/GameTypes.h"
#include "flow/LoadoutState.h"
#include "meta/RateUs.h"
#include "meta/ShopUI.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/assets/SceneManager.h"
#include "platform/content/Reflection.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/Application.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "profile/ProfileTestSupport.h"

using game::PlayerData;
using platform::Application;
using platform::GameObject;
using platform::LogCapture;
using platform::LogLevel;
using platform::UISystem;

namespace {

// This is built once, before any test body runs, so every expected address in this file uses the
// identifier as it was at program start.
const std::string k_StorePage = std::string("market://details?id=").append(Application::identifier);

class RateShop : public cwtest::ProfileFixture {
protected:
    // The base fixture comes first because the profile is created on top of it. Types are
    // registered before any test loads a scene or invokes a handler by name. A failed assertion
    // here makes gtest skip the test body, so no test runs without a profile.
    void SetUp() override {
        ProfileFixture::SetUp();
        game::RegisterGameTypes();
        ASSERT_TRUE(PlayerData::Create());
    }

    // The rating popup as the menu shows it: the template's Popup, now active.
    game::RateUs* ShowRatePopup() {
        // The checks in this helper are non-fatal because gtest's fatal assertions can't be used
        // in a function that returns a value. A missing root or Popup child gives null instead, so
        // callers assert on the result before using it.
        std::string error;
        EXPECT_TRUE(crumblewick::LoadSceneByName(scene, "preview_rate", error)) << error;
        backend.Step(scene);
        GameObject* root = scene.Find("Rate");
        platform::Transform* popup = root ? root->transform().Find("Popup") : nullptr;
        if (!popup) return nullptr;
        EXPECT_TRUE(popup->gameObject().activeInHierarchy());
        return popup->gameObject().GetComponent<game::RateUs>();
    }

    platform::Scene scene;
    platform::HeadlessBackend backend;
};

}  // namespace

TEST_F(RateShop, TheRatingAnswersAreKeptAcrossAReloadAndOnlyRateOpensTheStore) {
    struct Case {
        const char* handler;
        bool rated;
        bool denied;
    };
    // The three answers share one scene and one profile, so each pass has to undo what the one
    // before it left behind.
    for (const Case c : {Case{"Rate", true, false}, Case{"Never", false, true}, Case{"Later", false, false}}) {
        SCOPED_TRACE(c.handler);
        // The end of the previous pass only marks its objects for destruction. They are removed
        // here, before the scene is loaded again, so the lookup by name can't return the old
        // popup.
        scene.FlushDestroyed();
        // Rate runs first and opens an address, while Never and Later expect an empty list, so the
        // recorded state is dropped between passes.
        Application::ClearMemory();
        Profile().hasRatedApp = Profile().hasDeniedRatingApp = false;
        ASSERT_TRUE(Profile().Save());
        // Both flags are false in the file at this point. These bytes are the baseline that the
        // Later answer must leave untouched.
        const std::vector<std::uint8_t> before = cwtest::ReadFile(SavePath());

        game::RateUs* rate = ShowRatePopup();
        ASSERT_NE(rate, nullptr);
        // The handler is looked up by its registered name, so renaming one without its
        // registration fails here at run time, not at compile time.
        ASSERT_TRUE(platform::TypeRegistry::Invoke(*rate, c.handler));
        EXPECT_FALSE(rate->gameObject().activeSelf()) << "every answer hides the popup";

        // Reading the file back replaces the flags in memory, so the two checks below pass only if
        // the handler saved its answer as well as setting it.
        ASSERT_TRUE(Profile().Read());
        EXPECT_EQ(Profile().hasRatedApp, c.rated);
        EXPECT_EQ(Profile().hasDeniedRatingApp, c.denied);
        if (!c.rated && !c.denied) {
            EXPECT_EQ(cwtest::ReadFile(SavePath()), before) << "later stores nothing";
        }

        const auto& urls = Application::openedUrls();
        if (c.rated) {
            ASSERT_EQ(urls.size(), 1u);
            EXPECT_EQ(urls[0].url, k_StorePage);
            EXPECT_EQ(urls[0].outcome, platform::UrlOutcome::Recorded) << "no store app here: logged, not run";
        } else {
            EXPECT_TRUE(urls.empty());
        }
        // Destruction is deferred until the flush at the top of the loop, so the object list can
        // be walked while its roots are being marked.
        for (const auto& object : scene.objects())
            if (!object->transform().parent()) scene.Destroy(object.get());
    }
}

TEST_F(RateShop, EnterRatesAndEscapeAsksAgainLater) {
    game::RateUs* rate = ShowRatePopup();
    ASSERT_NE(rate, nullptr);
    // Cancel has to act like Later: the popup closes and neither flag is set, which leaves the
    // profile ready for the second half of the test.
    backend.ScriptPanelKey(UISystem::PanelKey::Cancel);
    backend.Step(scene, 2);
    EXPECT_FALSE(rate->gameObject().activeSelf());
    EXPECT_FALSE(Profile().hasRatedApp || Profile().hasDeniedRatingApp);

    rate->gameObject().SetActive(true);
    backend.ScriptPanelKey(UISystem::PanelKey::Confirm);
    backend.Step(scene, 2);
    EXPECT_FALSE(rate->gameObject().activeSelf());
    EXPECT_TRUE(Profile().hasRatedApp);
    // The list isn't cleared after the Cancel half, so a count of one also shows that closing with
    // Cancel opened no address.
    ASSERT_EQ(Application::openedUrls().size(), 1u);
    EXPECT_EQ(Application::openedUrls()[0].url, k_StorePage);
}

TEST_F(RateShop, ClosingTheShopOrTheFryerUnloadsItsSceneAndLogs) {
    platform::SceneManager& scenes = platform::SceneManager::For(scene);
    // Both scenes are driven by the same ShopUI component. What tells them apart here is
    // isFryerAlternative, expected false for shop and true for fryer.
    for (const char* name : {"shop", "fryer"}) {
        SCOPED_TRACE(name);
        platform::AsyncOperation load = scenes.LoadSceneAsync(name, platform::LoadSceneMode::Additive);
        backend.Step(scene, 2);
        ASSERT_TRUE(load.succeeded()) << load.error();
        game::ShopUI* shop = nullptr;
        // On the second pass, objects of the closed shop could still be waiting for removal, so a
        // component on such an object is passed over.
        for (const auto& object : scene.objects())
            if (auto* found = object->GetComponent<game::ShopUI>(); found && !object->destroyPending()) shop = found;
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->isFryerAlternative, std::string(name) == "fryer");

        // Capturing starts after the load has finished, so the message checked below comes from
        // closing the scene.
        LogCapture log;
        // The close button answers Escape, as a player on a keyboard or a gamepad would leave.
        backend.ScriptPanelKey(UISystem::PanelKey::Cancel);
        // The component goes away with its scene, which would leave the raw pointer dangling. The
        // Ref reads as null once its target is gone, so it can still be checked after the unload.
        const platform::Ref<game::ShopUI> closed = shop;
        backend.Step(scene, 2);
        EXPECT_TRUE(log.Contains(LogLevel::Info, std::string("closed scene ").append(name)));
        EXPECT_FALSE(scenes.IsLoaded(name));
        EXPECT_EQ(closed.get(), nullptr) << "the scene's objects went with it";
    }
}

TEST_F(RateShop, ClosingTheShopOverTheMenuShowsTheNewBalances) {
    // Menu and manager stay inactive while they are wired up, so neither becomes active before the
    // coin text and the state list are in place.
    GameObject* menuObject = scene.CreateObject("Menu");
    menuObject->SetActive(false);
    auto* menu = menuObject->AddComponent<game::LoadoutState>();
    menu->coinText = scene.CreateObject("Coins")->AddComponent<platform::Text>();
    GameObject* managerObject = scene.CreateObject("GameManager");
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<game::GameManager>();
    manager->states = {menu};
    menuObject->SetActive(true);
    managerObject->SetActive(true);
    backend.Step(scene);
    ASSERT_EQ(manager->topState(), menu);

    platform::SceneManager::For(scene).LoadSceneAsync("shop", platform::LoadSceneMode::Additive);
    backend.Step(scene, 2);
    game::ShopUI* shop = scene.Find("ShopUI")->GetComponent<game::ShopUI>();
    // The balance is changed directly in the profile and the menu isn't told, so the text can
    // reach 4321 only if closing the shop refreshes the menu.
    Profile().coins = 4321;  // bought with, or paid by, the shop
    shop->CloseScene();
    // The unload is finished by the steps further down, so the shop component can still be read
    // right after CloseScene.
    EXPECT_EQ(shop->sceneName, "shop");
    EXPECT_EQ(menu->coinText.get()->text, "4321") << "the menu is refreshed at once, not when the unload is done";
    backend.Step(scene, 2);
    EXPECT_FALSE(platform::SceneManager::For(scene).IsLoaded("shop"));
}
