// The four power-up kinds: their level-driven values and what each does to the run, the donut's
// body and the character's counters while it runs and once it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "powerups/CoinMagnet.h"
#include "powerups/ConsumableDatabase.h"
#include "powerups/ExtraLife.h"
#include "powerups/Invincibility.h"
#include "powerups/PowerupTestSupport.h"
#include "powerups/Score2Multiplier.h"
#include "track/Coin.h"

using namespace platform;
using game::CoinMagnet;
using game::Consumable;
using game::ExtraLife;
using game::Invincibility;
using game::Score2Multiplier;

namespace {

// Adds pickups and property lists to the shared power-up fixture. The tests set a level in the
// profile first and then call SetUpConsumableValues, because the values are worked out from the
// levels at that moment.
class PowerupKindsTest : public cwtest::PowerupTest {
protected:
    // A pickup on the pickups' layer, as the track lays them.
    GameObject* Pickup(const std::string& name, Vector3 at, bool premium = false, bool withCoin = true) {
        GameObject* go = scene->CreateObject(name);
        go->layer = 8;
        go->transform().SetPosition(at);
        auto* sphere = go->AddComponent<SphereCollider>();
        // The radius adds to a pickup's reach, so the positions used in the tests keep well clear
        // of the box's edges.
        sphere->SetRadius(0.25f);
        sphere->SetIsTrigger(true);
        // Without the coin component the object is still a collider on the same layer, which shows
        // that the magnet looks for more than a hit.
        if (withCoin) go->AddComponent<game::Coin>()->isPremium = premium;
        return go;
    }
    bool Pulled(const GameObject* pickup) const {
        // Compares by identity, so two pickups with the same name are not confused.
        return std::any_of(body->magnetCoins.begin(), body->magnetCoins.end(),
                           [&](const Ref<GameObject>& r) { return r.get() == pickup; });
    }
    // Four properties: duration, spawn chance, the kind's own value, mega bonus.
    static std::vector<cwtest::PropertyValues> FourProperties(cwtest::PropertyValues third = {100, 25},
                                                               cwtest::PropertyValues mega = {0, 1}) {
        // Each pair is a base and an increase per level. The position in the list is the number in
        // the profile key, so the third pair of a magnet takes its level from "Magnet:2".
        return {{10, 2}, {100, 10}, third, mega};
    }
};

}  // namespace

TEST_F(PowerupKindsTest, EachKindReadsItsSpawnChanceFromItsOwnPropertyAndLevel) {
    // Spawn chance at level 2 of its property: (base 100 + 10 x 2) / 100 = 1.2.
    struct Case {
        Consumable* powerup;
        std::string key;
    };
    // Extra life has no duration property, so its spawn chance comes first and its key ends in 0
    // where the others end in 1.
    const std::vector<Case> cases = {
        {Make<CoinMagnet>({{10, 2}, {100, 10}, {100, 0}, {0, 1}}), "Magnet:1"},
        {Make<Score2Multiplier>({{10, 2}, {100, 10}, {1, 0}, {0, 1}}), "Multiplier:1"},
        {Make<Invincibility>({{10, 2}, {100, 10}, {1, 0}, {0, 1}}), "Invincible:1"},
        {Make<ExtraLife>({{100, 10}, {0, 1}}), "Life:0"},
    };
    for (const Case& c : cases) {
        SetLevel(c.key, 2);
        // The chance is not capped at 1 here: 120 percent stays 1.2.
        EXPECT_FLOAT_EQ(c.powerup->SetSpawnChance(), 1.2f) << c.key;
        EXPECT_FLOAT_EQ(c.powerup->baseSpawnChance, 100) << c.key;
        EXPECT_FLOAT_EQ(c.powerup->spawnChanceIncrease, 10) << c.key;
        EXPECT_EQ(c.powerup->spawnChanceLevel, 2) << c.key;
        EXPECT_EQ(c.powerup->GetPrice(), 100) << c.key;
    }
}

TEST_F(PowerupKindsTest, ATemplateWithTooFewPropertiesIsAContentErrorAndReadsAsNothing) {
    // One property where the kind reads four: the duration is there, while the spawn chance, the
    // range and the mega bonus are missing.
    auto* magnet = Make<CoinMagnet>({{10, 2}});
    auto* life = Make<ExtraLife>({});
    // Capturing starts before the set-up calls, since those are what report the missing
    // properties.
    LogCapture log;

    magnet->SetUpConsumableValues(1);
    life->SetUpConsumableValues(1);

    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "The power-up Magnet (Powerup) has 1 upgradable properties but its kind reads 4; the "
                             "missing ones count as 0."));
    EXPECT_EQ(log.CountContaining("The power-up Life (Powerup) has 0 upgradable properties"), 1u);
    // The property that is present still counts, so the duration is its base of 10.
    EXPECT_FLOAT_EQ(magnet->GetDuration(), 10);
    // A missing range reads as 0 percent, which shrinks the box to nothing.
    EXPECT_EQ(magnet->k_HalfExtentsBox, Vector3(0, 0, 0));
    EXPECT_FALSE(magnet->affectsPremium);
    EXPECT_EQ(profile->propertyDatabase.count("Magnet:2"), 0u) << "no key for a property that is not there";
    EXPECT_FLOAT_EQ(life->selfSpawnChance, 0);
    // One life is the amount without the mega bonus, so a missing bonus property leaves the basic
    // effect in place.
    EXPECT_EQ(life->bonusLifeValue, 1);
}

TEST_F(PowerupKindsTest, MagnetRangeScalesTheBaseBoxByPercent) {
    struct Case {
        cwtest::PropertyValues range;
        int level;
        Vector3 expected;
    };
    // The percentage is base + increase x level, applied to a box of half extents (20, 1, 1). 150
    // + 0 x 0 and 100 + 25 x 2 both give 150 percent, or (30, 1.5, 1.5), while 100 + 25 x 0 leaves
    // the box as it is.
    for (const Case& c : {Case{{150, 0}, 0, {30, 1.5f, 1.5f}}, Case{{100, 25}, 2, {30, 1.5f, 1.5f}},
                          Case{{100, 25}, 0, {20, 1, 1}}}) {
        auto* magnet = Make<CoinMagnet>(FourProperties(c.range));
        SetLevel("Magnet:2", c.level);
        magnet->SetUpConsumableValues(1);
        EXPECT_EQ(magnet->k_HalfExtentsBox, c.expected)
            << c.range.base << " + " << c.range.increase << " x " << c.level;
        EXPECT_EQ(magnet->rangeLevel, c.level);
    }
}

TEST_F(PowerupKindsTest, MagnetPullsSprinklesInItsBoxAndPremiumItemsOnlyWithTheMegaBonus) {
    for (const int megaLevel : {0, 1}) {
        SCOPED_TRACE(megaLevel ? "with the mega bonus" : "without the mega bonus");
        // The body is shared by both passes, so the coins pulled in the first must not count in
        // the second.
        body->magnetCoins.clear();
        SetLevel("Magnet:3", megaLevel);
        auto* magnet = Make<CoinMagnet>(FourProperties({100, 0}, {0, 1}));
        magnet->SetUpConsumableValues(1);
        EXPECT_EQ(magnet->affectsPremium, megaLevel > 0);
        // This is the property's own value and is 1 in both passes; whether premium items are
        // pulled depends on the level bought.
        EXPECT_EQ(magnet->megaBonusAffectsPremium, 1);

        // At 100 percent the box reaches 20 along x and 1 along y and z. Near and Premium lie
        // inside it; TooWide at x = 26 and TooFarAhead at z = 3 lie outside even with their 0.25
        // radius. NoCoin is inside but has no coin to pull.
        GameObject* near = Pickup("Near", {15, 0.5f, 0});
        GameObject* premium = Pickup("Premium", {-5, 0, 0.5f}, true);
        GameObject* wide = Pickup("TooWide", {26, 0, 0});
        GameObject* ahead = Pickup("TooFarAhead", {0, 0, 3});
        GameObject* bare = Pickup("NoCoin", {2, 0, 0}, false, false);

        magnet->Tick(*controller);
        magnet->Tick(*controller);  // a second look finds nothing new to add

        EXPECT_TRUE(Pulled(near));
        EXPECT_EQ(near->transform().parent(), &controller->transform());
        EXPECT_EQ(near->transform().position(), Vector3(15, 0.5f, 0)) << "hung under the node where it was";
        EXPECT_EQ(Pulled(premium), megaLevel > 0);
        // The premium item is moved under the controller only when it is pulled, so without the
        // bonus it stays where it was in the hierarchy.
        EXPECT_EQ(premium->transform().parent() == &controller->transform(), megaLevel > 0);
        EXPECT_FALSE(Pulled(wide));
        EXPECT_FALSE(Pulled(ahead));
        EXPECT_FALSE(Pulled(bare));
        EXPECT_EQ(body->magnetCoins.size(), megaLevel > 0 ? 2u : 1u);
        // Cleared away so that the next pass finds only its own pickups.
        for (GameObject* go : {near, premium, wide, ahead, bare}) scene->DestroyImmediate(go);
        scene->DestroyImmediate(&magnet->gameObject());
    }
}

TEST_F(PowerupKindsTest, MagnetBoxTurnsWithTheBodyAndStillLooksInTheFrameItEnds) {
    auto* magnet = Make<CoinMagnet>(FourProperties({100, 0}));
    magnet->SetUpConsumableValues(1);
    // Setting the elapsed time to the full duration makes the next tick the last one, in which the
    // power-up already reads as inactive.
    magnet->m_SinceStart = magnet->GetDuration();
    // A quarter turn: the box's long side now runs along the world's z.
    controller->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), kVectorUp));
    // After the turn the reach of 20 runs along z, so 15 on z is inside, while 15 on x is far
    // beyond the half width of 1. Without the rotation the two results would swap.
    GameObject* along = Pickup("Along", {0, 0, 15});
    GameObject* across = Pickup("Across", {15, 0, 0});

    magnet->Tick(*controller);

    EXPECT_FALSE(magnet->active());
    EXPECT_TRUE(Pulled(along));
    EXPECT_FALSE(Pulled(across));
}

TEST_F(PowerupKindsTest, MultiplierFactorIsTwoPlusItsLevelAndAppliesExactlyWhileItRuns) {
    struct Case {
        int level;
        int factor;
    };
    // The property's own values never enter the factor.
    for (const Case& c : {Case{0, 2}, Case{1, 3}}) {
        // The 7 and 4 are stored but not used: at level 1 they would make 11, while the factor is
        // 2 + 1 = 3.
        auto* multiplier = Make<Score2Multiplier>(FourProperties({7, 4}));
        SetLevel("Multiplier:2", c.level);
        multiplier->SetUpConsumableValues(1);
        EXPECT_EQ(multiplier->multiplyValue, c.factor);
        EXPECT_FLOAT_EQ(multiplier->baseMult, 7);
        EXPECT_FLOAT_EQ(multiplier->multIncrease, 4);
        EXPECT_EQ(multiplier->MultiplyModify(3), 3 * c.factor);
    }

    // The loop left the level at 1, which would give a factor of 3; back at 0 the factor is 2, and
    // a speed multiplier of 3 becomes 6.
    SetLevel("Multiplier:2", 0);
    auto* multiplier = Make<Score2Multiplier>(FourProperties());
    multiplier->SetUpConsumableValues(1);
    // Set-up only works out the values; the track gets the modifier when the power-up starts.
    EXPECT_TRUE(track->modifyMultiply.empty());
    Start(*multiplier);

    // A speed multiplier of 3 shows as 6 while it runs...
    ASSERT_EQ(track->modifyMultiply.size(), 1u);
    EXPECT_EQ(track->modifyMultiply[0].modify(3), 6);
    multiplier->Ended(*controller);
    // ...and as 3 again once it has ended.
    EXPECT_TRUE(track->modifyMultiply.empty());
}

TEST_F(PowerupKindsTest, MultiplierCountsSprinklesAndPremiumItemsOnlyWithTheMegaBonus) {
    for (const int megaLevel : {0, 1}) {
        SCOPED_TRACE(megaLevel ? "with the mega bonus" : "without the mega bonus");
        SetLevel("Multiplier:3", megaLevel);
        auto* multiplier = Make<Score2Multiplier>(FourProperties());
        multiplier->SetUpConsumableValues(1);
        EXPECT_EQ(multiplier->SetMegaBonus(), megaLevel > 0);

        Start(*multiplier);
        // Ordinary sprinkles are doubled in both passes, since the factor's own level is 0 and
        // gives 2. Only the premium value depends on the mega bonus.
        EXPECT_EQ(body->coinMultiplyValue, 2);
        EXPECT_EQ(body->premiumValue, megaLevel > 0 ? 2 : 1);

        multiplier->Ended(*controller);
        EXPECT_EQ(body->coinMultiplyValue, 1);
        EXPECT_EQ(body->premiumValue, 1);
        // Emptied so that the next pass does not start with this pass's power-up still in the
        // list.
        controller->m_ActiveConsumables.clear();
    }
}

TEST_F(PowerupKindsTest, AMultiplierEndedBeforeItsStartFinishedLeavesNoFactorBehind) {
    auto* multiplier = Make<Score2Multiplier>(FourProperties());
    // The effect has to be loaded, which holds the start routine open and leaves a gap in which
    // the power-up can end.
    multiplier->ActivatedParticleReference.key = "Fx Loop";
    multiplier->SetUpConsumableValues(1);
    const RoutineHandle start = Start(*multiplier);
    ASSERT_TRUE(start.running());

    // Ends the power-up while its start is still waiting. When the routine resumes it must not add
    // the factor, because no later Ended call would take it away again.
    multiplier->Ended(*controller);
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return !start.running(); }, 10));

    EXPECT_TRUE(track->modifyMultiply.empty());
    EXPECT_EQ(body->coinMultiplyValue, 1);
}

TEST_F(PowerupKindsTest, InvincibilityMegaBonusAddsAPercentageOfTheWholeDuration) {
    struct Case {
        int megaLevel;
        int durationLevel;
        float expected;
    };
    // 10 s and 20 % more: 12 s; with a level of duration (10 + 2) the bonus covers that too.
    for (const Case& c : {Case{1, 0, 12}, Case{0, 0, 10}, Case{1, 1, 14.4f}}) {
        // The mega bonus adds 20 percent per level to the finished duration. With one level of
        // each, 10 + 2 = 12 and 12 x 1.2 = 14.4; a bonus on the base alone would give 14.
        auto* shield = Make<Invincibility>({{10, 2}, {100, 0}, {1, 0.5f}, {0, 20}});
        SetLevel("Invincible:3", c.megaLevel);
        SetLevel("Invincible:0", c.durationLevel);
        shield->SetUpConsumableValues(1);
        EXPECT_FLOAT_EQ(shield->GetDuration(), c.expected) << "mega " << c.megaLevel << ", level " << c.durationLevel;
        EXPECT_EQ(shield->megaBonusLevel, c.megaLevel);
    }
}

TEST_F(PowerupKindsTest, InvincibilityKeepsTheBodyInvincibleWithItsHitBonusUntilItEnds) {
    SetLevel("Invincible:2", 2);
    auto* shield = Make<Invincibility>({{1, 0}, {100, 0}, {2, 0.5f}, {0, 20}});
    shield->SetUpConsumableValues(1);
    // Base 2 plus 0.5 for each of the two levels makes 3.
    EXPECT_FLOAT_EQ(shield->hitBonusMult, 3);
    EXPECT_FLOAT_EQ(shield->hitLevel, 2);

    Start(*shield);
    EXPECT_TRUE(body->m_Invincible);
    EXPECT_FLOAT_EQ(body->invincibilityHitMultiplier, 3);

    // Something else (the end of a hit's blinking) switched it off: the next tick restores it,
    // the last one included.
    body->m_Invincible = false;
    // The duration is 1 second, so the tick that follows is the last one. It has to restore the
    // flag even though the power-up no longer reads as active.
    shield->m_SinceStart = 1;
    shield->Tick(*controller);
    EXPECT_FALSE(shield->active());
    EXPECT_TRUE(body->m_Invincible);

    // Ended undoes both changes: the flag goes off and the hit multiplier returns to its neutral
    // 1.
    shield->Ended(*controller);
    EXPECT_FALSE(body->m_Invincible);
    EXPECT_FLOAT_EQ(body->invincibilityHitMultiplier, 1);
}

TEST_F(PowerupKindsTest, ExtraLifeAddsLivesUpToFiveAndPaysTheRestInRunSprinkles) {
    struct Case {
        int megaLevel;
        int livesBefore;
        int livesAfter;
        int sprinkles;
    };
    // Each life above five pays 200 sprinkles. With the bonus worth two lives, starting at 4 fills
    // one place and pays 200 for the other, starting at 5 pays 2 x 200 = 400, and starting at 3
    // fits both and pays nothing.
    const Case cases[] = {
        {0, 1, 2, 0}, {0, 4, 5, 0}, {0, 5, 5, 200}, {1, 3, 5, 0}, {1, 4, 5, 200}, {1, 5, 5, 400}, {1, 1, 3, 0},
    };
    for (const Case& c : cases) {
        SetLevel("Life:1", c.megaLevel);
        auto* life = Make<ExtraLife>({{100, 0}, {0, 1}});
        // The icing has nothing to stretch: an extra life always lasts a tenth of a second.
        life->SetUpConsumableValues(3);
        EXPECT_FLOAT_EQ(life->GetDuration(), 0.1f);
        EXPECT_EQ(life->bonusLifeValue, c.megaLevel > 0 ? 2 : 1);
        controller->m_CurrentLife = c.livesBefore;
        // A count other than 0 shows that the payment is added to the coins already held and does
        // not replace them.
        controller->m_Coins = 7;
        // Noted before the start so that a payment into the saved balance would show up.
        const int profileCoins = profile->coins;

        Start(*life);

        EXPECT_EQ(controller->m_CurrentLife, c.livesAfter) << "mega " << c.megaLevel << ", lives " << c.livesBefore;
        EXPECT_EQ(controller->m_Coins, 7 + c.sprinkles) << "mega " << c.megaLevel << ", lives " << c.livesBefore;
        EXPECT_EQ(profile->coins, profileCoins) << "the run's counter, not the balance";
        // The instance from this case must not still be listed when the next one starts.
        controller->m_ActiveConsumables.clear();
    }
}

TEST_F(PowerupKindsTest, TheReserveExtraLifeIsRefusedAtExactlyFiveLives) {
    auto* life = Make<ExtraLife>({{100, 0}, {0, 1}});
    // Five is the cap, so 4 is the highest count that still allows it. The check reads only the
    // current lives and works without SetUpConsumableValues.
    for (const auto& [lives, usable] : {std::pair{4, true}, std::pair{5, false}, std::pair{1, true}}) {
        controller->m_CurrentLife = lives;
        EXPECT_EQ(life->CanBeUsed(*controller), usable) << lives << " lives";
    }
}

TEST_F(PowerupKindsTest, TheShippedCatalogueLoadsTheFourKindsInTheSpawnersOrder) {
    // Reads the real content from the source tree, so this test fails when the data itself is
    // wrong.
    Content::SetRoot(CW_SOURCE_CONTENT_DIR);
    // A scene and backend of its own keep the shipped assets apart from the fixture's.
    Scene shipped;
    HeadlessBackend frames;
    const AsyncOperation op = AssetCatalogue::For(shipped).LoadAssetAsync("ConsumableDatabase");
    // The load finishes over several frames, so the scene is stepped until it is done; if it never
    // is, the test stops here before it asks for a result.
    ASSERT_TRUE(frames.StepUntil(shipped, [&] { return op.isDone(); }, 30));
    auto* database = op.Result<game::ConsumableDatabase>();
    ASSERT_NE(database, nullptr) << op.error();
    // Covers both Load and the set-up calls in the loop, so the check after the loop catches a
    // shipped template with too few properties.
    LogCapture log;

    database->Load();

    using Type = Consumable::ConsumableType;
    const std::vector<std::pair<Type, std::string>> expected = {
        {Type::COIN_MAG, "Magnet"}, {Type::SCORE_MULTIPLAYER, "Multiplier"}, {Type::INVINCIBILITY, "Invincible"},
        {Type::EXTRALIFE, "Life"}};
    // Fatal on purpose: the loop uses the expected list's indices on the database.
    ASSERT_EQ(database->consumbales.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Consumable* entry = database->consumbales[i].get();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetConsumableType(), expected[i].first);
        EXPECT_EQ(entry->GetConsumableName(), expected[i].second);
        // The lookup has to return the very entry from the list, not merely one of the same kind.
        EXPECT_EQ(game::ConsumableDatabase::GetConsumbale(expected[i].first), entry);
        // The duration and spawn chance are worked out here, so the checks on them have to come
        // after it.
        entry->SetUpConsumableValues(1);
        EXPECT_GT(entry->GetDuration(), 0) << expected[i].second;
        EXPECT_GT(entry->selfSpawnChance, 0) << expected[i].second;
        EXPECT_TRUE(entry->activatedSound) << expected[i].second;
        EXPECT_FALSE(entry->ActivatedParticleReference.empty()) << expected[i].second;
    }
    EXPECT_EQ(log.CountContaining("upgradable properties but its kind reads"), 0u);
    // The static dictionary refers to templates from this asset, so it is cleared before the asset
    // is released and cannot reach a later test.
    game::ConsumableDatabase::ResetForTests();
    AssetCatalogue::For(shipped).Release(op);
}
