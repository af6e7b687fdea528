/*
 * Steps small headless scenes and checks kitchen hazards: burners whose flames hop, pieces
 * switched by a random draw, a launcher, falling bodies, an aiming component and a layer helper.
 * The fixture holds the scene, a collider tagged as the player and one that is not, and its Make
 * helpers build hobs whose flame, collider and spark lists share one index per burner. The hob
 * tests step one frame so that the components start, move time on with Seconds, and read the
 * result through Lit and Harmful. The random generator and TrackManager::level are shared by the
 * whole program, so a test that needs given values sets them itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "obstacles/BlenderPlugDisabler.h"
#include "obstacles/FireEffect.h"
#include "obstacles/FireWhenEntered.h"
#include "obstacles/FlameContact.h"
#include "obstacles/GravityEnabler.h"
#include "obstacles/Helpers.h"
#include "obstacles/HobFire.h"
#include "obstacles/LargeHobFires.h"
#include "obstacles/LookAtTarget.h"
#include "obstacles/RandomDisabler.h"
#include "obstacles/RandomGODisabler.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/EngineTest.h"
#include "track/TrackManager.h"

using namespace platform;
using game::FireEffect;
using game::HobFire;
using game::LargeHobFires;

namespace {

constexpr int kFps = 30;  // the headless backend's frame rate

class HobTest : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = std::make_unique<Scene>();
        player = scene->CreateObject("Donut");
        // The tests expect a touch to count when it comes from this object; the crumb below has no
        // such tag.
        player->tag = "Player";
        playerBox = player->AddComponent<BoxCollider>();
        stranger = scene->CreateObject("Crumb")->AddComponent<BoxCollider>();
    }
    void TearDown() override {
        scene.reset();
        GameTest::TearDown();
    }

    // Rounds to whole frames, so a wait can be off by up to half a frame: 2.25 s is 67.5 frames
    // and becomes 68. Checks should therefore keep some distance from the moment a state changes.
    void Seconds(float s) { backend.Step(*scene, static_cast<int>(std::lround(s * kFps))); }

    // A burner: its flame (an effect that starts cold) and its sparks, both children of `root`.
    FireEffect* MakeFlame(GameObject& root, const std::string& name, const Vector3& at) {
        GameObject* flame = scene->CreateObject(name, &root.transform());
        flame->transform().SetLocalPosition(at);
        // Off, so that the particles run when the effect starts them and not by themselves.
        flame->AddComponent<ParticleSystem>()->main.playOnAwake = false;
        return flame->AddComponent<FireEffect>();
    }
    ParticleSystem* MakeSparks(GameObject& root, const std::string& name) {
        auto* sparks = scene->CreateObject(name, &root.transform())->AddComponent<ParticleSystem>();
        sparks->main.playOnAwake = false;
        return sparks;
    }
    // The burner's harmful part: a collider of its own that passes the donut's touch to the hob.
    BoxCollider* MakeCollider(GameObject& root, const Vector3& at) {
        GameObject* burner = scene->CreateObject("Burner", &root.transform());
        burner->layer = 9;
        burner->transform().SetLocalPosition(at);
        auto* box = burner->AddComponent<BoxCollider>();
        // As a trigger it reports the touch without pushing the donut away.
        box->SetIsTrigger(true);
        burner->AddComponent<game::FlameContact>();
        return box;
    }
    // Calls the contact handler directly, so no physics overlap has to be arranged. The burner
    // must come from MakeCollider, which adds the FlameContact; the pointer is not checked.
    static void Touch(Collider& burner, Collider& by) { burner.GetComponent<game::FlameContact>()->OnTriggerEnter(by); }

    // Builds two burners, half a unit to either side of the root. Entry b in each of the three
    // lists belongs to burner b, and the tests rely on that pairing. The lists are filled before
    // the first step, so the hob finds them complete when it starts.
    HobFire* MakeHob() {
        GameObject* root = scene->CreateObject("Hob");
        root->layer = 9;
        auto* hob = root->AddComponent<HobFire>();
        for (int b = 0; b < 2; ++b) {
            const Vector3 at{b == 0 ? -0.5f : 0.5f, 0, 0};
            const std::string n = std::to_string(b);
            hob->fireScripts.emplace_back(MakeFlame(*root, std::string("Flame").append(n), at));
            hob->fireColliders.emplace_back(MakeCollider(*root, at));
            hob->sparkParticles.emplace_back(MakeSparks(*root, std::string("Sparks").append(n)));
        }
        return hob;
    }

    // Builds three lanes of three burners in flat lists: burner p of lane l has index l * 3 + p,
    // so lane 2, place 1 is index 7. Lanes lie at x = -2, 0 and 2, places at z = 0, 0.8 and 1.6.
    // There is one moka per lane, indexed by lane.
    LargeHobFires* MakeBank(float mokaPercentage) {
        GameObject* root = scene->CreateObject("HobBank");
        auto* bank = root->AddComponent<LargeHobFires>();
        bank->mokaSpawnPercentage = mokaPercentage;
        for (int l = 0; l < 3; ++l) {
            const std::string moka = std::string("Moka").append(std::to_string(l));
            bank->mokas.emplace_back(scene->CreateObject(moka, &root->transform()));
            for (int p = 0; p < 3; ++p) {
                const Vector3 at{static_cast<float>(l - 1) * 2, 0, static_cast<float>(p) * 0.8f};
                const std::string n = std::to_string(l * 3 + p);
                bank->fireScripts.emplace_back(MakeFlame(*root, std::string("Flame").append(n), at));
                bank->fireColliders.emplace_back(MakeCollider(*root, at));
                bank->sparkParticles.emplace_back(MakeSparks(*root, std::string("Sparks").append(n)));
            }
        }
        return bank;
    }

    // Returns the indices of the burning flames, counted from the start of the list and not from
    // `from`: if flame 4 burns, asking for lane 1 (from 3, count 3) gives {4}. A negative count
    // means up to the end of the list.
    static std::vector<int> Lit(const std::vector<Ref<FireEffect>>& fires, int from = 0, int count = -1) {
        std::vector<int> out;
        const int end = count < 0 ? static_cast<int>(fires.size()) : from + count;
        for (int b = from; b < end; ++b)
            if (fires[static_cast<std::size_t>(b)]->isBurning()) out.push_back(b);
        return out;
    }
    // Indexes like Lit, so the two results can be compared directly to see whether the colliders
    // match the flames.
    static std::vector<int> Harmful(const std::vector<Ref<Collider>>& colliders, int from = 0, int count = -1) {
        std::vector<int> out;
        const int end = count < 0 ? static_cast<int>(colliders.size()) : from + count;
        for (int b = from; b < end; ++b)
            if (colliders[static_cast<std::size_t>(b)]->enabled()) out.push_back(b);
        return out;
    }

    HeadlessBackend backend;
    std::unique_ptr<Scene> scene;
    // The scene owns these three; they dangle once TearDown has reset it.
    GameObject* player = nullptr;
    BoxCollider* playerBox = nullptr;
    BoxCollider* stranger = nullptr;
};

// One flame at a time, moving every two seconds; the collider catches up half a second after the
// flame, so the burner that just went out is still harmful for that half second.
TEST_F(HobTest, HobCollidersFollowTheFlames) {
    // The first burner is drawn at random, so several seeds are tried.
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Random::Shared().Seed(seed);
        LogCapture log;
        HobFire* hob = MakeHob();
        backend.Step(*scene);
        const int first = hob->i;
        ASSERT_TRUE(first == 0 || first == 1);
        EXPECT_TRUE(log.Contains(LogLevel::Info, std::string("i is ").append(std::to_string(first))));
        EXPECT_EQ(Lit(hob->fireScripts), std::vector<int>{first});
        EXPECT_EQ(Harmful(hob->fireColliders), std::vector<int>{first});
        // The flame's own duration spans the switch time plus the delay after the sparks, so it
        // lasts until the next flame takes over.
        EXPECT_FLOAT_EQ(hob->fireScripts[0]->duration, hob->fireSwitchTime + hob->flameDelayAfterSparks);

        int burning = first;
        Seconds(2.25f);  // sparks on the cold burner, flame not moved yet
        // The checks fall at about 2.25, 2.75 and 3.25 s, between the changes at roughly 2 s
        // (sparks), 2.5 s (flame) and 3 s (collider). A round lasts 0.5 + 0.5 + 1 = 2 s, so the
        // next one meets the same points of the cycle.
        for (int sw = 0; sw < 3; ++sw) {
            SCOPED_TRACE(sw);
            // With two burners the next one is the other: 1 - 0 = 1 and 1 - 1 = 0.
            const int next = 1 - burning;
            EXPECT_TRUE(hob->sparkParticles[static_cast<std::size_t>(next)]->isPlaying());
            EXPECT_FALSE(hob->sparkParticles[static_cast<std::size_t>(burning)]->isPlaying());
            EXPECT_EQ(Lit(hob->fireScripts), std::vector<int>{burning});
            Seconds(0.5f);
            EXPECT_EQ(Lit(hob->fireScripts), std::vector<int>{next});
            EXPECT_EQ(hob->i, next);
            EXPECT_EQ(Harmful(hob->fireColliders), std::vector<int>{burning});
            Seconds(0.5f);
            EXPECT_EQ(Harmful(hob->fireColliders), std::vector<int>{next});
            burning = next;
            Seconds(1.0f);
        }
        // The step carries out the destruction, so the next seed starts without this hob.
        scene->Destroy(&hob->gameObject());
        backend.Step(*scene);
    }
}

// A touched hob goes out whole and stays out for forty seconds, then takes up its rhythm again with
// one flame and one matching collider (never both colliders behind a single flame).
TEST_F(HobTest, TouchedHobStaysOutThenRelightsOneBurner) {
    HobFire* hob = MakeHob();
    backend.Step(*scene);
    Seconds(2.25f);  // a switch is under way: its flame must not light after the touch
    Touch(*hob->fireColliders[0], *stranger);
    EXPECT_FALSE(Lit(hob->fireScripts).empty()) << "only the donut puts a hob out";
    Touch(*hob->fireColliders[0], *playerBox);
    EXPECT_TRUE(Lit(hob->fireScripts).empty());
    EXPECT_TRUE(Harmful(hob->fireColliders).empty());
    EXPECT_TRUE(hob->sparkParticles[0]->isPlaying());
    EXPECT_TRUE(hob->sparkParticles[1]->isPlaying());
    // The touch swaps the normal switch time for the long one, and that is what keeps the hob out.
    EXPECT_FLOAT_EQ(hob->fireSwitchTime, HobFire::k_TouchedOutTime);

    // The touch is bracketed from both sides: still out after 39 s, burning again after 39 + 2 =
    // 41 s.
    Seconds(39.0f);
    EXPECT_TRUE(Lit(hob->fireScripts).empty());
    EXPECT_TRUE(Harmful(hob->fireColliders).empty());
    Seconds(2.0f);
    const std::vector<int> lit = Lit(hob->fireScripts);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_EQ(Harmful(hob->fireColliders), lit);
    // And the old rhythm holds afterwards.
    Seconds(2.0f);
    // One switch later both the flame and its collider have moved to the other burner.
    EXPECT_EQ(Lit(hob->fireScripts), std::vector<int>{1 - lit[0]});
    EXPECT_EQ(Harmful(hob->fireColliders), std::vector<int>{1 - lit[0]});
}

TEST_F(HobTest, FireEffectBurnsOutAfterItsDurationAndRestartRelights) {
    GameObject* root = scene->CreateObject("Burner");
    FireEffect* fire = MakeFlame(*root, "Flame", {0, 0, 0});
    auto* flames = fire->GetComponent<ParticleSystem>();
    fire->SetDuration(1);
    fire->Restart();
    EXPECT_TRUE(fire->isBurning());
    EXPECT_TRUE(flames->isEmitting());
    Seconds(0.7f);
    fire->Restart();  // relighting starts the duration again
    // 1.4 s after the first start but 0.7 s after the second. With a duration of 1 s the flame
    // would be out by now if Restart had not begun the count again.
    Seconds(0.7f);
    EXPECT_TRUE(fire->isBurning());
    // Brings the time since the second start to 1.2 s, past the duration.
    Seconds(0.5f);
    EXPECT_FALSE(fire->isBurning());
    // The burning state and the particles are separate things, so both are checked.
    EXPECT_FALSE(flames->isEmitting());

    fire->SetDuration(0);  // no duration: burns until put out
    fire->Restart();
    Seconds(10);
    EXPECT_TRUE(fire->isBurning());
    fire->Stop();
    EXPECT_FALSE(fire->isBurning());
    EXPECT_FALSE(flames->isEmitting());
}

// Each lane holds one lit burner with its collider. Moka lanes never move; the others hop.
TEST_F(HobTest, HobBankMokaLanesStayAndOtherLanesMove) {
    struct Case {
        float percentage;
        int movingLanes;
    };
    // At 100 percent every lane gets a moka and at 0 percent none does, so neither case depends on
    // the draw.
    for (const Case c : {Case{100, 0}, Case{0, 3}}) {
        SCOPED_TRACE(c.percentage);
        LogCapture log;
        LargeHobFires* bank = MakeBank(c.percentage);
        backend.Step(*scene);
        EXPECT_EQ(bank->movingLaneCount(), c.movingLanes);
        // Looks at one lane at a time through its range of three indices. The size check must come
        // first: it leaves the lambda when nothing is lit, before lit[0] is read.
        const auto checkLanes = [&] {
            for (int l = 0; l < 3; ++l) {
                const std::vector<int> lit = Lit(bank->fireScripts, l * 3, 3);
                ASSERT_EQ(lit.size(), 1u) << "lane " << l;
                EXPECT_EQ(Harmful(bank->fireColliders, l * 3, 3), lit) << "lane " << l;
                GameObject* moka = bank->mokas[static_cast<std::size_t>(l)].get();
                EXPECT_EQ(moka->activeSelf(), c.movingLanes == 0);
                // A lane without a moka has no position to compare.
                if (!moka->activeSelf()) continue;
                const Vector3 burner = bank->fireScripts[static_cast<std::size_t>(lit[0])]->transform().position();
                // The moka must stand on the burner that is lit in its lane.
                EXPECT_LT(glm::length(moka->transform().position() - burner), 1e-4f);
            }
        };
        checkLanes();
        // Checks again at about 4.3, 8.6, 12.9 and 17.2 s; flame and collider have to agree each
        // time.
        for (int step = 0; step < 4; ++step) {
            Seconds(4.3f);
            checkLanes();
        }
        // The lane check alone would pass for flames that stand still, so the log shows whether
        // the lanes really hopped.
        EXPECT_EQ(log.CountContaining("switching fire in lane ") > 0, c.movingLanes > 0);
        scene->Destroy(&bank->gameObject());
        backend.Step(*scene);
    }
}

TEST_F(HobTest, TouchedHobBankGoesHarmlessAtOnceAndOutAfterASecond) {
    LargeHobFires* bank = MakeBank(0);
    backend.Step(*scene);
    Seconds(1);
    // Burner 4 is the middle one of lane 1, yet its touch has to disarm all three lanes.
    Touch(*bank->fireColliders[4], *playerBox);
    EXPECT_TRUE(Harmful(bank->fireColliders).empty());
    // For the moment the flames still burn, one per lane, although their colliders are off.
    EXPECT_EQ(Lit(bank->fireScripts).size(), 3u);
    Seconds(1.1f);
    EXPECT_TRUE(Lit(bank->fireScripts).empty());
    // The waits under way end as they were set; from then on the flames move every 40 s.
    Seconds(3.0f);
    EXPECT_EQ(Lit(bank->fireScripts).size(), 3u);
    EXPECT_EQ(Harmful(bank->fireColliders).size(), 3u);
    // Created after the relighting, so it counts later switches alone: none within 38 s, then one
    // per lane by 41 s.
    LogCapture log;
    Seconds(38);
    EXPECT_EQ(log.CountContaining("switching fire in lane "), 0u);
    Seconds(3);
    EXPECT_EQ(log.CountContaining("switching fire in lane "), 3u);
}

// The draw decides what shows and what hurts; the zone count shifts the threshold within its bounds.
TEST_F(HobTest, RandomDisablersFollowTheirThresholds) {
    struct Level {
        int level;
        int blenderThreshold;
        int disablerThreshold;
    };
    // The blender threshold starts at 30 and rises by one per level up to 40; the other starts at
    // 50 and falls by one down to 40. Level 5 gives 35 and 45, and level 25 shows that both stop
    // at 40.
    for (const Level lv : {Level{0, 30, 50}, Level{5, 35, 45}, Level{10, 40, 40}, Level{25, 40, 40}}) {
        SCOPED_TRACE(lv.level);
        game::TrackManager::level = lv.level;
        // 300 draws at 51 in 100 should show about 153, so the limits of 110 and 200 leave wide
        // room for chance.
        int shownGo = 0;
        for (std::uint64_t seed = 1; seed <= 300; ++seed) {
            Random::Shared().Seed(seed);
            GameObject* root = scene->CreateObject("Piece");
            auto* blender = root->AddComponent<game::BlenderPlugDisabler>();
            blender->GOToDisable = scene->CreateObject("Cord", &root->transform());
            blender->ColliderToDisable = root->AddComponent<BoxCollider>();
            auto* trap = root->AddComponent<game::RandomDisabler>();
            trap->GOToDisable = scene->CreateObject("Lid", &root->transform());
            trap->ColliderToDisable = root->AddComponent<BoxCollider>();
            auto* deco = root->AddComponent<game::RandomGODisabler>();
            deco->GOToDisable = scene->CreateObject("Deco", &root->transform());
            backend.Step(*scene);

            ASSERT_EQ(blender->Threshold(), lv.blenderThreshold);
            ASSERT_EQ(trap->Threshold(), lv.disablerThreshold);
            // A draw above the threshold shows the object and turns the collider off. At level 5,
            // a draw of 36 does so; 35 hides the object and leaves the collider on.
            const bool blenderSafe = blender->randomN > lv.blenderThreshold;
            EXPECT_EQ(blender->GOToDisable->activeSelf(), blenderSafe) << blender->randomN;
            EXPECT_EQ(blender->ColliderToDisable->enabled(), !blenderSafe) << blender->randomN;
            // The other way round from the blender: at level 5, a draw of 46 hides the lid and
            // turns the collider on, while 45 keeps the lid and turns the collider off.
            const bool trapAbove = trap->randomN > lv.disablerThreshold;
            EXPECT_EQ(trap->GOToDisable->activeSelf(), !trapAbove) << trap->randomN;
            EXPECT_EQ(trap->ColliderToDisable->enabled(), trapAbove) << trap->randomN;
            // Compares with a fixed 50, so the level plays no part here.
            EXPECT_EQ(deco->GOToDisable->activeSelf(), deco->randomN <= 50) << deco->randomN;
            ASSERT_GE(deco->randomN, 0);
            ASSERT_LE(deco->randomN, 99);
            shownGo += deco->GOToDisable->activeSelf() ? 1 : 0;
            scene->Destroy(root);
        }
        // 51 of 100 draws show it: a coin that lands near the middle.
        EXPECT_GT(shownGo, 110);
        EXPECT_LT(shownGo, 200);
    }
    // The level is static and would otherwise carry over into later tests.
    game::TrackManager::level = 0;
}

TEST_F(HobTest, FireWhenEnteredFiresOncePerShotOfAmmo) {
    GameObject* shot = scene->CreateObject("Cork");
    shot->SetActive(false);
    GameObject* launcher = scene->CreateObject("Toaster");
    auto* fire = launcher->AddComponent<game::FireWhenEntered>();
    GameObject* spawn = scene->CreateObject("Spawn", &launcher->transform());
    // The launcher stands at the origin, so this local offset is also the world position expected
    // of the shot.
    spawn->transform().SetLocalPosition({0, 1, 2});
    fire->shotSpawn = spawn;
    fire->shot = shot;
    backend.Step(*scene);
    // Counts live clones by name. The inactive template is called plain "Cork", so it is not
    // counted, and entries that are null or about to be destroyed are passed over.
    const auto copies = [&] {
        int n = 0;
        for (const auto& o : scene->objects())
            if (o && !o->destroyPending() && o->name == "Cork(Clone)") {
                ++n;
                EXPECT_LT(glm::length(o->transform().position() - Vector3{0, 1, 2}), 1e-4f);
            }
        return n;
    };
    fire->OnTriggerEnter(*stranger);
    EXPECT_EQ(copies(), 0);
    // Three entries share a single round of ammo, so just the first one fires.
    for (int k = 0; k < 3; ++k) fire->OnTriggerEnter(*playerBox);
    EXPECT_EQ(copies(), 1);
    EXPECT_EQ(fire->shotsAmmo, 0);
}

TEST_F(HobTest, GravityEnablerDropsItsBodiesAfterTheDelay) {
    // 100 and 0 percent take the chance out of the draw.
    for (const float percentage : {100.0f, 0.0f}) {
        SCOPED_TRACE(percentage);
        GameObject* shelf = scene->CreateObject("Shelf");
        auto* pan = scene->CreateObject("Pan", &shelf->transform())->AddComponent<Rigidbody>();
        // Gravity is off from the start, so a later change must come from the dropper.
        pan->useGravity = false;
        auto* dropper = shelf->AddComponent<game::GravityEnabler>();
        dropper->rBs.emplace_back(pan);
        dropper->enabledPercentage = percentage;
        backend.Step(*scene);
        EXPECT_EQ(dropper->willFall(), percentage > 0);
        // The checks at 4.8 and 5.2 s close in on the delay from both sides: no body may fall
        // before it, and at 0 percent none falls after it either.
        Seconds(4.8f);
        EXPECT_FALSE(pan->useGravity);
        Seconds(0.4f);
        EXPECT_EQ(pan->useGravity, percentage > 0);
        scene->Destroy(shelf);
        backend.Step(*scene);
    }
}

TEST_F(HobTest, LookAtTargetFacesItsTargetWithWorldUp) {
    GameObject* target = scene->CreateObject("Donut target");
    target->transform().SetPosition({3, 2, 5});
    GameObject* barrel = scene->CreateObject("Barrel");
    barrel->transform().SetPosition({1, 0, 1});
    barrel->AddComponent<game::LookAtTarget>()->targetTransform = target;
    backend.Step(*scene);
    // Target minus barrel: (3 - 1, 2 - 0, 5 - 1) = (2, 2, 4), scaled to length one.
    const Vector3 want = glm::normalize(Vector3{2, 2, 4});
    EXPECT_LT(glm::length(barrel->transform().forward() - want), 1e-4f);
    EXPECT_NEAR(barrel->transform().right().y, 0.0f, 1e-4f) << "no roll";
    // A barrel lying upside down would also have a level right axis, so the up axis has to be
    // checked as well.
    EXPECT_GT(barrel->transform().up().y, 0.0f);
}

TEST_F(HobTest, SetRendererLayerRecursiveMovesEveryRendererIncludingInactive) {
    GameObject* root = scene->CreateObject("Preview");
    root->AddComponent<MeshRenderer>();
    GameObject* hidden = scene->CreateObject("Hat", &root->transform());
    hidden->AddComponent<MeshRenderer>();
    hidden->SetActive(false);
    // Has no renderer, so it must keep layer 0 although its parent and sibling move to 12.
    GameObject* empty = scene->CreateObject("Anchor", &root->transform());
    game::Helpers::SetRendererLayerRecursive(*root, 12);
    EXPECT_EQ(root->layer, 12);
    EXPECT_EQ(hidden->layer, 12);
    EXPECT_EQ(empty->layer, 0);
}

}  // namespace
