/*
 * Drives the startup scene without a window, one step at a time, and checks what the player sees
 * while props load, the licence popup is answered and the start button is pressed. Open loads the
 * scene and fills in the loader pointer, so it has to come before the helpers; after that the
 * tests alternate between stepping the backend and reading the loader, the popup or the log.
 * PlayerData, SceneManager, Analytics and ContentPacks are reached through static calls, so their
 * state is not held by the fixture.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/ShowcaseScene.h"
#include "flow/LicenceDisplayer.h"
#include "flow/SimpleAdressablesSpawn.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/assets/ContentPacks.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "support/EngineTest.h"

namespace {

using game::PlayerData;
using game::SimpleAdressablesSpawn;
using platform::GameObject;
using platform::LogCapture;
using platform::SceneManager;

class StartupScreen : public cwtest::GameSceneTest {
protected:
    // ASSERT macros need a function that returns void, so the loader is handed over through a
    // member instead of a return value.
    void Open() {
        std::string error;
        ASSERT_TRUE(crumblewick::LoadSceneByName(*scene, "startup", error)) << error;
        loader = scene->Find("Loader")->GetComponent<SimpleAdressablesSpawn>();
        ASSERT_NE(loader, nullptr);
    }
    platform::Button* start() const { return loader->startButton.get(); }
    // Searched for again on each call, so it follows a replaced scene. It is also called once the
    // popup is hidden, so it relies on Find returning inactive children. Null means Canvas has no
    // such child.
    GameObject* licence() const {
        platform::Transform* t = scene->Find("Canvas")->transform().Find("Licence");
        return t ? &t->gameObject() : nullptr;
    }
    // The path is relative to Canvas and must lead to an object with a Button. Click is called
    // directly, so no pointer position is involved.
    void Press(const char* path) {
        platform::Transform* t = scene->Find("Canvas")->transform().Find(path);
        ASSERT_NE(t, nullptr) << path;
        t->gameObject().GetComponent<platform::Button>()->Click();
    }

    platform::HeadlessBackend backend;
    SimpleAdressablesSpawn* loader = nullptr;
};

TEST(StartupDownloadMessage, SizeInMegabytesOrUpToDate) {
    EXPECT_EQ(SimpleAdressablesSpawn::DownloadMessage(5 * 1048576), "Downloading\n5.00 Mb\n of data\n\nplease wait...");
    // A megabyte is 1048576 bytes here: 1572864 / 1048576 = 1.5, printed with two decimals.
    EXPECT_EQ(SimpleAdressablesSpawn::DownloadMessage(1572864), "Downloading\n1.50 Mb\n of data\n\nplease wait...");
    EXPECT_EQ(SimpleAdressablesSpawn::DownloadMessage(0), "game is\nup to date");
}

TEST_F(StartupScreen, PropsLoadInStepsThenStartBecomesUsable) {
    Open();
    LogCapture log;
    backend.Step(*scene);
    EXPECT_FALSE(start()->interactable);
    const auto& labels = loader->loadingTexts;
    // Any of the loading labels will do, so the check does not depend on which one is picked.
    EXPECT_NE(std::find(labels.begin(), labels.end(), loader->startButtonText->text), labels.end());

    std::vector<std::string> shown;
    for (int i = 0; i < 60 && !start()->interactable; ++i) {
        // A text is recorded only when it changes, so the number of steps a prop takes does not
        // matter. With three props the values are 0/3, 1/3 and 2/3, and 66.67 is cut to 66. The
        // loop ends once start is usable, so "100 %" is checked separately.
        if (shown.empty() || shown.back() != loader->percentageText->text)
            shown.push_back(loader->percentageText->text);
        backend.Step(*scene);
    }
    ASSERT_TRUE(start()->interactable);
    EXPECT_EQ(shown, (std::vector<std::string>{"0 %", "33 %", "66 %"}));
    EXPECT_EQ(loader->percentageText->text, "100 %");
    EXPECT_EQ(loader->startButtonText->text, "START");
    EXPECT_EQ(loader->instantiated, 3);
    EXPECT_EQ(loader->downloadingText->text, "game is\nup to date");
    EXPECT_FALSE(loader->downloadingTextGO->activeSelf());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "download size is 0"));
    EXPECT_EQ(log.CountContaining("istantiated start assets in "), 1u);
    backend.Step(*scene, 12);  // 0.2 s later the bar goes
    EXPECT_FALSE(loader->percentageCompleteSlider->gameObject().activeSelf());
}

TEST_F(StartupScreen, APropThatCannotLoadKeepsStartUnusable) {
    Open();
    // Changed after the scene is open but before the first step, so the loader meets the bad key
    // when it reaches the second prop.
    loader->ambientAndActors[1].key = "NoSuchProp";
    LogCapture log;
    backend.Step(*scene, 30);
    EXPECT_FALSE(start()->interactable);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Unable to load start item: NoSuchProp."));
    // Only the first prop counts: loading does not go on to the third after the second fails.
    EXPECT_EQ(loader->instantiated, 1);
}

TEST_F(StartupScreen, AgreementShownUntilAcceptedAndRefusalQuits) {
    Open();
    backend.Step(*scene, 2);
    ASSERT_NE(licence(), nullptr);
    EXPECT_TRUE(licence()->activeSelf());
    Press("Licence/Card/Refuse");
    EXPECT_TRUE(SceneManager::quitRequested());
    // Refusing only raises a flag here, so the test can go on. Clearing it lets the later check
    // show that accepting does not raise it.
    SceneManager::ResetQuitForTests();

    Press("Licence/Card/Accept");
    EXPECT_FALSE(licence()->activeSelf());
    EXPECT_FALSE(SceneManager::quitRequested());
    // Saved at once: a fresh read of the file has it, and the next start hides the popup.
    PlayerData::instance()->licenceAccepted = false;
    ASSERT_TRUE(PlayerData::instance()->Read());
    EXPECT_TRUE(PlayerData::instance()->licenceAccepted);
    // The loader pointer still refers to the old scene's component until Open sets it again.
    scene = std::make_unique<platform::Scene>();
    Open();
    backend.Step(*scene);
    EXPECT_FALSE(licence()->activeSelf());
}

TEST_F(StartupScreen, StartRecordsTheFirstPressOnceAndOpensTheGame) {
    Open();
    backend.Step(*scene, 30);
    ASSERT_TRUE(start()->IsInteractable());
    start()->Click();
    EXPECT_EQ(PlayerData::instance()->ftueLevel, 1);
    const auto countFirst = [] {
        const auto& events = platform::Analytics::events();
        return std::count_if(events.begin(), events.end(), [](const auto& e) { return e.name == "first_interaction"; });
    };
    EXPECT_EQ(countFirst(), 1);
    ASSERT_NE(platform::Analytics::Last("first_interaction"), nullptr);
    EXPECT_EQ(platform::Analytics::Last("first_interaction")->GetString("action_id"), "start_button_pressed");
    // Cleared in memory first, so the 1 read back can only come from the saved file.
    PlayerData::instance()->ftueLevel = 0;
    ASSERT_TRUE(PlayerData::instance()->Read());
    EXPECT_EQ(PlayerData::instance()->ftueLevel, 1);
    start()->Click();  // a second press (before the load lands) only loads the game
    EXPECT_EQ(countFirst(), 1);
    backend.Step(*scene, 3);
    EXPECT_EQ(SceneManager::For(*scene).activeScene(), "main");
}

TEST_F(StartupScreen, SilentContentServerTimesOutAndStartStaysUsable) {
    // A server that takes the connection and never answers.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Nothing calls accept, yet the system completes connections waiting in the backlog, so the
    // client connects and then gets no reply.
    ASSERT_EQ(listen(silent, 4), 0);
    socklen_t len = sizeof addr;
    // The port was left at zero, so bind chose a free one; this call writes it into addr, in
    // network byte order.
    getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
    platform::ContentPacks::SetTimeoutSeconds(0.5);
    platform::ContentPacks::Configure("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/manifest.json");

    LogCapture log;
    Open();
    backend.Step(*scene, 3);
    EXPECT_FALSE(start()->interactable);  // the props wait to hear whether a pack replaces them
    // The timeout runs in real time, while steps alone could finish much sooner. 1500 passes with
    // a 2 ms sleep last at least 3 s, well beyond the 0.5 s timeout.
    for (int i = 0; i < 1500 && !start()->interactable; ++i) {
        backend.Step(*scene);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(start()->interactable);
    // Exactly one message: the failure is reported once, not on every step.
    EXPECT_EQ(log.CountContaining("Unable to read the content manifest"), 1u);
    // These settings outlive the test, so they are put back for whichever test runs next in the
    // same process.
    platform::ContentPacks::Reset();
    platform::ContentPacks::SetTimeoutSeconds(30);
    close(silent);
}

}  // namespace
