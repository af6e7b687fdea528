// The share button (a picture of the screen and the best score's boast to the share sheet, counted
// for the screenshot missions) and the web-link button.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ShowcaseScene.h"
#include "flow/GameTypes.h"
#include "meta/OpenURL.h"
#include "meta/ShareButton.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Texture2D.h"
#include "platform/services/Application.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/Button.h"
#include "profile/PlayerData.h"
#include "support/EngineTest.h"
#include "track/TrackManager.h"

#if defined(CW_WINDOWED) && CW_WINDOWED
#include "platform/Input.h"
#include "platform/backend/sdl/FrameRenderer.h"
#include "platform/gl/UiGlContext.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#endif

using game::PlayerData;
using game::ShareButton;
using platform::Color32;
using platform::LogCapture;
using platform::LogLevel;
using platform::ScreenCapture;
using platform::ShareSheet;
using platform::Texture2D;

namespace {

const std::string k_Boast1234 = "I scored 1234!!! Can you beat my score? Crumblewick awaits...";

// Remembers the screenshot count each mission update saw.
class ScreenshotProbe final : public game::MissionBase {
public:
    // One entry is added per mission update, so the length tells how often missions were updated
    // and the values tell what the counter held each time. A first entry of 1, not 0, proves the
    // counter is raised before the missions run.
    std::vector<int> seen;
    void Created() override {}
    MissionType GetMissionType() const override { return MissionType::SINGLE_RUN; }
    std::string GetMissionDesc() const override { return "probe"; }
    void RunStart(game::TrackManager&) override {}
    void Update(game::TrackManager& manager) override { seen.push_back(manager.screenShotsTaken); }
};

// Stands in for the window: each capture hands out the next picture, so a test can tell which
// capture ended up in the file.
class FakeScreen {
public:
    explicit FakeScreen(std::vector<Texture2D> pictures) : m_Pictures(std::move(pictures)) {
        // The hook returns false once the pictures run out, which reports a failed capture. Only
        // successful captures advance the index, so captures() counts pictures handed out, not
        // requests.
        ScreenCapture::SetCaptureHook([this](Texture2D& out) {
            if (m_Next >= m_Pictures.size()) return false;
            out = m_Pictures[m_Next++];
            return true;
        });
    }
    // The hook is global and holds a pointer to this object, so it must be removed before the
    // object is gone.
    ~FakeScreen() { ScreenCapture::SetCaptureHook({}); }
    // A copy would leave the hook pointing at the original, and destroying either one would remove
    // the hook for both.
    FakeScreen(const FakeScreen&) = delete;
    FakeScreen& operator=(const FakeScreen&) = delete;

    std::size_t captures() const { return m_Next; }

private:
    std::vector<Texture2D> m_Pictures;
    std::size_t m_Next = 0;
};

class Share : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game::RegisterGameTypes();
        ASSERT_TRUE(PlayerData::Create());
        probe = std::make_shared<ScreenshotProbe>();
        // The mission list is replaced, not extended, so the probe is the only mission and nothing
        // else reacts to the screenshot count.
        PlayerData::instance()->missions = {probe};
        track = scene.CreateObject("Track")->AddComponent<game::TrackManager>();
        // The button isn't given the track manager. The tests that use it therefore also cover the
        // lookup the button does for itself.
        button = scene.CreateObject("State")->AddComponent<ShareButton>();
    }
    void TearDown() override {
        // This clears any hook still set when the test body ends, including after a fatal
        // assertion cut it short, so it can't leak into the next test.
        ScreenCapture::SetCaptureHook({});
        GameTest::TearDown();
    }

    // Scores are stored in the order given, without sorting, so callers pass the best one first,
    // as in 1234, 900, 12.
    static void SetHighscores(std::vector<int> scores) {
        PlayerData::instance()->highscores.clear();
        for (const int s : scores) PlayerData::instance()->highscores.push_back({"Maple", s});
    }
    static std::filesystem::path SharedFile() { return platform::Files::CacheDir() / ShareButton::k_FileName; }
    // PNG is lossless, so tests can compare pixels exactly. If reading or decoding fails, the
    // checks record it and the caller goes on with whatever the image holds.
    static Texture2D ReadSharedFile() {
        std::vector<std::uint8_t> bytes;
        Texture2D image;
        std::string error;
        EXPECT_TRUE(platform::Files::ReadAll(SharedFile(), bytes, &error)) << error;
        EXPECT_TRUE(Texture2D::DecodeFromPNG(bytes, image, error)) << error;
        return image;
    }

    platform::Scene scene;
    platform::HeadlessBackend backend;
    std::shared_ptr<ScreenshotProbe> probe;
    // The scene owns both components; these are plain pointers into it and are valid only while
    // their objects exist.
    game::TrackManager* track = nullptr;
    ShareButton* button = nullptr;
};

}  // namespace

TEST_F(Share, TheBestScoreIsBoastedWithThePictureOnceTheFrameIsDrawn) {
    backend.Step(scene);
    SetHighscores({1234, 900, 12});
    // Width and height differ so that swapped axes would show up in the size checks.
    FakeScreen screen({Texture2D(4, 3, Color32{255, 92, 147, 255})});
    LogCapture log;

    // The click itself settles the score and the message. Capturing, writing the file and sharing
    // happen during the next step, which is why the checks come in two groups.
    button->ClickAndShareButton();
    EXPECT_EQ(button->score(), 1234);
    EXPECT_EQ(button->shareMessage, k_Boast1234);
    EXPECT_EQ(ShareButton::MessageFor(1234), k_Boast1234);
    EXPECT_EQ(screen.captures(), 0u) << "the picture waits for the end of the frame";
    EXPECT_FALSE(ShareSheet::last().has_value());

    backend.Step(scene);
    ASSERT_EQ(screen.captures(), 1u);
    ASSERT_TRUE(ShareSheet::last().has_value());
    const platform::ShareRecord& shared = *ShareSheet::last();
    EXPECT_EQ(shared.path, SharedFile().string());
    EXPECT_EQ(shared.subject, "Crumblewick");
    EXPECT_EQ(shared.text, k_Boast1234);
    EXPECT_TRUE(shared.fileExists);
    EXPECT_EQ(log.Count(LogLevel::Info, "Share result: Shared, selected app: shares.jsonl"), 1u);

    const Texture2D picture = ReadSharedFile();
    EXPECT_EQ(picture.width(), 4);
    EXPECT_EQ(picture.height(), 3);
    EXPECT_EQ(picture.GetPixel(2, 1), (Color32{255, 92, 147, 255}));
    EXPECT_EQ(track->screenShotsTaken, 1) << "the run controller is found without being set";
    EXPECT_EQ(probe->seen, std::vector<int>{1});
}

TEST_F(Share, SharingTwiceReplacesThePictureAndCountsTwoScreenshots) {
    // This second button is handed the track manager directly, while the fixture's button finds
    // it. Both must raise the same counter, giving 1 and then 2.
    ShareButton* other = scene.CreateObject("Other")->AddComponent<ShareButton>();
    other->trackManager = track;
    backend.Step(scene);
    SetHighscores({50});
    // The pictures differ in size and colour, so a file left over from the first share can't pass
    // for the second: 3 wide and blue against 2 wide and red.
    FakeScreen screen({Texture2D(2, 2, Color32{255, 0, 0, 255}), Texture2D(3, 1, Color32{0, 0, 255, 255})});

    button->ClickAndShareButton();
    // Each click gets its own step, so the first picture is captured and written before the second
    // share begins.
    backend.Step(scene);
    other->ClickAndShareButton();
    backend.Step(scene);

    ASSERT_EQ(screen.captures(), 2u);
    const Texture2D picture = ReadSharedFile();
    EXPECT_EQ(picture.width(), 3);
    EXPECT_EQ(picture.GetPixel(0, 0), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(track->screenShotsTaken, 2);
    EXPECT_EQ(probe->seen, (std::vector<int>{1, 2}));
    std::vector<std::filesystem::path> left;
    // Matching on the prefix catches a numbered copy or a temporary file as well as the real one.
    // Comparing the whole list then requires exactly one match, at the expected path.
    for (const auto& entry : std::filesystem::directory_iterator(platform::Files::CacheDir()))
        if (entry.path().filename().string().starts_with("shared img")) left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<std::filesystem::path>{SharedFile()}) << "no second copy, no temporary left";
}

TEST_F(Share, NothingIsSharedWithoutAScoreOrWithoutAPictureOfTheScreen) {
    backend.Step(scene);
    {
        SCOPED_TRACE("no high score yet");
        SetHighscores({});
        // A picture is available here, so zero captures can only come from the missing score, not
        // from a failed capture.
        FakeScreen screen({Texture2D(2, 2, Color32{255, 0, 0, 255})});
        button->ClickAndShareButton();
        backend.Step(scene, 2);
        EXPECT_EQ(screen.captures(), 0u);
        EXPECT_TRUE(button->shareMessage.empty());
    }
    {
        SCOPED_TRACE("headless: no window shows the screen");
        // The previous block's FakeScreen is gone and took its hook with it. There is now a score
        // but no source for a picture, the reverse of the first case.
        SetHighscores({1234});
        LogCapture log;
        button->ClickAndShareButton();
        backend.Step(scene, 2);
        EXPECT_EQ(log.CountContaining("can't be captured"), 1u);
        EXPECT_EQ(log.lines().size(), 1u) << "one warning, nothing else";
    }
    // These checks cover both cases together: neither may leave a share record, a file, a raised
    // counter or a mission update.
    EXPECT_FALSE(ShareSheet::last().has_value());
    EXPECT_FALSE(std::filesystem::exists(SharedFile()));
    EXPECT_EQ(track->screenShotsTaken, 0);
    EXPECT_TRUE(probe->seen.empty());
}

TEST_F(Share, TheGameOverScreensShareButtonSharesThroughTheStateObject) {
    std::string error;
    ASSERT_TRUE(crumblewick::LoadSceneByName(scene, "gameover", error)) << error;
    backend.Step(scene, 3);
    platform::GameObject* state = scene.Find("State");
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->GetComponent<ShareButton>(), nullptr);
    platform::GameObject* canvas = scene.Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    platform::Transform* shareNode = canvas->transform().Find("Panel/Share");
    ASSERT_NE(shareNode, nullptr);
    auto* share = shareNode->gameObject().GetComponent<platform::Button>();
    ASSERT_NE(share, nullptr);
    // Click() below is called directly, without a pointer hitting the button, so whether a player
    // could see the button has to be checked separately.
    ASSERT_TRUE(shareNode->gameObject().activeInHierarchy());

    SetHighscores({1234});
    FakeScreen screen({Texture2D(2, 2, Color32{255, 255, 255, 255})});
    // The test goes through the scene's own button instead of calling ClickAndShareButton, so it
    // fails if the button isn't wired to the share component.
    share->Click();
    backend.Step(scene);
    ASSERT_TRUE(ShareSheet::last().has_value());
    EXPECT_EQ(ShareSheet::last()->text, k_Boast1234);
}

TEST_F(Share, TheLinkButtonOpensItsAddressThroughTheSystem) {
    auto* link = scene.CreateObject("Link")->AddComponent<game::OpenURL>();
    link->websiteAddress = "https://crumblewick.example/news";
    link->OpenURLOnClick();
    ASSERT_EQ(platform::Application::openedUrls().size(), 1u);
    EXPECT_EQ(platform::Application::openedUrls()[0].url, "https://crumblewick.example/news");

    LogCapture log;
    // With an empty address the click must add nothing to the list, which stays at the one entry
    // from before, and must log a warning instead.
    link->websiteAddress.clear();
    link->OpenURLOnClick();
    EXPECT_EQ(platform::Application::openedUrls().size(), 1u);
    EXPECT_EQ(log.CountContaining("no web address"), 1u);
}

#if defined(CW_WINDOWED) && CW_WINDOWED
// The window's renderers: the shared picture is the screen as drawn, the UI over the world.
TEST_F(Share, InAWindowThePictureShowsTheUiOverTheWorld) {
    std::string why;
    // Without a usable GL context the test is skipped, with the reason in the report, and doesn't
    // count as a failure.
    if (!uitest::UiGlContext(why)) GTEST_SKIP() << why;
    const platform::FrameRendererList renderers = platform::CreateDefaultRenderers();
    for (const auto& r : renderers) ASSERT_TRUE(r->Init(why)) << r->name() << ": " << why;
    // The screen size is global state, so it is set back to 1080 by 1920 below. 90 by 160 keeps
    // the same 9:16 shape with far fewer pixels to draw and read.
    platform::Input::SetScreenSize(90, 160);

    platform::GameObject* camObject = scene.CreateObject("Camera");
    camObject->tag = "MainCamera";
    auto* cam = camObject->AddComponent<platform::Camera>();
    cam->clearFlags = platform::CameraClearFlags::SolidColor;
    // Colours here are floats from 0 to 1, while the picture holds bytes, so this blue reads back
    // as 0, 0, 255, 255.
    cam->backgroundColor = {0, 0, 1, 1};
    platform::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    platform::GameObject* card = scene.CreateObject("Card", &canvas->transform());
    // The card is centred and 400 units on a side, more than the 90 pixels of screen width. The
    // corner check at (2, 2) therefore relies on the canvas scaling its units down, so that the
    // card covers the middle but not the edge.
    card->AddComponent<platform::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {400, 400});
    card->AddComponent<platform::Image>()->color = {1, 0, 0, 1};

    SetHighscores({1234});
    backend.Step(scene);
    button->ClickAndShareButton();
    backend.Step(scene);
    // Shutting down comes before the picture is examined, so a fatal size check can't leave the
    // renderers running or the screen size changed.
    for (const auto& r : renderers) r->Shutdown();
    platform::Input::SetScreenSize(1080, 1920);

    const Texture2D picture = ReadSharedFile();
    ASSERT_EQ(picture.width(), 90);
    ASSERT_EQ(picture.height(), 160);
    EXPECT_EQ(picture.GetPixel(45, 80), (Color32{255, 0, 0, 255})) << "the UI card in the middle";
    EXPECT_EQ(picture.GetPixel(2, 2), (Color32{0, 0, 255, 255})) << "the world's sky around it";
    EXPECT_EQ(track->screenShotsTaken, 1);
}
#endif  // CW_WINDOWED
