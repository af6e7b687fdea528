/*
 * Checks how upgrade levels kept in the player's profile turn into the numbers a run uses. A level
 * is stored under a key made of the owner's name, a colon and the property index, and a value is
 * worked out from the property record and that level. The first group of tests builds its owners
 * by hand and writes levels straight into the profile. The second loads the fixture catalogue,
 * shows and hides icings on a real character template, and builds the whole dictionary of keys.
 * Profile and scene are made anew for each test, so levels don't carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/Character.h"
#include "character/CharacterAccessories.h"
#include "character/CharacterTestSupport.h"
#include "character/PropertyDictionary.h"
#include "character/SprinkleDonutManager.h"
#include "character/UpgradableProperty.h"
#include "platform/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "powerups/Consumable.h"
#include "powerups/ConsumableDatabase.h"

using namespace platform;
using game::Character;
using game::CharacterAccessories;
using game::Property;
using game::UpgradableProperty;

namespace {

// Turns {base, increase} pairs into property records in the given order. The position matters,
// because the index in the list becomes the number in the profile key. The other fields of a
// record keep their defaults.
std::vector<Property> Properties(std::initializer_list<std::pair<float, float>> baseAndIncrease) {
    std::vector<Property> out;
    for (const auto& [base, increase] : baseAndIncrease) {
        Property p;
        p.baseValue = base;
        p.upgradeValue = increase;
        out.push_back(p);
    }
    return out;
}

// Creates the profile but doesn't step until the catalogues are loaded, since these tests take
// nothing from them.
class PropertyTest : public cwtest::CharacterFixture {
protected:
    void SetUp() override {
        // The base goes first: it registers the types and makes the scene that the rest relies on.
        CharacterFixture::SetUp();
        profile = &CreateProfile();
    }

    template <class Owner>
    Owner* MakeOwner(const std::string& objectName, std::vector<Property> properties) {
        GameObject* go = scene->CreateObject(objectName);
        // The properties are filled in before the owner component is added, so they are already on
        // the object for whatever the owner looks up there.
        go->AddComponent<UpgradableProperty>()->properties = std::move(properties);
        return go->AddComponent<Owner>();
    }
    Character* MakeCharacter(const std::string& name, std::vector<Property> properties) {
        Character* c = MakeOwner<Character>(name, std::move(properties));
        // This name, not the object's, is set as the prefix for the keys, so it has to be in place
        // before the first property is read.
        c->characterName = name;
        return c;
    }
    CharacterAccessories* MakeAccessory(const std::string& name, std::vector<Property> properties) {
        CharacterAccessories* a = MakeOwner<CharacterAccessories>(name, std::move(properties));
        a->accessoryName = name;
        return a;
    }

    // Borrowed from the profile singleton, so it must not be deleted here.
    game::PlayerData* profile = nullptr;
};

// The first read misses and adds the key with level 0, giving 4 + 2 * 0 = 4. The second finds it,
// so the request is logged twice but the addition once.
TEST_F(PropertyTest, AMissingKeyIsCreatedAtLevelZeroAndReportedOnce) {
    Character* c = MakeCharacter("Tester", Properties({{4, 2}}));
    LogCapture log;
    EXPECT_FLOAT_EQ(c->SetPropertyValue(0), 4.0f);
    EXPECT_FLOAT_EQ(c->SetPropertyValue(0), 4.0f);

    // The double space here and the wording of the next message are part of the expected text;
    // changing either in the game's log calls breaks this test.
    EXPECT_EQ(log.Count(LogLevel::Info, "propertyFullName  key requested is: Tester:0"), 2u);
    EXPECT_EQ(log.Count(LogLevel::Info, "key requested ( Tester:0 ) not found, so is has been added with level 0"), 1u);
    ASSERT_EQ(profile->propertyDatabase.count("Tester:0"), 1u);
    EXPECT_EQ(profile->propertyDatabase.at("Tester:0"), 0);
    EXPECT_EQ(c->propertyFullName, "Tester:0");
}

// The value is base + increase * level, for example 10 + 2.5 * 3 = 17.5. The increase may be
// negative: 100 - 5 * 4 = 80. Level 0 leaves the base as it is.
TEST_F(PropertyTest, ValueIsBasePlusIncreasePerLevel) {
    struct Case {
        float base, increase;
        int level;
        float expected;
    };
    for (const Case& k : {Case{10, 2.5f, 3, 17.5f}, Case{3, 1, 2, 5}, Case{100, -5, 4, 80}, Case{7, 3, 0, 7}}) {
        SCOPED_TRACE(k.expected);
        Character* c = MakeCharacter("Valued", Properties({{k.base, k.increase}}));
        // Each round makes another character with the same name and therefore the same key, so the
        // level has to be overwritten every time.
        profile->propertyDatabase["Valued:0"] = k.level;
        EXPECT_FLOAT_EQ(c->SetPropertyValue(0), k.expected);
        EXPECT_FLOAT_EQ(c->valueBase, k.base);
        EXPECT_FLOAT_EQ(c->valueIncrease, k.increase);
        EXPECT_EQ(c->propertyLevel, k.level);
        EXPECT_FLOAT_EQ(c->valueFinal, k.expected);
    }
}

// Lives are used as they come, 3 + 1 * 2 = 5, while speed and movement are percentages divided by
// 100. Movement is (100 + 10 * 1) / 100 = 1.1. Speed has no key, so it counts as level 0 and gives
// 105 / 100 = 1.05.
TEST_F(PropertyTest, CharacterModifiersAreLivesSpeedAndMovement) {
    Character* c = MakeCharacter("Roller", Properties({{3, 1}, {105, 5}, {100, 10}}));
    profile->propertyDatabase["Roller:0"] = 2;
    profile->propertyDatabase["Roller:2"] = 1;
    int lifes = 0;
    float speed = 0, movement = 0;
    c->GetCharacterModifiers(lifes, speed, movement);
    EXPECT_EQ(lifes, 5);
    EXPECT_FLOAT_EQ(speed, 1.05f);
    EXPECT_FLOAT_EQ(movement, 1.1f);
    EXPECT_TRUE(c->upgradableProperty);

    // Lives are whole: a fractional value is cut, not rounded.
    Character* fractional = MakeCharacter("Fraction", Properties({{2.9f, 0}, {100, 0}, {100, 0}}));
    fractional->GetCharacterModifiers(lifes, speed, movement);
    EXPECT_EQ(lifes, 2);
}

// With only property 0 present, speed and movement each fall back to 1 and log one line, hence the
// count of 2.
TEST_F(PropertyTest, AMissingPropertyIsLoggedAndTheRunGetsNeutralValues) {
    Character* c = MakeCharacter("Short", Properties({{4, 0}}));
    LogCapture log;
    int lifes = 0;
    float speed = 0, movement = 0;
    c->GetCharacterModifiers(lifes, speed, movement);
    EXPECT_EQ(lifes, 4);
    EXPECT_FLOAT_EQ(speed, 1.0f);
    EXPECT_FLOAT_EQ(movement, 1.0f);
    EXPECT_EQ(log.CountContaining("has no upgradable property"), 2u);

    // An accessory with an empty property list takes the same path. Neutral means 1 for the
    // multipliers but 0 for the radiation chance at index 4, which would otherwise be switched on.
    CharacterAccessories* bare = MakeAccessory("Bare", {});
    float m[6] = {};
    bare->GetAccessoryModifiers(m[0], m[1], m[2], m[3], m[4], m[5]);
    for (float v : {m[0], m[1], m[2], m[3], m[5]}) EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_FLOAT_EQ(m[4], 0.0f);
}

// The radiation chance stays a plain percentage and is not divided by 100: 10 + 5 * 2 = 20 at
// level 2. The premium multiplier comes from property 5 here, 120 / 100 = 1.2, and from property 4
// for the other icing, 130 / 100 = 1.3.
TEST_F(PropertyTest, OnlyIcingRadGreenHasARadiationChance) {
    struct Case {
        const char* name;
        std::vector<Property> properties;
        int radiationLevel;
        float expected[6];  // spawn, duration, pool time, pool value, radiation, premium
    };
    const std::vector<Case> cases = {
        {"Icing RadGreen", Properties({{100, 5}, {100, 5}, {100, 5}, {100, 5}, {10, 5}, {120, 10}}), 0,
         {1, 1, 1, 1, 10, 1.2f}},
        {"Icing RadGreen", Properties({{100, 5}, {100, 5}, {100, 5}, {100, 5}, {10, 5}, {120, 10}}), 2,
         {1, 1, 1, 1, 20, 1.2f}},
        // Property 4 of any other icing is its premium chance; its radiation is always 0.
        {"Icing Pink", Properties({{110, 0}, {90, 0}, {80, 0}, {120, 0}, {130, 0}}), 3, {1.1f, 0.9f, 0.8f, 1.2f, 0, 1.3f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " at level " + std::to_string(k.radiationLevel));
        profile->propertyDatabase[std::string(k.name) + ":4"] = k.radiationLevel;
        CharacterAccessories* a = MakeAccessory(k.name, k.properties);
        float m[6] = {};
        a->GetAccessoryModifiers(m[0], m[1], m[2], m[3], m[4], m[5]);
        for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(m[i], k.expected[i]) << "result " << i;
    }
    // Reading a property leaves its key behind. Icing Pink has properties 0 to 4, so no key for
    // index 5 may turn up.
    ASSERT_TRUE(profile->propertyDatabase.count("Icing Pink:0"));
    EXPECT_FALSE(profile->propertyDatabase.count("Icing Pink:5"));
}

// --- showing the selected icing -----------------------------------------------------------------

class PropertySetupAccesoryTest : public cwtest::CharacterFixture {
protected:
    // The fixture catalogue must be in place before the profile is created, because creating the
    // profile starts the loads. A failed assertion here also keeps the test body from running, so
    // the tests can use the pointers and indices without checking them again.
    void SetUp() override {
        CharacterFixture::SetUp();
        UseFixtureCatalogue();
        profile = &CreateProfile();
        ASSERT_TRUE(StepUntilLoaded());
        model = Instantiate("Alpha");
        ASSERT_NE(model, nullptr);
        alpha = model->GetComponent<Character>();
        ASSERT_NE(alpha, nullptr);
        ASSERT_EQ(alpha->accessories.size(), 2u);
        ASSERT_EQ(alpha->icingsPartsRenderers.size(), 2u);
    }

    bool Shown(const Ref<CharacterAccessories>& a) const { return a->gameObject().activeSelf(); }
    bool Shown(const Ref<MeshRenderer>& r) const { return r->gameObject().activeSelf(); }

    game::PlayerData* profile = nullptr;
    GameObject* model = nullptr;
    Character* alpha = nullptr;
};

TEST_F(PropertySetupAccesoryTest, ShowsTheSelectedIcingAndDressesTheIcingParts) {
    profile->usedAccessory = 1;
    // Capturing starts just before the call, because the full list of lines is compared below and
    // any earlier one would spoil it.
    LogCapture log;
    alpha->SetupAccesory(1);

    EXPECT_FALSE(Shown(alpha->accessories[0]));
    EXPECT_TRUE(Shown(alpha->accessories[1]));
    std::vector<std::string> lines;
    for (const LogLine& l : log.lines()) lines.push_back(l.text);
    // Accessories are handled in list order, each logging its name and then what was done with it.
    const std::vector<std::string> expected = {"Icing Pink", "disabling accessory 0", "Icing RadGreen",
                                               "enabling accessory 1"};
    EXPECT_EQ(lines, expected);

    // The icing parts have to wear the material of the selected icing's own renderer.
    const MaterialPtr green = alpha->accessories[1]->GetComponent<MeshRenderer>()->sharedMaterial();
    ASSERT_NE(green, nullptr);
    for (const auto& part : alpha->icingsPartsRenderers) {
        EXPECT_TRUE(Shown(part));
        EXPECT_EQ(part->sharedMaterial(), green);
    }
    game::SprinkleDonutManager* sprinkles = alpha->sprinklesPSmanager.get();
    ASSERT_NE(sprinkles, nullptr);
    EXPECT_TRUE(sprinkles->usingIcing);
    EXPECT_EQ(sprinkles->m_count, 0);
    EXPECT_TRUE(sprinkles->sprinkleSystem->isPlaying());

    // Each collected sprinkle lets the coat show one more.
    sprinkles->UpdateCount(3);
    EXPECT_EQ(sprinkles->sprinkleSystem->main.maxParticles, 3);
}

// An icing is selected first, so that the switch to -1 has something to hide.
TEST_F(PropertySetupAccesoryTest, NoIcingHidesEveryPartAndGivesNeutralModifiers) {
    profile->usedAccessory = 0;
    alpha->SetupAccesory(0);
    ASSERT_TRUE(Shown(alpha->accessories[0]));

    profile->usedAccessory = -1;
    LogCapture log;
    alpha->SetupAccesory(-1);
    for (const auto& a : alpha->accessories) EXPECT_FALSE(Shown(a));
    for (const auto& part : alpha->icingsPartsRenderers) EXPECT_FALSE(Shown(part));
    // Both icings are reported as disabled, not just the one that was selected before.
    EXPECT_EQ(log.Count(LogLevel::Info, "disabling accessory 0"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Info, "disabling accessory 1"), 1u);
    EXPECT_FALSE(alpha->sprinklesPSmanager->usingIcing);
    EXPECT_FALSE(alpha->sprinklesPSmanager->sprinkleSystem->isPlaying());

    float m[6] = {};
    CharacterAccessories::GetNoAccessoryModifiers(m[0], m[1], m[2], m[3], m[4], m[5]);
    const float neutral[6] = {1, 1, 1, 1, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(m[i], neutral[i]) << "result " << i;
}

// The argument says 1 and the profile says 0, and the profile wins. Callers therefore have to
// update usedAccessory before they call SetupAccesory.
TEST_F(PropertySetupAccesoryTest, TheSelectionIsReadFromTheProfile) {
    profile->usedAccessory = 0;
    alpha->SetupAccesory(1);
    EXPECT_TRUE(Shown(alpha->accessories[0]));
    EXPECT_FALSE(Shown(alpha->accessories[1]));
}

// --- building the whole level map ---------------------------------------------------------------

class TestPowerUp : public game::Consumable {
public:
    TestPowerUp() = default;
    // Set after the component has been added, and before the database loads, since the overrides
    // simply hand these fields back.
    ConsumableType type = ConsumableType::COIN_MAG;
    std::string name;
    ConsumableType GetConsumableType() const override { return type; }
    std::string GetConsumableName() const override { return name; }
};

// The expected total is 2 power-ups * 3 properties = 6, plus 3 for Alpha, 2 for Beta and 11 for
// Alpha's two icings, 22 in all.
TEST_F(PropertySetupAccesoryTest, GeneratedDictionaryHoldsPowerUpsCharactersAndTheFirstCharactersIcings) {
    game::ConsumableDatabase powerUps;
    for (const auto& [type, name] : {std::pair{game::Consumable::ConsumableType::COIN_MAG, "Magnet"},
                                     std::pair{game::Consumable::ConsumableType::SCORE_MULTIPLAYER, "Multiplier"}}) {
        GameObject* go = scene->CreateObject(name);
        go->AddComponent<UpgradableProperty>()->properties = Properties({{1, 1}, {2, 2}, {3, 3}});
        auto* p = go->AddComponent<TestPowerUp>();
        p->type = type;
        p->name = name;
        powerUps.consumbales.emplace_back(p);
    }
    // The generator takes no arguments, so the power-ups must be loaded before it runs.
    powerUps.Load();
    // Starts from an empty map, so that only keys added by the generator are counted.
    profile->propertyDatabase.clear();

    LogCapture log;
    game::GeneratePropertyDictionary();

    // Counts keys that begin with the prefix and checks on the way that every entry has level 0.
    // The colon in the prefix keeps out a longer name that merely starts the same.
    auto keysStartingWith = [&](const std::string& prefix) {
        int n = 0;
        for (const auto& [key, level] : profile->propertyDatabase) {
            EXPECT_EQ(level, 0) << key;
            if (key.rfind(prefix, 0) == 0) ++n;
        }
        return n;
    };
    EXPECT_EQ(keysStartingWith("Magnet:") + keysStartingWith("Multiplier:"), 6);
    EXPECT_EQ(keysStartingWith("Alpha:"), 3);
    EXPECT_EQ(keysStartingWith("Beta:"), 2);
    // Alpha comes first; Beta's icing is not among the keys.
    EXPECT_EQ(keysStartingWith("Icing Pink:") + keysStartingWith("Icing RadGreen:"), 11);
    EXPECT_EQ(keysStartingWith("Icing Blue:"), 0);
    // Equal to the sum of the groups above, so no key outside them was added.
    EXPECT_EQ(profile->propertyDatabase.size(), 22u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "generating new dictionary"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "property dictionary has 22 elements"));
}

}  // namespace
