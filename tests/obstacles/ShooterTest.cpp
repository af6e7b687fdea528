/*
 * Checks the obstacles that shoot: where they stand, when they wake, how cannon and turret time
 * their shots, and what a shot does to the donut. ShooterTest keeps three live segments, where the
 * second in the list counts as next, and tests move the run on by replacing that list. Time passes
 * only through stepped frames, so delays turn into exact frame counts. ShotHitTest adds a player
 * with a collision body and passes the shot's collider to it directly. Many checks compare a
 * fired, hit or thrown shot with its state after Reset, which has to make it ready to hurt again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "character/CharacterRunTypes.h"
#include "character/CharacterTestSupport.h"
#include "obstacles/CannonObstacle.h"
#include "obstacles/LookAtPlayer.h"
#include "obstacles/ObstacleTypes.h"
#include "obstacles/Projectile.h"
#include "obstacles/ProximityTriggeredObstacle.h"
#include "obstacles/TurretObstacle.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TrackSlotTest.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

using namespace platform;
using game::CannonObstacle;
using game::CharacterCollider;
using game::CharacterInputController;
using game::LookAtPlayer;
using game::Projectile;
using game::ProximityTriggeredObstacle;
using game::TrackManager;
using game::TrackSegment;
using game::TurretObstacle;

namespace {

constexpr float kLaneOffset = 2;
// The length of one backend step, as these tests count time. Seconds() and the expected firing
// times hold only while a step advances the scene by this much.
constexpr float kFrame = 1.0f / 30;

std::filesystem::path FixtureDir() { return std::filesystem::path(__FILE__).parent_path() / "shooter_fixtures"; }

// A run controller with two live segments (the donut's and the next one), a segment turned a
// quarter round so lane shifts and facing are checked along the segment's own axes, and the
// shooter fixtures in the catalogue.
class ShooterTest : public cwtest::TrackSlotTest {
protected:
    ShooterTest() : TrackSlotTest(FixtureDir(), kLaneOffset) {}
    void SetUp() override {
        TrackSlotTest::SetUp();
        // The controller's own update is switched off, so the segment list and the moving flag set
        // by hand below stay as each test leaves them. Routines can still be started on it.
        track->SetEnabled(false);
        current = MakeSegment();
        next = MakeSegment();
        later = MakeSegment();
        // Order matters: index 0 is the segment the donut is on and index 1 is the next one. An
        // obstacle on later sleeps until a test drops current from the list.
        track->m_Segments = {current, next, later};
        track->m_IsMoving = true;
    }
    GameObject* SpawnOne(game::Obstacle& obstacle, TrackSegment* target) {
        // The segment may already hold copies from earlier seeds, so a new one is recognised by
        // the list growing.
        const std::size_t before = target->objectRoot->transform().children().size();
        const RoutineHandle h = track->StartRoutine(obstacle.Spawn(target, 0.5f));
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(backend.StepUntil(*scene, [&] { return !h.running(); }, 60));
        const auto& children = target->objectRoot->transform().children();
        // New children go to the end, so the last one is the new copy. Null means that the spawn
        // placed nothing.
        return children.size() > before ? &children.back()->gameObject() : nullptr;
    }
    void Frames(int n) { backend.Step(*scene, n); }
    // Steps until the time given (from now) has passed, in whole frames.
    void Seconds(float s) { Frames(static_cast<int>(std::ceil(s / kFrame - 1e-3f))); }

    // A cannon with one shot child, built by hand so each test sets only what it is about.
    CannonObstacle* MakeCannon(int munitions) {
        GameObject* root = scene->CreateObject("Cannon");
        root->layer = LayerMask::kObstacle;
        auto* cannon = root->AddComponent<CannonObstacle>();
        cannon->munitions = munitions;
        // With minimum and maximum equal, the random delay has just one possible value and the
        // firing times can be worked out in advance.
        cannon->minChargingDelay = cannon->maxChargingDelay = 0.5f;
        cannon->minTimeBetweenShots = cannon->maxTimeBetweenShots = 4;
        GameObject* shot = scene->CreateObject("Shot", &root->transform());
        shot->layer = LayerMask::kObstacle;
        shot->transform().SetLocalPosition({0, 0.5f, 0.5f});
        // Turned half round, so the shot's own forward points back into the cannon. It flies along
        // its own backwards, which is the cannon's +z.
        shot->transform().SetLocalRotation(glm::angleAxis(glm::radians(180.0f), kVectorUp));
        shot->AddComponent<SphereCollider>()->SetIsTrigger(true);
        shot->AddComponent<Projectile>();
        // The cannon is returned without Setup being called, so a test can choose when its timer
        // begins. projectileScript is filled in only after a frame has passed.
        cannon->projectile = shot;
        return cannon;
    }

    TrackSegment* current = nullptr;
    TrackSegment* next = nullptr;
    TrackSegment* later = nullptr;
};

// The copy's lane along the slot's right, in lane spacings, and whether it faces back down the track.
struct Placement {
    // Starts outside the lanes -1 to 1, so an unset result cannot pass for a real lane.
    int lane = 99;
    bool facesDonut = false;
};
Placement PlacementOf(const GameObject& copy, const TrackSegment& segment) {
    Vector3 pos;
    Quaternion rot;
    segment.GetPointAt(0.5f, pos, rot);
    const Vector3 offset = copy.transform().position() - pos;
    const float lanes = glm::dot(offset, rot * kVectorRight) / kLaneOffset;
    // Both vectors have length 1, so the dot product is the cosine of the angle between them: -1
    // means straight back down the track.
    const float facing = glm::dot(copy.transform().forward(), rot * kVectorForward);
    return {static_cast<int>(std::lround(lanes)), facing < -0.999f};
}

TEST_F(ShooterTest, ShootersStandInOneLaneFacingTheDonutAndKnowTheirSegment) {
    auto* cannon = LoadTemplate<CannonObstacle>("Cannon");
    auto* turret = LoadTemplate<TurretObstacle>("Turret");
    ASSERT_TRUE(cannon && turret);
    std::set<int> cannonLanes;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        // One seed covers both spawns, and the cannon goes first. Swapping them would change which
        // lanes the cannon gets from these seeds.
        track->random().Seed(seed);
        GameObject* c = SpawnOne(*cannon, later);
        GameObject* t = SpawnOne(*turret, later);
        ASSERT_TRUE(c && t);
        const Placement pc = PlacementOf(*c, *later);
        const Placement pt = PlacementOf(*t, *later);
        cannonLanes.insert(pc.lane);
        EXPECT_EQ(pt.lane, 0) << "forceToCenter keeps the turret in the middle, seed " << seed;
        EXPECT_TRUE(pc.facesDonut && pt.facesDonut) << "seed " << seed;
        EXPECT_EQ(c->GetComponent<CannonObstacle>()->m_OwnSegement.get(), later);
        EXPECT_EQ(t->GetComponent<TurretObstacle>()->m_OwnSegement.get(), later);
        // The cannon is never ready for the proximity wake-up; the turret is.
        EXPECT_FALSE(c->GetComponent<CannonObstacle>()->m_Ready);
        EXPECT_TRUE(t->GetComponent<TurretObstacle>()->m_Ready);
    }
    // Thirty seeds have to reach each of the three lanes, and no other.
    EXPECT_EQ(cannonLanes, (std::set<int>{-1, 0, 1}));

    LogCapture log;
    GameObject* ghost = scene->CreateObject("Ghost Turret");
    EXPECT_EQ(SpawnOne(*ghost->AddComponent<TurretObstacle>(), later), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Unable to load obstacle Ghost Turret."), 1u);
}

TEST_F(ShooterTest, ShooterWakesByChanceOnlyWhileItsSegmentIsNextAndTheRunMoves) {
    // Builds a sleeper without a template or a spawn. The segment is set before Setup, as the
    // wake-up test depends on it.
    auto make = [&](float percentage, TrackSegment* own) {
        auto* o = scene->CreateObject("Sleeper")->AddComponent<ProximityTriggeredObstacle>();
        o->triggerPercentage = percentage;
        o->m_OwnSegement = own;
        o->Setup();
        return o;
    };
    // 100 wakes in the first frame its segment is next; 0 never does; 50 does, but not always at once.
    auto* sure = make(100, next);
    auto* never = make(0, next);
    std::vector<ProximityTriggeredObstacle*> halves;
    for (int i = 0; i < 20; ++i) halves.push_back(make(50, next));
    auto* farAhead = make(100, later);
    auto* notReady = make(100, next);
    // Cleared after make() has run Setup, so this is the flag's last value before the first frame.
    notReady->m_Ready = false;

    track->m_IsMoving = false;
    // Five frames with a sure chance and the right segment: only the stopped run can hold the
    // first sleeper back.
    Frames(5);
    EXPECT_FALSE(sure->m_IsMoving) << "a stopped run wakes nothing";
    track->m_IsMoving = true;
    Frames(1);
    EXPECT_TRUE(sure->m_IsMoving);
    int wokeAtOnce = 0;
    for (const auto* h : halves) wokeAtOnce += h->m_IsMoving ? 1 : 0;
    // Some but not all of the twenty wake in the first frame, which shows that each makes its own
    // draw and that 50 is neither 0 nor 100.
    EXPECT_GT(wokeAtOnce, 0);
    EXPECT_LT(wokeAtOnce, 20);
    // The chance is taken again in later frames, so by now all the halves have to be awake. The
    // three that are barred stay asleep however many frames pass.
    Frames(60);
    EXPECT_FALSE(never->m_IsMoving);
    EXPECT_FALSE(farAhead->m_IsMoving);
    EXPECT_FALSE(notReady->m_IsMoving);
    for (const auto* h : halves) EXPECT_TRUE(h->m_IsMoving);

    // Once the segment ahead becomes next, the far one wakes too.
    track->m_Segments = {next, later};
    // Dropping the front two moves later from index 2 to index 1, so a single frame is enough for
    // a chance of 100.
    Frames(1);
    EXPECT_TRUE(farAhead->m_IsMoving);
}

TEST_F(ShooterTest, CannonFiresOnItsTimerUntilItsMunitionsAreSpent) {
    for (const int munitions : {0, 3}) {
        SCOPED_TRACE(munitions);
        CannonObstacle* cannon = MakeCannon(munitions);
        // A frame for the cannon to find its projectile script, which the check below needs.
        Frames(1);
        auto* shot = cannon->projectile->GetComponent<Projectile>();
        ASSERT_EQ(cannon->projectileScript.get(), shot);
        LogCapture log;
        // Charges at 0.5 s, 4.5 s, 8.5 s; each shot leaves 2.05 s into its charge and is back in the
        // barrel a second before the next charge.
        cannon->Setup();
        // Frames are counted from the Setup call just above, so the charging delay starts at frame
        // 0.
        std::vector<int> firedAt;  // whole tenths of a second at which the shot took off
        bool wasFired = false;
        // Twenty seconds, well past the third shot at about 10.6 s, so a fourth shot or a missing
        // reload would show.
        for (int frame = 1; frame <= 30 * 20; ++frame) {
            Frames(1);
            // Records only the change from not fired to fired; a shot in flight for many frames
            // counts once. The time is rounded to tenths of a second.
            if (shot->fired && !wasFired) firedAt.push_back(static_cast<int>(std::lround(frame * kFrame * 10)));
            wasFired = shot->fired;
        }
        if (munitions == 0) {
            EXPECT_EQ(log.CountContaining("Fire!"), 0u);
            EXPECT_TRUE(firedAt.empty());
            continue;
        }
        EXPECT_EQ(log.Count(LogLevel::Info, "Fire!"), 3u);
        EXPECT_EQ(cannon->munitions, 0);
        ASSERT_EQ(firedAt.size(), 3u);
        // The first shot leaves at 0.5 + 2.05 = 2.55 s, which is 76.5 frames, so it is seen at
        // frame 77: 2.567 s, or 26 tenths. The others follow 4 s apart, at 66 and 106.
        EXPECT_EQ(firedAt, (std::vector<int>{26, 66, 106}));
        EXPECT_FALSE(shot->fired) << "the last shot is reloaded and stays";
    }
}

TEST_F(ShooterTest, ResetReturnsTheShotAlongTheBarrelAndArmsItAgainAfterAHitOrAThrow) {
    CannonObstacle* cannon = MakeCannon(1);
    // Standing on a turned segment off the origin: a world z would be the wrong axis here.
    cannon->transform().SetPositionAndRotation({7, 0, -4}, glm::angleAxis(glm::radians(90.0f), kVectorUp));
    Frames(1);
    GameObject& shotObject = *cannon->projectile;
    auto* shot = shotObject.GetComponent<Projectile>();
    auto* collider = shotObject.GetComponent<SphereCollider>();
    // Kept in the cannon's local space, where the barrel runs along z whatever way the cannon is
    // turned.
    const Vector3 start = shotObject.transform().localPosition();

    shot->Fired();
    Seconds(1);
    const Vector3 flown = shotObject.transform().localPosition();
    // It flew out of the cannon's front (its own backwards), about pSpeed units in a second.
    EXPECT_NEAR(flown.z - start.z, shot->pSpeed, 0.5f);
    // No sideways or upward drift: the whole flight is along the barrel's axis.
    EXPECT_NEAR(glm::length(Vector3(flown.x - start.x, flown.y - start.y, 0)), 0.0f, 1e-4f);

    // Knocked sideways and up, hit (collider off), then thrown (solid, with a body).
    shotObject.transform().SetLocalPosition(flown + Vector3(0.3f, 0.2f, 0));
    // Leaves the shot as a hit and a throw would: collider off, no longer a trigger, and with a
    // body. Reset has to undo all three.
    collider->SetEnabled(false);
    collider->SetIsTrigger(false);
    shotObject.AddComponent<Rigidbody>();
    shot->Reset();
    const Vector3 back = shotObject.transform().localPosition();
    // Reset brings back only the distance along the barrel. The knock of 0.3 sideways and 0.2 up
    // stays, as the next two checks show.
    EXPECT_NEAR(back.z, start.z, 1e-4f);
    EXPECT_NEAR(back.x, flown.x + 0.3f, 1e-4f);
    EXPECT_NEAR(back.y, flown.y + 0.2f, 1e-4f);
    EXPECT_FALSE(shot->fired);
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(collider->isTrigger());
    // The body is gone only after a frame, so its absence is checked after this step, while the
    // collider is right at once.
    Frames(1);
    EXPECT_EQ(shotObject.GetComponent<Rigidbody>(), nullptr);
    Frames(10);
    EXPECT_NEAR(shotObject.transform().localPosition().z, start.z, 1e-4f) << "a reloaded shot waits";
}

TEST_F(ShooterTest, TurretFiresEachShotOnceAlternatingFromEitherStartAndShotsLeaveTheTurningHead) {
    auto* turret = LoadTemplate<TurretObstacle>("Turret");
    ASSERT_NE(turret, nullptr);
    GameObject* player = scene->CreateObject("Donut");
    // The tag goes on before any turret is spawned, so the player is already marked when a
    // turret's head first needs a target.
    player->tag = "Player";
    std::set<std::string> firsts;
    // Enough seeds for both barrels to come up as the first to fire; the set at the end requires
    // it.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        track->random().Seed(seed);
        GameObject* copy = SpawnOne(*turret, later);
        ASSERT_NE(copy, nullptr);
        auto* t = copy->GetComponent<TurretObstacle>();
        // Twenty units ahead and three to the side, so the head has to turn a little and a shot
        // still attached to it would swing along.
        player->transform().SetPosition(copy->transform().position() + copy->transform().forward() * 20.0f +
                                        copy->transform().right() * 3.0f);
        LogCapture log;
        Seconds(2);
        EXPECT_EQ(log.CountContaining("Fire"), 0u) << "asleep while its segment is not next";
        // The copy's segment moves from third to second place and so becomes next, which wakes the
        // turret.
        track->m_Segments = {next, later};
        Seconds(3);
        // Put back so that the next seed's copy begins asleep again. Turrets from earlier seeds
        // have no munitions left and add no lines to the log.
        track->m_Segments = {current, next, later};
        std::vector<std::string> shots;
        for (const LogLine& line : log.lines())
            if (line.text.rfind("Fire", 0) == 0) shots.push_back(line.text);
        ASSERT_EQ(shots.size(), 2u) << "seed " << seed;
        // The count in the line is what is left after the shot: 1 after the first of two, then 0.
        // If the first line names Fire1 the second has to name Fire2, and the other way round.
        const bool oneFirst = shots[0] == "Fire1, munitions left: 1";
        EXPECT_EQ(shots[1], oneFirst ? "Fire2, munitions left: 0" : "Fire1, munitions left: 0");
        EXPECT_EQ(log.CountContaining("N:"), 1u);
        // The first five characters are the barrel's name, "Fire1" or "Fire2", without the
        // munitions count.
        firsts.insert(shots[0].substr(0, 5));
        EXPECT_EQ(t->munitions, 0);
        ASSERT_TRUE(t->lookAtPlayer);
        EXPECT_TRUE(t->lookAtPlayer->activated);
        for (Projectile* shot : {t->projectile1.get(), t->projectile2.get()}) {
            ASSERT_NE(shot, nullptr);
            EXPECT_TRUE(shot->fired);
            // In flight from the turret's own node: the head's turning no longer swings it.
            EXPECT_EQ(shot->transform().parent(), &copy->transform());
        }
    }
    EXPECT_EQ(firsts, (std::set<std::string>{"Fire1", "Fire2"}));
}

TEST_F(ShooterTest, LookAtPlayerTurnsAtMostItsSpeedAndStopsOnTarget) {
    struct Case {
        Vector3 forward, target;
        float maxRadians, expectedAngle;
    };
    // The second angle is atan(0.1), about 0.0997, which is under the limit of 1 and so is reached
    // in full. Opposite vectors have a zero cross product and give no turning axis, and a zero
    // target gives no direction at all; both need their own handling in TurnTowards.
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, 0.5f, 0.5f},                 // a quarter turn away: limited
        {{0, 0, 1}, {0.1f, 0, 1}, 1.0f, 0.0996687f},        // near: reaches it
        {{0, 0, 1}, {0, 0, -1}, 0.25f, 0.25f},              // straight behind still turns
        {{0, 0, 2}, {0, 0, 0}, 1.0f, 0.0f},                 // on top of it: stays
    };
    for (const Case& c : cases) {
        const Vector3 turned = LookAtPlayer::TurnTowards(c.forward, c.target, c.maxRadians);
        // The turn changes direction only. The last case starts with length 2, which shows that
        // the length is kept and not set to 1.
        EXPECT_NEAR(glm::length(turned), glm::length(c.forward), 1e-4f);
        const float cosine = glm::dot(glm::normalize(turned), glm::normalize(c.forward));
        // Rounding can push the cosine of two equal directions slightly above 1, where acos gives
        // NaN, so it is clamped first.
        const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
        EXPECT_NEAR(angle, c.expectedAngle, 1e-3f);
    }
}

// The donut's collision body as a run has it, with a cannon whose shot overlaps it.
class ShotHitTest : public ShooterTest {
protected:
    void SetUp() override {
        ShooterTest::SetUp();
        game::RegisterCharacterRunTypes();
        GameObject* playerRoot = scene->CreateObject("Player");
        controller = playerRoot->AddComponent<CharacterInputController>();
        GameObject* slot = scene->CreateObject("CharacterSlot", &playerRoot->transform());
        auto* box = slot->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        slot->AddComponent<Rigidbody>()->isKinematic = true;
        slot->AddComponent<AudioSource>();
        body = slot->AddComponent<CharacterCollider>();
        // Body and controller point at each other, here and below; a hit on the body is counted in
        // the controller's lives and coins.
        body->controller = controller;
        GameObject* model = scene->CreateObject("Donut", &slot->transform());
        character = model->AddComponent<game::Character>();
        donutAnimator = model->AddComponent<Animator>();
        donutAnimator->controller = cwtest::ShippedCharacterGraph();
        character->animator = donutAnimator;
        controller->trackManager = track;
        controller->characterCollider = body;
        controller->character = character;

        cannon = MakeCannon(3);
        // The cannon's danger type and score differ from those of its shot further down, so a
        // result shows which of the two was taken as the thing hit.
        cannon->IDDangerType = 1;
        cannon->hitScore = 9;
        // The cannon gets a source and a sound so that a hit credited to it by mistake would be
        // heard as isPlaying.
        cannonSource = cannon->gameObject().AddComponent<AudioSource>();
        cannon->impactedSound = std::make_shared<AudioClip>();
        shot = cannon->projectile->GetComponent<Projectile>();
        shot->IDDangerType = 5;
        shot->hitScore = 2;
        // A frame for the new components to start before a test begins a run.
        Frames(1);
    }
    void StartRun(int lives) {
        // Set before Init, so that the run starts with this many lives. The same controller can be
        // started again within one test.
        controller->maxLife = lives;
        controller->Init();
        controller->Begin();
        controller->StartRunning();
    }
    // The shot's own sphere, not a collider of the cannon. The shot is a child of the cannon, so
    // the hit code has to tell the two apart.
    Collider& ShotCollider() { return *shot->GetComponent<SphereCollider>(); }

    CharacterInputController* controller = nullptr;
    CharacterCollider* body = nullptr;
    game::Character* character = nullptr;
    Animator* donutAnimator = nullptr;
    CannonObstacle* cannon = nullptr;
    AudioSource* cannonSource = nullptr;
    Projectile* shot = nullptr;
};

TEST_F(ShotHitTest, AShotHurtsAsItselfNotAsItsCannonAndHurtsAgainOnceReloaded) {
    StartRun(3);
    // The hit is handed over directly, so the result does not depend on the physics step finding
    // the overlap.
    body->OnTriggerEnter(ShotCollider());
    EXPECT_EQ(controller->m_CurrentLife, 2);
    // The trigger follows the shot's danger type 5; the cannon carries type 1.
    EXPECT_TRUE(donutAnimator->IsTriggerSet(CharacterCollider::s_HitHighImpactHash));
    EXPECT_FALSE(donutAnimator->IsTriggerSet(CharacterCollider::s_HitSplatHash));
    EXPECT_FALSE(cannonSource->isPlaying()) << "the cannon was not the thing hit";
    EXPECT_FALSE(ShotCollider().enabled());
    shot->Reset();
    EXPECT_TRUE(ShotCollider().enabled()) << "the next shot must hurt too";

    // The last life: the record names no obstacle kind for a shot.
    StartRun(1);
    // An invincible donut loses no life, as the next test shows, so the state is cleared to make
    // sure that this hit takes the last one.
    body->SetInvincibleExplicit(false);
    body->OnTriggerEnter(ShotCollider());
    EXPECT_EQ(controller->m_CurrentLife, 0);
    EXPECT_EQ(body->deathData().obstacleType, "fall");
}

TEST_F(ShotHitTest, InvincibilityThrowsAShotAwayForItsOwnScoreAndAReloadBringsItBackArmed) {
    StartRun(3);
    body->SetInvincibleExplicit(true);
    // Coins are compared as a difference, so any the run starts with do not matter.
    const int coinsBefore = controller->m_Coins;
    body->OnTriggerEnter(ShotCollider());
    EXPECT_EQ(controller->m_CurrentLife, 3);
    // The shot's own hitScore of 2; the cannon's would have given 9.
    EXPECT_EQ(controller->m_Coins - coinsBefore, 2);
    EXPECT_FALSE(cannonSource->isPlaying());
    EXPECT_FALSE(ShotCollider().isTrigger());
    // ASSERT, because the later check for a missing body means something only if there was one to
    // remove.
    ASSERT_NE(shot->GetComponent<Rigidbody>(), nullptr);
    Frames(5);
    shot->Reset();
    // As in the reset test, the body's removal shows only after a frame.
    Frames(1);
    EXPECT_TRUE(ShotCollider().isTrigger());
    EXPECT_EQ(shot->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FALSE(shot->fired);
}

}  // namespace
