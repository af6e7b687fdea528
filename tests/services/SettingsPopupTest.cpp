// The settings popup (volumes in decibels, kept in the profile), the erase confirmation, and the
// comfort settings file beside the save.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/ShowcaseScene.h"
#include "flow/GameTypes.h"
#include "flow/LoadoutState.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/audio/AudioMixer.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/ProfileTestSupport.h"
#include "services/ComfortSettings.h"
#include "services/DataDeleteConfirmation.h"
#include "services/MusicPlayer.h"
#include "services/SettingPopup.h"
#include "services/SettingsPreview.h"

using game::ComfortSettings;
using game::ComfortValues;
using game::PlayerData;
using game::SettingPopup;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// The three starting levels differ so that each slider opens at its own position and swapped
// wiring shows up. The popup maps -80..0 dB linearly onto 0..1, so 0, -20 and -40 dB become 1,
// 0.75 and 0.5.
constexpr const char* k_Mixer = R"({"groups":[{"name":"Master"},{"name":"Music","parent":"Master"},
    {"name":"SFX","parent":"Master"}],"exposed":[{"name":"MasterVolume","group":"Master","value":0},
    {"name":"MusicVolume","group":"Music","value":-20},{"name":"MasterSFXVolume","group":"SFX","value":-40}],
    "defaultGroup":"SFX"})";

// Builds the popup by hand from bare components, so these tests need no content scene. Calls to
// the popup's handlers can then be checked against the mixer, the profile and the comfort file
// separately.
class SettingsFixture : public cwtest::ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // Drops only the values held in memory, not the file. The comfort tests use the same call
        // to force a reread from disk.
        ComfortSettings::ResetForTests();
        platform::ContentError error;
        mixer = platform::AudioMixer::FromJson(k_Mixer, error);
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null mixer
        // or a missing profile.
        ASSERT_TRUE(mixer) << error.message;
        ASSERT_TRUE(PlayerData::Create());

        platform::GameObject* root = scene.CreateObject("Settings");
        popup = root->AddComponent<SettingPopup>();
        popup->mixer = mixer;
        popup->masterSlider = scene.CreateObject("Master")->AddComponent<platform::Slider>();
        popup->musicSlider = scene.CreateObject("Music")->AddComponent<platform::Slider>();
        popup->masterSFXSlider = scene.CreateObject("SFX")->AddComponent<platform::Slider>();
        popup->reduceMotionText = scene.CreateObject("Reduce")->AddComponent<platform::Text>();
        popup->highContrastText = scene.CreateObject("Contrast")->AddComponent<platform::Text>();
        confirmation = scene.CreateObject("Confirm")->AddComponent<game::DataDeleteConfirmation>();
        // Starts inactive, as the popup's own object does below, so each test begins with nothing
        // on screen.
        confirmation->gameObject().SetActive(false);
        popup->confirmationPopup = confirmation;
        menu = scene.CreateObject("Menu")->AddComponent<game::LoadoutState>();
        // DeleteData passes this menu on as the confirmation's owner, which the erase test checks.
        popup->loadoutState = menu;
        root->SetActive(false);
    }
    void TearDown() override {
        ComfortSettings::ResetForTests();
        ProfileFixture::TearDown();
    }
    // A missing name is reported by the EXPECT, not by the returned number: 0 dB is also a legal
    // level. ASSERT cannot be used here because the function returns a value.
    float Db(const char* name) const {
        float v = 0;
        EXPECT_TRUE(mixer->GetFloat(name, v));
        return v;
    }

    std::shared_ptr<platform::AudioMixer> mixer;
    // Owns the objects behind the raw pointers below. As a fixture member it outlives TearDown, so
    // the comfort and profile resets run while these components still exist.
    platform::Scene scene;
    platform::HeadlessBackend backend;
    SettingPopup* popup = nullptr;
    game::DataDeleteConfirmation* confirmation = nullptr;
    game::LoadoutState* menu = nullptr;
};

using SettingsVolumes = SettingsFixture;
using SettingsErase = SettingsFixture;
using SettingsComfort = SettingsFixture;

}  // namespace

TEST_F(SettingsVolumes, OpenShowsTheMixerOnTheSliders) {
    // Open copies the mixer's current levels to the sliders. For music, -20 dB lies 60 of the 80
    // dB above the floor, hence 0.75.
    popup->Open();
    EXPECT_TRUE(popup->isOpen());
    EXPECT_FLOAT_EQ(popup->masterSlider.get()->value(), 1.0f);
    EXPECT_FLOAT_EQ(popup->musicSlider.get()->value(), 0.75f);
    EXPECT_FLOAT_EQ(popup->masterSFXSlider.get()->value(), 0.5f);
    // The popup remembers the level in decibels, not the slider's position.
    EXPECT_FLOAT_EQ(popup->m_MusicVolume, -20);
}

TEST_F(SettingsVolumes, SliderPositionsBecomeDecibelsInTheMixerAndTheProfile) {
    struct Row {
        float slider, dB;
    };
    // 0 is silence, not minus infinity; out-of-range and NaN inputs stay inside the slider's range.
    const Row rows[] = {{0, -80}, {0.5f, -40}, {1, 0}, {0.25f, -60}, {-1, -80}, {2, 0},
                        {std::numeric_limits<float>::quiet_NaN(), -80}};
    // The handlers are called directly with the popup still closed, so they must not depend on
    // Open. The level is -80 + 80 * position after clamping: 0.25 gives -60, while 2 is held at 1
    // and gives 0.
    for (const Row& r : rows) {
        popup->MasterVolumeChangeValue(r.slider);
        popup->MusicVolumeChangeValue(r.slider);
        popup->MasterSFXVolumeChangeValue(r.slider);
        EXPECT_FLOAT_EQ(Db("MasterVolume"), r.dB) << r.slider;
        EXPECT_FLOAT_EQ(Db("MusicVolume"), r.dB) << r.slider;
        EXPECT_FLOAT_EQ(Db("MasterSFXVolume"), r.dB) << r.slider;
        EXPECT_FLOAT_EQ(PlayerData::instance()->masterVolume, r.dB) << r.slider;
        EXPECT_FLOAT_EQ(PlayerData::instance()->musicVolume, r.dB) << r.slider;
        EXPECT_FLOAT_EQ(PlayerData::instance()->masterSFXVolume, r.dB) << r.slider;
    }
    // Plain conversion would turn -80 dB into a gain of 0.0001. The exact comparisons require the
    // floor to be true silence, for the group itself and for SFX beneath it.
    popup->MasterVolumeChangeValue(0);
    EXPECT_EQ(mixer->FindGroup("Master")->gain(), 0.0f);
    EXPECT_EQ(mixer->FindGroup("SFX")->EffectiveGain(), 0.0f);
}

TEST_F(SettingsVolumes, MovesAreSavedOnCloseAndShownWhereTheyWereLeft) {
    popup->Open();
    popup->MusicVolumeChangeValue(0.5f);
    popup->MasterSFXVolumeChangeValue(0);
    // A second profile object on the same save file sees only what has reached the disk, while the
    // live instance already holds the new levels.
    PlayerData reread;
    reread.saveFile = PlayerData::instance()->saveFile;
    reread.Read();
    EXPECT_NE(reread.musicVolume, -40.0f) << "nothing is saved while the sliders move";

    // Close is what writes the profile: 0.5 arrives in the file as -40 dB and 0 as -80 dB.
    popup->Close();
    EXPECT_FALSE(popup->isOpen());
    reread.Read();
    EXPECT_FLOAT_EQ(reread.musicVolume, -40);
    EXPECT_FLOAT_EQ(reread.masterSFXVolume, -80);

    // Moves the slider without telling the popup, so the mixer stays at -40 dB. Open must
    // therefore bring the slider back from 1 to 0.5 instead of leaving it alone.
    popup->musicSlider.get()->SetValueWithoutNotify(1);
    popup->Open();
    EXPECT_FLOAT_EQ(popup->musicSlider.get()->value(), 0.5f);
    EXPECT_FLOAT_EQ(popup->masterSFXSlider.get()->value(), 0.0f);
}

TEST_F(SettingsErase, ConfirmingStartsAFreshProfileDenyingKeepsEverything) {
    // This reference is still read after Confirm, so the test relies on the erase refilling the
    // same object and not replacing it.
    PlayerData& p = *PlayerData::instance();
    p.coins = 500;
    p.premiumCandy = 7;
    p.AddCharacter("Cruller");
    p.Add(game::ConsumableType::COIN_MAG);
    p.musicVolume = -12;
    p.InsertScore(900, "Ana");
    p.Save();

    // DeleteData only opens the question. Nothing is erased until Confirm, so the coins survive
    // Deny.
    popup->DeleteData();
    ASSERT_TRUE(confirmation->isOpen());
    EXPECT_EQ(confirmation->owner(), menu);
    confirmation->Deny();
    EXPECT_FALSE(confirmation->isOpen());
    EXPECT_EQ(p.coins, 500);

    popup->DeleteData();
    confirmation->Confirm();
    EXPECT_FALSE(confirmation->isOpen());
    EXPECT_EQ(p.coins, 0);
    EXPECT_EQ(p.premiumCandy, 0);
    EXPECT_EQ(p.characters, std::vector<std::string>{"Donut"});
    EXPECT_TRUE(p.consumables.empty());
    EXPECT_GE(p.missions.size(), 2u);
    // What the player keeps across an erase: settings and the score table.
    EXPECT_FLOAT_EQ(p.musicVolume, -12);
    EXPECT_EQ(p.highscores.size(), 1u);

    // The test never saves after Confirm, so finding the fresh profile on disk shows that
    // confirming wrote it.
    PlayerData reread;
    reread.saveFile = p.saveFile;
    ASSERT_TRUE(reread.Read());
    EXPECT_EQ(reread.coins, 0);
    EXPECT_EQ(reread.characters, std::vector<std::string>{"Donut"});
}

TEST_F(SettingsComfort, ChoicesApplyAtOnceAndRoundTripThroughTheirOwnFile) {
    EXPECT_FALSE(ComfortSettings::reduceMotion());
    EXPECT_FALSE(ComfortSettings::highContrast());
    popup->Open();
    EXPECT_EQ(popup->reduceMotionText.get()->text, "Off");

    // Comparing the whole serialised profile catches a comfort switch leaking into any saved
    // field.
    const std::vector<std::uint8_t> saveBefore = PlayerData::instance()->ToSaveBytes();
    popup->ToggleReduceMotion();
    EXPECT_TRUE(ComfortSettings::reduceMotion());
    EXPECT_EQ(popup->reduceMotionText.get()->text, "On");
    popup->ToggleHighContrast();
    EXPECT_TRUE(ComfortSettings::highContrast());
    EXPECT_EQ(PlayerData::instance()->ToSaveBytes(), saveBefore) << "the save file is not involved";
    EXPECT_EQ(ComfortSettings::FilePath().parent_path(), std::filesystem::path(PlayerData::instance()->saveFile).parent_path());

    // Forgetting the values in memory makes the next reads come from the file. Each toggle must
    // have written it at once, since the popup has not been closed.
    ComfortSettings::ResetForTests();
    EXPECT_TRUE(ComfortSettings::reduceMotion());
    EXPECT_TRUE(ComfortSettings::highContrast());
    // Turns reduceMotion back off while highContrast stays on, so writing one switch must preserve
    // the other.
    popup->ToggleReduceMotion();
    ComfortSettings::ResetForTests();
    EXPECT_EQ(ComfortSettings::values(), (ComfortValues{false, true}));
}

TEST_F(SettingsComfort, ABadFileGivesDefaultsForWhatItDoesNotSayClearly) {
    struct Row {
        const char* text;
        ComfortValues expected;
        bool warns;
    };
    // Each expected pair is reduceMotion, then highContrast. Spaces, CRLF endings, comments and
    // unknown keys pass without a warning, and 1 counts as true. An unreadable value costs only
    // its own key: "maybe" leaves reduceMotion off, yet highContrast is still taken from the next
    // line.
    const Row rows[] = {
        {"reduceMotion=true\nhighContrast=false\n", {true, false}, false},
        {"# note\r\n  highContrast = 1 \r\nfutureThing=7\n", {false, true}, false},
        {"reduceMotion=maybe\nhighContrast=true\n", {false, true}, true},
        {"garbage without equals\n", {false, false}, true},
        {"", {false, false}, false},
        {"\x01\x02\xff\xfe", {false, false}, true},
    };
    for (const Row& r : rows) {
        {
            // The inner block closes the stream, so the text is on disk before the reload. Binary
            // mode keeps the CRLF and the odd bytes as written.
            std::ofstream out(ComfortSettings::FilePath(), std::ios::binary | std::ios::trunc);
            out << r.text;
        }
        // Capture has to begin before the reset and reload, or the warning would be missed. A new
        // capture for each row keeps earlier warnings out of the count.
        LogCapture log;
        ComfortSettings::ResetForTests();
        EXPECT_EQ(ComfortSettings::values(), r.expected) << r.text;
        EXPECT_EQ(log.CountContaining("comfort settings") > 0, r.warns) << r.text;
    }

    // Too big to be ours: defaults, a warning, and the next change writes a good file over it.
    {
        std::ofstream out(ComfortSettings::FilePath(), std::ios::binary | std::ios::trunc);
        out << std::string(ComfortSettings::k_MaxFileBytes + 1, 'x');
    }
    ComfortSettings::ResetForTests();
    EXPECT_EQ(ComfortSettings::values(), ComfortValues{});
    EXPECT_TRUE(ComfortSettings::SetHighContrast(true));
    ComfortSettings::ResetForTests();
    EXPECT_EQ(ComfortSettings::values(), (ComfortValues{false, true}));
}

// The popup as the game's content builds it: the sliders and switches reach the mixer and the
// comfort file through their bindings, and the music player shares the mixer.
TEST_F(SettingsComfort, ThePreviewSceneWiresTheSlidersSwitchesAndConfirmation) {
    game::RegisterGameTypes();
    game::MusicPlayer::ResetInstanceForTests();
    platform::Scene preview;
    std::string error;
    ASSERT_TRUE(crumblewick::LoadSceneByName(preview, "preview_settings", error)) << error;
    // Nothing in this test calls Open, so the preview scene must have opened the popup by itself
    // by the end of these two frames.
    backend.Step(preview, 2);
    game::MusicPlayer* music = game::MusicPlayer::instance();
    ASSERT_NE(music, nullptr);
    platform::GameObject* opener = preview.Find("Preview");
    ASSERT_NE(opener, nullptr);
    SettingPopup* settings = opener->GetComponent<game::SettingsPreview>()->popup.get();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isOpen());
    EXPECT_EQ(settings->mixer, music->mixer) << "one mixer for the music and the settings";

    // SetValue notifies listeners, unlike SetValueWithoutNotify, so the new level can reach the
    // mixer and the profile only through the scene's binding.
    settings->musicSlider.get()->SetValue(0.5f);
    float dB = 0;
    ASSERT_TRUE(music->mixer->GetFloat("MusicVolume", dB));
    EXPECT_FLOAT_EQ(dB, -40);
    EXPECT_FLOAT_EQ(PlayerData::instance()->musicVolume, -40);

    platform::Text* caption = settings->highContrastText.get();
    ASSERT_NE(caption, nullptr);
    // The caption is a child of its switch, so the button is found on the parent object. Clicking
    // it exercises the binding instead of calling the popup's toggle directly.
    platform::Button* toggle = caption->transform().parent()->gameObject().GetComponent<platform::Button>();
    ASSERT_NE(toggle, nullptr);
    toggle->Click();
    EXPECT_TRUE(ComfortSettings::highContrast());
    EXPECT_EQ(caption->text, "On");

    game::DataDeleteConfirmation* confirm = settings->confirmationPopup.get();
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isOpen());
    // Checks that the scene connected the confirmation to the popup. Answering with Deny closes it
    // without erasing the profile.
    settings->DeleteData();
    EXPECT_TRUE(confirm->isOpen());
    confirm->Deny();
    EXPECT_FALSE(confirm->isOpen());
    // Lets go of the music player while the local preview scene still exists, as that scene is
    // destroyed when the test body ends.
    game::MusicPlayer::ResetInstanceForTests();
}
