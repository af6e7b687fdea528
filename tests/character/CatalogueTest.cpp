/*
 * Checks how the character and theme databases fill themselves from the asset catalogue, and what
 * the shipped catalogue holds. Each load routine creates its dictionary as soon as it starts, adds
 * the assets as they arrive over later frames, and reports loaded only at the end. A test
 * therefore puts a catalogue or a content root in place first, starts the loads directly or by
 * creating a profile, and steps the scene until both databases are loaded before it reads final
 * contents. The dictionaries and loaded flags are reached through static functions, so they do not
 * belong to a scene and can be started before one exists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/CharacterAccessories.h"
#include "character/CharacterDatabase.h"
#include "character/SprinkleDonutManager.h"
#include "character/ThemeData.h"
#include "character/ThemeDatabase.h"
#include "character/UpgradableProperty.h"
#include "character/CharacterTestSupport.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/assets/Assets.h"
#include "platform/content/Content.h"

using namespace platform;
using game::Character;
using game::CharacterDatabase;
using game::ThemeData;
using game::ThemeDatabase;

namespace {

class CatalogueTest : public cwtest::CharacterFixture {};

TEST_F(CatalogueTest, LoadsThroughTheLabelsOnceHoweverOftenLoadingStarts) {
    AssetCatalogue& catalogue = UseFixtureCatalogue();
    // Before the first load there is no dictionary at all, and a lookup answers null instead of
    // failing.
    EXPECT_EQ(CharacterDatabase::dictionary(), nullptr);
    EXPECT_EQ(CharacterDatabase::GetCharacter("Alpha"), nullptr);
    EXPECT_EQ(ThemeDatabase::GetThemeData("Kitchen"), nullptr);

    // Start-up starts both routines; the shop starts them again while they are still loading.
    CreateProfile();
    // Creating the profile has already started both loads, so these are second starts that must
    // join the first. The dictionary addresses noted below are compared again after loading to
    // show that neither was replaced.
    RoutineRunner::StartPersistent(CharacterDatabase::LoadDatabase());
    RoutineRunner::StartPersistent(ThemeDatabase::LoadDatabase());
    const CharacterDatabase::Dictionary* characters = CharacterDatabase::dictionary();
    const ThemeDatabase::Dictionary* themes = ThemeDatabase::dictionnary();
    ASSERT_NE(characters, nullptr);
    ASSERT_NE(themes, nullptr);
    // A dictionary that exists is not yet a finished one: callers have to ask loaded, not test the
    // pointer.
    EXPECT_FALSE(CharacterDatabase::loaded());
    EXPECT_FALSE(ThemeDatabase::loaded());

    ASSERT_TRUE(StepUntilLoaded());
    EXPECT_EQ(CharacterDatabase::dictionary(), characters);
    EXPECT_EQ(ThemeDatabase::dictionnary(), themes);
    // The object without a Character is left out.
    EXPECT_EQ(characters->size(), 2u);
    ASSERT_NE(CharacterDatabase::GetCharacter("Alpha"), nullptr);
    EXPECT_NE(CharacterDatabase::GetCharacter("Beta"), nullptr);
    EXPECT_EQ(CharacterDatabase::GetCharacter("NotACharacter"), nullptr);
    EXPECT_EQ(CharacterDatabase::GetCharacter("Nobody"), nullptr);
    // Two and not three: the fixture has two themes named Kitchen, which share one entry, and
    // Garden is the other.
    EXPECT_EQ(themes->size(), 2u);
    EXPECT_NE(ThemeDatabase::GetThemeData("Garden"), nullptr);
    // One label load each: every asset is held once, not once per start.
    EXPECT_EQ(catalogue.RefCount("Alpha"), 1);
    EXPECT_EQ(catalogue.RefCount("themeOther"), 1);

    // Starting again once loaded changes nothing either.
    RoutineRunner::StartPersistent(CharacterDatabase::LoadDatabase());
    RoutineRunner::StartPersistent(ThemeDatabase::LoadDatabase());
    // Gives a load that was wrongly started again a few frames to raise the reference counts or
    // swap the dictionary before they are checked.
    backend.Step(*scene, 5);
    EXPECT_EQ(CharacterDatabase::dictionary(), characters);
    EXPECT_EQ(catalogue.RefCount("Alpha"), 1);
    EXPECT_TRUE(CharacterDatabase::loaded());
}

TEST_F(CatalogueTest, LoadedTurnsTrueOnlyAfterEveryAssetHasArrived) {
    // The shuffle has to be set before the profile starts the loads, or assets could already be on
    // their way in the usual order.
    UseFixtureCatalogue().SetShuffledCompletion(7, 4);
    CreateProfile();
    bool sawPartial = false;
    // The limit of 60 frames turns a load that never finishes into a failed check after the loop
    // instead of a hang.
    for (int frame = 0; frame < 60 && !(CharacterDatabase::loaded() && ThemeDatabase::loaded()); ++frame) {
        backend.Step(*scene);
        // Safe to dereference from the first frame on, because creating the profile has already
        // made both dictionaries.
        const std::size_t characters = CharacterDatabase::dictionary()->size();
        const std::size_t themes = ThemeDatabase::dictionnary()->size();
        // The rule runs one way only: loaded means complete, but a dictionary may be complete for
        // some frames before loaded turns true.
        if (CharacterDatabase::loaded()) {
            EXPECT_EQ(characters, 2u);
        }
        if (ThemeDatabase::loaded()) {
            EXPECT_EQ(themes, 2u);
        }
        // With two entries expected, partial means exactly one. For themes that can last even
        // after two assets have arrived, if both are named Kitchen.
        sawPartial = sawPartial || (characters > 0 && characters < 2) || (themes > 0 && themes < 2);
    }
    EXPECT_TRUE(CharacterDatabase::loaded());
    EXPECT_TRUE(ThemeDatabase::loaded());
    // The seed spreads the arrivals over several frames, so the in-between state was seen.
    EXPECT_TRUE(sawPartial);
}

TEST_F(CatalogueTest, TheFirstThemeOfANameWins) {
    UseFixtureCatalogue();
    CreateProfile();
    ASSERT_TRUE(StepUntilLoaded());
    // The price tells the two records of this name apart, since a lookup by name cannot show which
    // one was kept.
    const ThemeData* kitchen = ThemeDatabase::GetThemeData("Kitchen");
    ASSERT_NE(kitchen, nullptr);
    // themeFirst is listed (and so arrives) before themeSecond.
    EXPECT_EQ(kitchen->cost, 100);
}

TEST_F(CatalogueTest, ALabelWithNothingToLoadStillFinishesLoading) {
    // A content folder without characters or themes: the menu must not wait for ever.
    scene->AddSystem(std::make_unique<AssetCatalogue>(*scene, std::make_shared<AssetIndex>()));
    CreateProfile();
    ASSERT_TRUE(StepUntilLoaded());
    // Finished with nothing found means an empty dictionary, not a null one, so code that walks it
    // after loading needs no special case.
    EXPECT_TRUE(CharacterDatabase::dictionary()->empty());
    EXPECT_TRUE(ThemeDatabase::dictionnary()->empty());
}

// Returns the texts of the error lines in the order they were logged and skips other levels.
// Callers compare the whole list, so an extra error, a missing one or a changed order fails the
// test.
std::vector<std::string> ErrorLines(const LogCapture& log) {
    std::vector<std::string> out;
    for (const LogLine& line : log.lines())
        if (line.level == LogLevel::Error) out.push_back(line.text);
    return out;
}

TEST_F(CatalogueTest, ASecondRecordOfANameIsReportedAndTheFirstKeptInBothCatalogues) {
    // Uses the duplicates folder beside the usual fixture, where both a character name and a theme
    // name occur twice.
    scene->AddSystem(std::make_unique<AssetCatalogue>(
        *scene, AssetIndex::Load(cwtest::CatalogueFixtureDir().parent_path() / "duplicates")));
    // Opened before the loads start, because the clashes are reported while the assets arrive.
    LogCapture log;
    RoutineRunner::StartPersistent(CharacterDatabase::LoadDatabase());
    RoutineRunner::StartPersistent(ThemeDatabase::LoadDatabase());
    ASSERT_TRUE(StepUntilLoaded());

    // Each dictionary holds one entry for the doubled name and one other; the second record
    // neither replaces the first nor gets an entry of its own.
    EXPECT_EQ(CharacterDatabase::dictionary()->size(), 2u);
    EXPECT_EQ(ThemeDatabase::dictionnary()->size(), 2u);
    ASSERT_NE(CharacterDatabase::GetCharacter("Twin"), nullptr);
    // The prices identify the survivors: 1 and 100 belong to the records that the messages below
    // name as kept.
    EXPECT_EQ(CharacterDatabase::GetCharacter("Twin")->cost, 1);
    ASSERT_NE(ThemeDatabase::GetThemeData("Kitchen"), nullptr);
    EXPECT_EQ(ThemeDatabase::GetThemeData("Kitchen")->cost, 100);
    const std::vector<std::string> expected = {
        "Two characters are named Twin: twinFirst is kept and twinSecond is left out.",
        "Two themes are named Kitchen: kitchenFirst is kept and kitchenSecond is left out.",
    };
    EXPECT_EQ(ErrorLines(log), expected);
}

// The profile may start the loads before there is any world (start-up, the command line); the
// routines wait for the first scene to tick instead of asking a catalogue that does not exist.
TEST_F(CatalogueTest, LoadingStartedBeforeAnySceneExistsFinishesOnceASceneTicks) {
    // Drops the fixture's scene, so the routines start with no current scene and no catalogue to
    // ask.
    scene.reset();
    ASSERT_EQ(Scene::current(), nullptr);
    LogCapture log;
    RoutineRunner::StartPersistent(CharacterDatabase::LoadDatabase());
    RoutineRunner::StartPersistent(ThemeDatabase::LoadDatabase());
    // No frame has been stepped yet, so the dictionary must come from the start of the routine
    // itself, ahead of its wait for a scene.
    EXPECT_NE(CharacterDatabase::dictionary(), nullptr);
    EXPECT_FALSE(CharacterDatabase::loaded());
    EXPECT_FALSE(ThemeDatabase::loaded());
    // Starting a load must not bring a scene into being as a side effect.
    EXPECT_EQ(Scene::current(), nullptr);

    scene = std::make_unique<Scene>();
    // The catalogue goes in before the first step, since the waiting routines go on as soon as
    // this scene ticks.
    UseFixtureCatalogue();
    ASSERT_TRUE(StepUntilLoaded());
    EXPECT_NE(CharacterDatabase::GetCharacter("Alpha"), nullptr);
    EXPECT_NE(ThemeDatabase::GetThemeData("Garden"), nullptr);
    // The one error is the fixture's own clash of theme names, nothing about a missing scene.
    const std::vector<std::string> expected = {
        "Two themes are named Kitchen: themeFirst is kept and themeSecond is left out."};
    EXPECT_EQ(ErrorLines(log), expected);
}

// --- the shipped content ------------------------------------------------------------------------

class CatalogueShippedTest : public cwtest::CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        // The root must point at the shipped content before a test creates a profile, because that
        // starts the loads.
        Content::SetRoot(CW_SOURCE_CONTENT_DIR);
    }
};

TEST_F(CatalogueShippedTest, LoadsTheDonutsTheirIcingsAndBothThemes) {
    LogCapture log;
    CreateProfile();
    ASSERT_TRUE(StepUntilLoaded(120));
    // One error line anywhere in the load fails the test, so a clash of names in the shipped
    // content shows up here as well.
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;

    struct Expected {
        const char* name;
        const char* family;
        std::size_t accessories;
    };
    // The accessory count is matched exactly, so adding or removing an icing in the content means
    // changing this table too.
    for (const Expected& e : {Expected{"Donut", "DforDonut", 4}, Expected{"Cruller", "DforDonut", 4},
                              Expected{"Mochi", "MochiRing", 2}}) {
        SCOPED_TRACE(e.name);
        const Character* c = CharacterDatabase::GetCharacter(e.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->family, e.family);
        EXPECT_FALSE(c->description.empty());
        EXPECT_FALSE(c->icon.empty());
        EXPECT_TRUE(c->jumpSound && c->hitSound && c->deathSound);
        ASSERT_TRUE(c->animator);
        EXPECT_TRUE(c->animator->controller);
        ASSERT_TRUE(c->sprinklesPSmanager);
        EXPECT_TRUE(c->sprinklesPSmanager->sprinkleSystem);
        EXPECT_FALSE(c->icingsPartsRenderers.empty());
        const auto* properties = c->GetComponent<game::UpgradableProperty>();
        ASSERT_NE(properties, nullptr);
        EXPECT_EQ(properties->count(), 3);
        ASSERT_EQ(c->accessories.size(), e.accessories);
        for (const auto& ref : c->accessories) {
            ASSERT_TRUE(ref);
            SCOPED_TRACE(ref->accessoryName);
            EXPECT_FALSE(ref->accessoryIcon.empty());
            EXPECT_NE(ref->GetComponent<MeshRenderer>(), nullptr);
            const auto* own = ref->GetComponent<game::UpgradableProperty>();
            ASSERT_NE(own, nullptr);
            // The radioactive icing carries one property more than the other icings, 6 against 5,
            // while the character itself has 3.
            EXPECT_EQ(own->count(), ref->accessoryName == game::CharacterAccessories::k_RadioactiveIcing ? 6 : 5);
        }
    }
    EXPECT_EQ(CharacterDatabase::GetCharacter("Donut")->cost, 0);
    EXPECT_GT(CharacterDatabase::GetCharacter("Mochi")->premium2Cost, 0);
    // The order of the list matters, because accessories are chosen by index. Index 3 is within
    // range here: the loop above ends the test unless Donut has exactly four.
    EXPECT_EQ(CharacterDatabase::GetCharacter("Donut")->accessories[3]->accessoryName, "Icing RadGreen");

    for (const char* name : {"House", "Bakery"}) {
        SCOPED_TRACE(name);
        const ThemeData* t = ThemeDatabase::GetThemeData(name);
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->themeIcon.empty());
        EXPECT_FALSE(t->zones.empty());
        EXPECT_TRUE(t->skyMesh && t->UIGroundMesh);
        EXPECT_GT(t->coinUpgradeDistance, 0.0f);
        ASSERT_FALSE(t->cloudPrefabs.empty());
        for (const auto& cloud : t->cloudPrefabs) EXPECT_TRUE(cloud);
        // The menu makes the background from its key.
        GameObject* background = Instantiate(t->menuBackgroundAsset.key);
        ASSERT_NE(background, nullptr) << t->menuBackgroundAsset.key;
        // Pairs with the Instantiate above, so no background is left in the scene when the next
        // theme is checked.
        EXPECT_TRUE(Assets::ReleaseInstance(background));
    }
    EXPECT_EQ(ThemeDatabase::GetThemeData("House")->cost, 0);
}

TEST_F(CatalogueShippedTest, TheDonutModelDressesInEveryIcing) {
    game::PlayerData& profile = CreateProfile();
    ASSERT_TRUE(StepUntilLoaded(120));
    GameObject* model = Instantiate("Donut");
    ASSERT_NE(model, nullptr);
    auto* donut = model->GetComponent<Character>();
    ASSERT_NE(donut, nullptr);

    // All three start at 0, so the 3 lives and the two factors of 1 must have been written by the
    // call.
    int startingLifes = 0;
    float speed = 0, movement = 0;
    donut->GetCharacterModifiers(startingLifes, speed, movement);
    EXPECT_EQ(startingLifes, 3);
    EXPECT_FLOAT_EQ(speed, 1.0f);
    EXPECT_FLOAT_EQ(movement, 1.0f);

    // Runs from -1, which stands for no icing, up to the last index. At -1 no j equals k, so every
    // accessory must be off; at 2 only the third may be on.
    for (int k = -1; k < static_cast<int>(donut->accessories.size()); ++k) {
        SCOPED_TRACE(k);
        profile.usedAccessory = k;
        donut->SetupAccesory(k);
        for (int j = 0; j < static_cast<int>(donut->accessories.size()); ++j)
            EXPECT_EQ(donut->accessories[static_cast<std::size_t>(j)]->gameObject().activeInHierarchy(), j == k);
        // These parts are common to all icings: they show for any index from 0 up and hide only at
        // -1, and the sprinkles' usingIcing flag follows the same rule.
        for (const auto& part : donut->icingsPartsRenderers) EXPECT_EQ(part->gameObject().activeInHierarchy(), k != -1);
        EXPECT_EQ(donut->sprinklesPSmanager->usingIcing, k != -1);
    }
    EXPECT_TRUE(Assets::ReleaseInstance(model));
}

}  // namespace
