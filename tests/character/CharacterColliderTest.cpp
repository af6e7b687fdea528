// The donut's collision body: contacts delivered by the engine's physics, sorted by layer into
// pickups credited at once, power-ups, hits that cost a life and throws while invincible.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "character/CharacterRunTypes.h"
#include "character/CharacterTestSupport.h"
#include "character/DeathTypeAssigner.h"
#include "character/SprinkleDonutManager.h"
#include "character/ThemeData.h"
#include "obstacles/Mug.h"
#include "obstacles/Obstacle.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"
#include "platform/services/GamesService.h"
#include "powerups/Consumable.h"
#include "profile/PlayerData.h"
#include "profile/ProfileTestSupport.h"
#include "services/GameServices.h"
#include "support/EngineTest.h"
#include "track/Coin.h"
#include "track/Pooler.h"
#include "track/TrackManager.h"

namespace {

using namespace platform;
using game::CharacterCollider;
using game::CharacterInputController;
using game::Coin;
using game::TrackManager;

using cwtest::ShippedCharacterGraph;

// Stands in for a real obstacle. Spawn finishes at once because the tests place the object
// themselves, and impacts counts the Impacted calls, so a test can tell a single hit from a
// repeated one.
class TestObstacle : public game::Obstacle {
public:
    int impacts = 0;
    Routine Spawn(Ref<game::TrackSegment>, float) override { co_return; }
    void Impacted() override { ++impacts; }
    const char* TypeName() const override { return "TestBarricade"; }
};

// Reports itself as INVINCIBILITY, but its Started ends at once and grants nothing. What the
// power-up test sees therefore comes from the contact being handled, not from an effect of the
// power-up.
class TestPowerup : public game::Consumable {
public:
    ConsumableType GetConsumableType() const override { return ConsumableType::INVINCIBILITY; }
    std::string GetConsumableName() const override { return "TestPowerup"; }
    void SetUpConsumableValues(float) override {}
    Routine Started(Ref<CharacterInputController>) override { co_return; }
};

// The shapes of hazard that Hazard builds. They differ in where the danger type and score are
// found: on an obstacle beside the collider, on an obstacle on the parent, on a DeathTypeAssigner,
// or nowhere at all.
enum class Kind { Obstacle, ObstacleWithMug, Marker, Bare };

// Builds a donut at rest inside a scene and lets physics deliver the contacts. A test places an
// object that overlaps the body, calls Frame, then reads the profile, controller, track and
// animator. Since the donut never has to run into anything, one frame is enough for a contact to
// be handled.
class ColliderTest : public cwtest::GameTest {
protected:
    static constexpr float kFrame = 1.0f / 30;
    static inline const Vector3 kBodyAt{0, 0, 2};  // where Init puts the controller

    void SetUp() override {
        GameTest::SetUp();
        game::RegisterCharacterRunTypes();
        // The coin pool and the shader globals are static and outlive a scene, so they are cleared
        // both here and in TearDown. Otherwise coins or a blinking value from one test would reach
        // the next.
        Coin::coinPool.reset();
        Shader::ResetGlobals();
        scene = std::make_unique<Scene>();
        game::PlayerData::Create();
        profile = game::PlayerData::instance();
        ASSERT_NE(profile, nullptr);

        track = scene->CreateObject("Track")->AddComponent<TrackManager>();
        // With the component disabled, the track does not advance the run by itself. Its moving
        // flag is set by hand, and the tests write score, distance and theme directly.
        track->SetEnabled(false);
        track->m_IsMoving = true;
        services = scene->CreateObject("GameServices")->AddComponent<game::GameServices>();

        GameObject* player = scene->CreateObject("Player");
        controller = player->AddComponent<CharacterInputController>();
        GameObject* slot = scene->CreateObject("CharacterSlot", &player->transform());
        box = slot->AddComponent<BoxCollider>();
        box->SetSize({1, 2, 1});
        box->SetCenter({0, 1, 0});
        box->SetIsTrigger(true);
        // Objects made by Touching carry a collider but no rigidbody, so the donut's is normally
        // the only one in a contact. Being kinematic, it is not pushed or dropped by physics and
        // stays where the hazards are placed.
        slot->AddComponent<Rigidbody>()->isKinematic = true;
        slot->AddComponent<AudioSource>();
        body = slot->AddComponent<CharacterCollider>();
        body->controller = controller;
        ko = scene->CreateObject("KO", &slot->transform())->AddComponent<ParticleSystem>();
        body->koParticle = ko;

        GameObject* model = scene->CreateObject("Donut", &slot->transform());
        character = model->AddComponent<game::Character>();
        character->characterName = "Donut";
        animator = model->AddComponent<Animator>();
        // The shipped animation graph is used, so the state names passed to InState are checked
        // against the real states and transitions.
        animator->controller = ShippedCharacterGraph();
        character->animator = animator;
        // Nothing in this setup hands the coat to the body. The sprinkle coat test asserts that
        // the body's sDM points at it all the same.
        coat = model->AddComponent<game::SprinkleDonutManager>();

        controller->trackManager = track;
        controller->characterCollider = body;
        controller->character = character;
        StartRun(1);
        // The body takes its career throw count from the profile when it starts, on the first frame.
        profile->thrownObstacles = 50;
        // After this frame the body holds its own count of 50. A later write to the profile no
        // longer reaches it, which is why tests that need another count set m_thrownObstacles on
        // the body.
        Frame();
    }
    // The scene is destroyed here rather than left to the member destructors, because backend is
    // declared after scene and would otherwise be gone first. The raw pointers in the fixture
    // dangle from this point on.
    void TearDown() override {
        Coin::coinPool.reset();
        scene.reset();
        Shader::ResetGlobals();
        GameTest::TearDown();
    }

    // The order matters. maxLife comes first because Init refills the current life from it, and
    // StartRunning comes last because Begin leaves the controller not running. Tests call this
    // again to get more lives or to revive the donut between cases.
    void StartRun(int lives) {
        controller->maxLife = lives;
        controller->Init();
        controller->Begin();
        controller->StartRunning();
    }
    // A trigger box on a layer, overlapping the donut's body.
    GameObject* Touching(const std::string& name, int layer, Transform* parent = nullptr) {
        GameObject* o = scene->CreateObject(name, parent);
        o->layer = layer;
        // The donut's box is 1 by 2 by 1 with its centre one unit up, so it spans y 0 to 2 around
        // kBodyAt. A centre at y 0.5 lies inside it, and the two overlap whatever the new
        // collider's size.
        o->transform().SetPosition(kBodyAt + Vector3(0, 0.5f, 0));
        auto* b = o->AddComponent<BoxCollider>();
        b->SetIsTrigger(true);
        return o;
    }
    TestObstacle* ObstacleTouching(const std::string& name, int dangerType = 0, int hitScore = 1) {
        auto* o = Touching(name, LayerMask::kObstacle)->AddComponent<TestObstacle>();
        o->IDDangerType = dangerType;
        o->hitScore = hitScore;
        return o;
    }
    // Returns the object that carries the collider, which for the mug case is the child and not
    // the root. Callers can then check the collider, rigidbody and lifetime in the same way for
    // each kind. A Bare hazard ignores dangerType and hitScore, having no component to hold them.
    GameObject* Hazard(Kind kind, const std::string& name, int dangerType, int hitScore) {
        if (kind == Kind::Obstacle) return &ObstacleTouching(name, dangerType, hitScore)->gameObject();
        if (kind == Kind::ObstacleWithMug) {
            // The mug marker and the obstacle sit on the parent; the collider on a child.
            GameObject* mug = scene->CreateObject(name + " root");
            mug->AddComponent<game::Mug>();
            auto* o = mug->AddComponent<TestObstacle>();
            o->IDDangerType = dangerType;
            o->hitScore = hitScore;
            return Touching(name, LayerMask::kObstacle, &mug->transform());
        }
        GameObject* o = Touching(name, LayerMask::kObstacle);
        if (kind == Kind::Marker) {
            auto* m = o->AddComponent<game::DeathTypeAssigner>();
            m->IDDangerType = dangerType;
            m->hitScore = hitScore;
        }
        return o;
    }
    void Frame(int n = 1) { backend.Step(*scene, n); }
    bool InState(const char* name) { return animator->GetCurrentAnimatorStateInfo().IsName(name); }
    float Blink() const { return Shader::GetGlobalFloat("_BlinkingValue"); }
    // Counts the unlock calls recorded for one id instead of asking whether it is unlocked, so an
    // achievement reported twice shows up as 2.
    int ThrowReports(const char* id) const {
        const auto& calls = GamesService::calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const GamesServiceCall& c) {
            return c.kind == GamesServiceCall::Kind::Unlock && c.id == id;
        }));
    }

    // Declared first, so it is constructed before the other members and destroyed after them. It
    // already exists when SetUp creates the profile.
    cwtest::TempDataDir dir;
    std::unique_ptr<Scene> scene;
    HeadlessBackend backend;
    game::PlayerData* profile = nullptr;
    TrackManager* track = nullptr;
    game::GameServices* services = nullptr;
    CharacterInputController* controller = nullptr;
    BoxCollider* box = nullptr;
    CharacterCollider* body = nullptr;
    ParticleSystem* ko = nullptr;
    game::Character* character = nullptr;
    Animator* animator = nullptr;
    game::SprinkleDonutManager* coat = nullptr;
};

TEST_F(ColliderTest, PickupsAreCreditedToTheProfileAtOnce) {
    // The first two flags set up the multiplier, the next three describe the pickup, and the last
    // three numbers are the expected credit in both the profile and the run.
    struct Case {
        const char* name;
        bool multiplier, affectsPremium;
        bool premium, candy, star;
        int coins, candies, stars;
    };
    // Each coin is given a value of 2, so a sprinkle pays 2, or 2 x 2 = 4 when doubled. Premium
    // items ignore that value: a candy counts as 1, or 2 if the multiplier also covers premium. An
    // item flagged as both candy and star is credited to both counters.
    const Case cases[] = {
        {"sprinkle worth 2", false, false, false, false, false, 2, 0, 0},
        {"sprinkle under x2", true, false, false, false, false, 4, 0, 0},
        {"candy under x2 for sprinkles only", true, false, true, true, false, 0, 1, 0},
        {"sprinkle under x2 for everything", true, true, false, false, false, 4, 0, 0},
        {"candy under x2 for everything", true, true, true, true, false, 0, 2, 0},
        {"star under x2 for everything", true, true, true, false, true, 0, 0, 2},
        {"candy that is also a star", false, false, true, true, true, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // The cases share one run and credits add up, so both sets of counters are zeroed.
        // m_SprinklesGathered is left alone on purpose: the total of 3 after the loop comes from
        // the first, second and fourth cases.
        profile->coins = profile->premiumCandy = profile->premiumStar = 0;
        controller->m_Coins = controller->m_PremiumCandy = controller->m_PremiumStar = 0;
        body->SetMultipliedValues(c.multiplier, c.affectsPremium, 2);

        GameObject* pickup = Touching(c.name, LayerMask::kCollectable);
        Coin* coin = pickup->AddComponent<Coin>();
        coin->value = 2;
        coin->isPremium = c.premium;
        coin->isPremiumCandy = c.candy;
        coin->isPremiumStar = c.star;
        // Listed as magnetised before the contact, so the later check that the list is empty
        // proves that collecting a pickup also takes it out of the magnet's pull.
        body->magnetCoins.emplace_back(pickup);
        // A Ref turns false once its object is destroyed. The raw pointer could not be tested
        // after the frame, since premium pickups no longer exist by then.
        const Ref<GameObject> ref = pickup;
        Frame();

        EXPECT_EQ(profile->coins, c.coins) << c.name;
        EXPECT_EQ(controller->coins(), c.coins) << c.name;
        EXPECT_EQ(profile->premiumCandy, c.candies) << c.name;
        EXPECT_EQ(controller->premiumCandy(), c.candies) << c.name;
        EXPECT_EQ(profile->premiumStar, c.stars) << c.name;
        EXPECT_EQ(controller->premiumStar(), c.stars) << c.name;
        EXPECT_TRUE(body->magnetCoins.empty()) << c.name;
        // Sprinkles leave the track for the pool, premium items go back to the catalogue.
        if (c.premium) {
            EXPECT_FALSE(ref) << c.name;
        } else {
            EXPECT_FALSE(ref->activeSelf()) << c.name;
        }
    }
    EXPECT_EQ(body->m_SprinklesGathered, 3) << "sprinkle pickups are counted, premium ones are not";

    // With the multiplier switched off, both factors fall back to 1, even though a factor of 2 and
    // the premium flag are still passed in.
    body->SetMultipliedValues(false, true, 2);
    EXPECT_EQ(body->coinMultiplyValue, 1);
    EXPECT_EQ(body->premiumValue, 1);
}

// Three contacts arrive in the same frame and only one may have an effect. An object on the
// power-up layer without a Consumable is passed over, and a Coin on layer 11 pays nothing, because
// the layer is what selects the handling and not the component.
TEST_F(ColliderTest, PowerUpContactsStartThePowerUpAndOtherLayersAreIgnored) {
    Touching("Shield", LayerMask::kPowerup)->AddComponent<TestPowerup>();
    Touching("Empty power-up", LayerMask::kPowerup);
    Touching("Sprinkle on layer 11", 11)->AddComponent<Coin>();
    Frame();
    ASSERT_EQ(controller->consumables().size(), 1u);
    EXPECT_EQ(controller->consumables()[0]->gameObject().name, "Shield");
    EXPECT_EQ(profile->coins, 0);
    EXPECT_EQ(controller->currentLife(), 1);
}

TEST_F(ColliderTest, AHitWithLivesLeftCostsOneThenBlinksAndThrowsWhatFollows) {
    // SetUp started a run with one life. Two are needed here so that the first hit leaves one and
    // starts the protection instead of ending the run.
    StartRun(2);
    LogCapture log;
    TestObstacle* first = ObstacleTouching("Barrier", 1, 3);
    Frame();

    EXPECT_EQ(controller->currentLife(), 1);
    EXPECT_FALSE(controller->m_IsRunning);
    EXPECT_TRUE(InState("HitSplat"));
    EXPECT_EQ(first->impacts, 1);
    EXPECT_FALSE(first->GetComponent<BoxCollider>()->enabled()) << "it cannot hit twice";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Player has impacted Barrier"));
    // The pitch of the hit sound may vary by 0.2 either way, from 0.8 to 1.2. The extra 1e-6 only
    // absorbs float rounding at the ends.
    EXPECT_NEAR(body->audio()->pitch, 1.0f, 0.2f + 1e-6f);
    EXPECT_TRUE(body->m_Invincible);
    EXPECT_FLOAT_EQ(Blink(), 1);

    // Blinking: the value flips every tenth of a second.
    bool sawOff = false;
    // Six frames are 0.2 s, long enough for the value to flip. The loop asks only whether it was
    // off at some point, so the test does not depend on the exact frame of the flip.
    for (int i = 0; i < 6; ++i) {
        Frame();
        sawOff = sawOff || Blink() == 0;
    }
    EXPECT_TRUE(sawOff);

    // Touched while protected, so it is thrown instead of costing a life. Its hitScore of 3
    // becomes 3 coins, its collider turns solid and it gains a rigidbody.
    TestObstacle* second = ObstacleTouching("Second barrier", 1, 3);
    Frame();
    EXPECT_EQ(controller->currentLife(), 1);
    EXPECT_EQ(profile->coins, 3);
    EXPECT_EQ(second->impacts, 1);
    EXPECT_FALSE(second->GetComponent<BoxCollider>()->isTrigger());
    EXPECT_NE(second->GetComponent<Rigidbody>(), nullptr);

    // Two seconds after the hit the protection is over.
    Frame(50);  // 1.9 s after the hit
    EXPECT_TRUE(body->m_Invincible);
    // 6 + 1 + 50 frames have passed since the hit, which is 1.9 s. Four more make 61 frames or
    // about 2.03 s, just past the limit of two seconds.
    Frame(4);
    EXPECT_FALSE(body->m_Invincible);
    EXPECT_FLOAT_EQ(Blink(), 0);
    ObstacleTouching("Third barrier");
    Frame();
    EXPECT_EQ(controller->currentLife(), 0);
}

TEST_F(ColliderTest, EachDangerTypePlaysItsHitAnimation) {
    StartRun(20);
    // Type 9 has no animation of its own here and plays the same plain Hit as type 0. The nine
    // entries each cost a life, which takes the 20 lives down to the 11 checked at the end.
    const std::pair<int, const char*> cases[] = {{0, "Hit"},      {1, "HitSplat"},      {2, "HitCutV"},
                                                 {3, "HitCutH1"}, {4, "HitCutH2"},      {5, "HitHighImpact"},
                                                 {6, "HitPieced"}, {7, "HitFall"},       {9, "Hit"}};
    for (const auto& [type, state] : cases) {
        // Each hit starts the protection. Without clearing it, the next obstacle would be thrown,
        // and neither the animation nor the life count would change.
        body->SetInvincibleExplicit(false);
        ObstacleTouching("Danger " + std::to_string(type), type);
        Frame();
        EXPECT_TRUE(InState(state)) << type;
    }
    EXPECT_EQ(controller->currentLife(), 11);
}

TEST_F(ColliderTest, TheLastLifeFillsTheDeathRecord) {
    struct Case {
        Kind kind;
        const char* obstacleType;
        const char* state;
        int mugs;
        bool released;
    };
    // The hazards are named after the expected record, so a marker or a bare collider is recorded
    // under its object's name, "fall". Danger type 2 gives HitCutV wherever a component carries
    // it; the bare collider has none, plays Hit and is the only one destroyed.
    const Case cases[] = {
        {Kind::Obstacle, "TestBarricade", "HitCutV", 0, false},
        {Kind::ObstacleWithMug, "TestBarricade", "HitCutV", 1, false},
        {Kind::Marker, "fall", "HitCutV", 0, false},
        {Kind::Bare, "fall", "Hit", 0, true},
    };
    auto theme = std::make_unique<game::ThemeData>();
    theme->themeName = "House";
    track->m_CurrentThemeData = theme.get();
    for (const Case& c : cases) {
        // Gives back the life the previous case took. The numbers below are written after it, so
        // starting the run cannot overwrite them.
        StartRun(1);
        body->m_DeathData = {};
        track->mugsFlipped = 0;
        track->m_Score = 345;
        track->m_TotalWorldDistance = 678.5f;
        controller->m_Coins = 12;
        controller->m_PremiumCandy = 3;
        profile->sprinklesGatheredTotal = 100;
        body->m_SprinklesGathered = 5;
        body->m_thrownObstacles = 7;

        const Ref<GameObject> hazard = Hazard(c.kind, c.obstacleType, 2, 1);
        Frame();
        const auto& d = body->deathData();
        EXPECT_EQ(controller->currentLife(), 0) << c.obstacleType;
        EXPECT_EQ(d.character, "Donut");
        EXPECT_EQ(d.obstacleType, c.obstacleType);
        EXPECT_EQ(d.themeUsed, "House");
        EXPECT_EQ(d.coins, 12);
        EXPECT_EQ(d.premium, 3);
        EXPECT_EQ(d.score, 345);
        EXPECT_FLOAT_EQ(d.worldDistance, 678.5f);
        // The 5 sprinkles of the run are added to the total of 100, and the run's count returns to
        // zero so that they cannot be added again at the next death.
        EXPECT_EQ(profile->sprinklesGatheredTotal, 105);
        EXPECT_EQ(body->m_SprinklesGathered, 0);
        // The profile held 50 before the first case and ends at 7. The body's count is already a
        // career total, so it replaces the stored number instead of being added to it.
        EXPECT_EQ(profile->thrownObstacles, 7);
        EXPECT_EQ(track->mugsFlipped, c.mugs);
        EXPECT_TRUE(InState(c.state)) << c.obstacleType;
        EXPECT_EQ(!hazard, c.released) << c.obstacleType;
        EXPECT_FALSE(body->m_Invincible) << "no protection after the last life";
    }
}

TEST_F(ColliderTest, TutorialHitsKeepTheLifeAndItsThrowsAreNotCounted) {
    track->SetIsTutorial(true);
    body->m_thrownObstacles = 4;
    ObstacleTouching("Lesson");
    Frame();
    EXPECT_EQ(controller->currentLife(), 1);
    EXPECT_TRUE(body->tutorialHitObstacle());
    EXPECT_TRUE(body->deathData().obstacleType.empty());

    // The first tutorial hit started the protection as usual, so this obstacle is thrown. It pays
    // its hitScore of 2, while the career count stays at 4 and the track's count at 0.
    ObstacleTouching("Lesson two", 0, 2);
    Frame();
    EXPECT_EQ(body->m_thrownObstacles, 4);
    EXPECT_EQ(track->obstacleThrowed, 0);
    EXPECT_EQ(profile->coins, 2) << "still paid";
}

TEST_F(ColliderTest, ThrowsCarryTheCareerCountIntoTheProfileAndReportAchievements) {
    EXPECT_EQ(body->m_thrownObstacles, 50) << "from the profile, when the body started";

    controller->CheatInvincible(true);
    // The count starts at 50, so the tenth throw reaches 60. The report must appear on that throw,
    // neither earlier nor twice.
    for (int i = 1; i <= 10; ++i) {
        ObstacleTouching("Thrown " + std::to_string(i));
        Frame();
        EXPECT_EQ(ThrowReports("Throw60Obstacles"), i == 10 ? 1 : 0) << i;
    }
    EXPECT_EQ(body->m_thrownObstacles, 60);
    EXPECT_EQ(track->obstacleThrowed, 10);
    EXPECT_EQ(profile->thrownObstacles, 50) << "the profile learns it at death";
    EXPECT_EQ(ThrowReports("Throw150Obstacles"), 0);

    // Only with the cheat off can the next obstacle hit. It takes the single life, and that death
    // writes the count of 60 to the profile.
    controller->CheatInvincible(false);
    ObstacleTouching("Killer");
    Frame();
    EXPECT_EQ(profile->thrownObstacles, 60);

    // Higher counts report every threshold they pass (the reporter leaves unlocked ones alone).
    body->m_thrownObstacles = 300;
    body->AwardThrownObstacles();
    EXPECT_EQ(ThrowReports("Throw150Obstacles"), 1);
    EXPECT_EQ(ThrowReports("Throw300Obstacles"), 1);
    // Still 1 although a count of 300 passes this threshold again, because it was already reported
    // at the tenth throw.
    EXPECT_EQ(ThrowReports("Throw60Obstacles"), 1);
}

TEST_F(ColliderTest, AThrowTurnsTheHazardIntoAFlyingBodyAndPaysWholeSprinkles) {
    struct Case {
        Kind kind;
        float bonus;
        float gravityChance;
        int hitScore;
        int paid;
    };
    // The bonus is cut to a whole number before it multiplies the score, so 2.9 with a score of 4
    // pays 2 x 4 = 8. A bare collider has no score to multiply and pays 1, whatever the bonus.
    const Case cases[] = {
        {Kind::Obstacle, 1.5f, 0, 3, 3},  // 1.5 pays as 1
        {Kind::Obstacle, 2, 100, 3, 6},
        {Kind::Marker, 2.9f, 0, 4, 8},
        {Kind::Bare, 5, 100, 4, 1},
    };
    controller->CheatInvincible(true);
    for (const Case& c : cases) {
        profile->coins = 0;
        body->SetInvincitibilitySprinkleBonus(c.bonus);
        // The tests use only 0 and 100, which leave nothing to chance, so the gravity flag can be
        // checked exactly.
        body->obstacleGravityChance = c.gravityChance;
        GameObject* parent = scene->CreateObject("Animated root");
        // An animator above the hazard could go on driving its position and work against the
        // physics, so a throw has to switch it off.
        auto* parentAnimator = parent->AddComponent<Animator>();
        GameObject* hazard = Hazard(c.kind, "Flying", 0, c.hitScore);
        hazard->transform().SetParent(&parent->transform(), true);
        const Ref<GameObject> ref = hazard;
        Frame();

        EXPECT_EQ(profile->coins, c.paid) << c.bonus;
        // A bare collider is destroyed instead of thrown. The raw hazard pointer must not be used
        // after this, hence the early continue.
        if (c.kind == Kind::Bare) {
            EXPECT_FALSE(ref);
            continue;
        }
        EXPECT_FALSE(hazard->GetComponent<BoxCollider>()->isTrigger());
        EXPECT_FALSE(parentAnimator->enabled());
        const Rigidbody* rb = hazard->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_FLOAT_EQ(rb->mass, 2);
        EXPECT_EQ(rb->useGravity, c.gravityChance > 0);
        // The throw and its effect are a frame apart: the rigidbody is added in the first frame,
        // and its speed is read once physics has stepped again.
        Frame();
        EXPECT_GT(rb->velocity.z, 0) << "thrown down the track";
    }
    EXPECT_EQ(controller->currentLife(), 1);

    // A hazard that already has a body keeps it, and says so.
    LogCapture log;
    GameObject* moving = Hazard(Kind::Obstacle, "Patrol", 0, 1);
    moving->AddComponent<Rigidbody>()->isKinematic = true;
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "rigidbody already there, name is Patrol of Patrol"));
}

TEST_F(ColliderTest, TheSprinkleCoatFollowsTheFirst200Pickups) {
    ASSERT_EQ(body->sDM, coat);
    // Calls the body directly instead of staging 200 contacts. No frame runs, so the coat has to
    // be updated within the call itself.
    for (int i = 0; i < 200; ++i) body->CoinGathered(1);
    EXPECT_EQ(coat->m_count, 200);
    coat->m_count = 7;  // so a late update would show
    body->CoinGathered(1);
    EXPECT_EQ(coat->m_count, 7);
    // Only the coat stops at 200. The pickup count, the profile and the run's coins all go on to
    // 201.
    EXPECT_EQ(body->sCount, 201);
    EXPECT_EQ(profile->coins, 201);
    EXPECT_EQ(controller->coins(), 201);
}

TEST_F(ColliderTest, InitHidesTheKnockOutAndASlideRestoresTheBox) {
    // Both states are set the wrong way round first, so the checks fail unless Init really resets
    // them.
    ko->gameObject().SetActive(true);
    body->SetInvincibleExplicit(true);
    body->Init();
    EXPECT_FALSE(ko->gameObject().activeSelf());
    EXPECT_FALSE(body->m_Invincible);

    // Sliding halves both the height and the centre: 2 becomes 1 and 1 becomes 0.5. The bottom of
    // the box stays at 0.5 - 0.5 = 0, so the donut keeps its feet on the ground while its top
    // drops.
    body->Slide(true);
    EXPECT_EQ(box->size(), Vector3(1, 1, 1));
    EXPECT_EQ(box->center(), Vector3(0, 0.5f, 0));
    body->Slide(false);
    EXPECT_EQ(box->size(), Vector3(1, 2, 1));
    EXPECT_EQ(box->center(), Vector3(0, 1, 0));
}

TEST_F(ColliderTest, MagnetisedSprinklesAreDrawnToTheBody) {
    GameObject* near = scene->CreateObject("Near");
    near->transform().SetPosition(kBodyAt + Vector3(0, 0, 5));
    GameObject* pooled = scene->CreateObject("Pooled");
    pooled->SetActive(false);
    body->magnetCoins = {near, pooled};
    Frame();
    // The pull is 10 units a second, or a third of a unit in this frame, taking the sprinkle from
    // z 7 to about 6.67.
    EXPECT_NEAR(near->transform().position().z, kBodyAt.z + 5 - 10 * kFrame, 1e-4);
    EXPECT_EQ(body->magnetCoins.size(), 1u) << "a sprinkle back in the pool is no longer pulled";
}

TEST_F(ColliderTest, ALaterProtectionReplacesTheBlinkingInsteadOfEndingWithIt) {
    body->SetInvincible(2);
    Frame(30);
    body->SetInvincible(5);  // the invincibility power-up, picked up while still blinking
    // 30 + 45 frames are 2.5 s, past the end of the first protection. If its timer were still
    // running, it would have switched the flag off at 2 s.
    Frame(45);
    EXPECT_TRUE(body->m_Invincible) << "2.5 s in, inside the power-up's five seconds";
    // 45 + 110 frames are about 5.17 s since the second call, so the five seconds count from that
    // call and not from the first.
    Frame(110);
    EXPECT_FALSE(body->m_Invincible);
    EXPECT_FLOAT_EQ(Blink(), 0);

    // Cleared by someone else (the power-up ending): the blinking stops with it.
    body->SetInvincible(5);
    Frame(3);
    body->SetInvincibleExplicit(false);
    // The blinking notices the cleared flag on its next frame and leaves the shader value at 0,
    // well before its five seconds are up.
    Frame();
    EXPECT_FLOAT_EQ(Blink(), 0);
    EXPECT_FALSE(body->m_Invincible);
}

}  // namespace
