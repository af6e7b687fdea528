// What every power-up shares: the duration from its upgrade level, the timer, the activation
// sound handed between running power-ups, the activation effect, and the run screen's icon.
#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "powerups/ConsumableDatabase.h"
#include "powerups/PowerupIcon.h"
#include "powerups/PowerupTestSupport.h"

using namespace platform;
using game::Consumable;

namespace {

// A kind with nothing of its own, so only the base behaviour is seen.
class PlainPowerup : public Consumable {
public:
    ConsumableType GetConsumableType() const override { return ConsumableType::COIN_MAG; }
    std::string GetConsumableName() const override { return "Plain"; }
};

class ConsumableTest : public cwtest::PowerupTest {
protected:
    PlainPowerup* MakePlain(float seconds, AudioClipPtr sound = nullptr) {
        PlainPowerup* p = Make<PlainPowerup>({{seconds, 0}, {0, 0}});
        p->activatedSound = std::move(sound);
        p->SetUpConsumableValues(1);
        return p;
    }
};

}  // namespace

TEST_F(ConsumableTest, DurationIsTheBasePlusTheUpgradesStretchedByTheIcing) {
    struct Case {
        int level;
        float icing;
        float expected;
    };
    // The icing stretches only what the levels add: at level 0 it changes nothing.
    for (const Case& c : {Case{3, 1.5f, 19}, Case{0, 1.5f, 10}, Case{2, 1, 14}}) {
        PlainPowerup* p = Make<PlainPowerup>({{10, 2}});
        SetLevel("Plain:0", c.level);
        p->SetDuration(c.icing);
        EXPECT_FLOAT_EQ(p->GetDuration(), c.expected) << "level " << c.level << ", icing " << c.icing;
        EXPECT_FLOAT_EQ(p->baseDuration, 10);
        EXPECT_FLOAT_EQ(p->durationIncrease, 2);
        EXPECT_FLOAT_EQ(p->durationLevel, static_cast<float>(c.level));
    }
}

TEST_F(ConsumableTest, AKeyNeverBoughtIsCreatedAtLevelZeroWithoutLoggingTheKey) {
    PlainPowerup* p = Make<PlainPowerup>({{10, 2}, {50, 5}});
    LogCapture log;

    p->SetUpConsumableValues(2);

    EXPECT_FLOAT_EQ(p->GetDuration(), 10);
    EXPECT_FLOAT_EQ(p->selfSpawnChance, 0.5f);
    EXPECT_EQ(profile->propertyDatabase.at("Plain:0"), 0);
    EXPECT_EQ(profile->propertyDatabase.at("Plain:1"), 0);
    EXPECT_EQ(p->propertyFullName, "Plain:1");
    EXPECT_EQ(log.CountContaining("propertyFullName  key requested is"), 0u);
    EXPECT_EQ(log.CountContaining("key requested ( Plain:0 ) not found"), 1u);
}

TEST_F(ConsumableTest, TheTimerRunsInGameTimeAndEndsInTheFrameTheDurationIsReached) {
    // Ticked by hand after each frame, with that frame's time, so it can be read once it is over.
    PlainPowerup* p = MakePlain(1);
    p->m_SinceStart = 5;
    controller->StartRoutine(p->Started(Ref<game::CharacterInputController>(controller)));
    EXPECT_FLOAT_EQ(p->timeActive(), 0) << "a start begins the time afresh";

    for (int i = 0; i < 3; ++i) {
        Frame();
        p->Tick(*controller);
    }
    EXPECT_FLOAT_EQ(p->timeActive(), 0.75f);
    EXPECT_TRUE(p->active());

    // Paused: the game's time stands still and so does the power-up.
    Time::SetTimeScale(0);
    Frame();
    p->Tick(*controller);
    EXPECT_FLOAT_EQ(p->timeActive(), 0.75f);
    Time::SetTimeScale(1);

    Frame();
    p->Tick(*controller);
    EXPECT_FLOAT_EQ(p->timeActive(), 1);
    EXPECT_FALSE(p->active()) << "over in the frame its time was reached";
    p->Ended(*controller);
    EXPECT_TRUE(p->hasEnded());
}

TEST_F(ConsumableTest, TheIconShowsThePictureAndABarFromFullToEmpty) {
    PlainPowerup* p = MakePlain(1);
    p->icon = "icons/powerup_magnet.png";
    Start(*p);
    GameObject* iconObject = scene->CreateObject("PowerupIcon");
    auto* icon = iconObject->AddComponent<game::PowerupIcon>();
    icon->icon = scene->CreateObject("Icon", &iconObject->transform())->AddComponent<Image>();
    icon->slider = scene->CreateObject("Bar", &iconObject->transform())->AddComponent<Slider>();
    icon->linkedConsumable = p;
    const Ref<Consumable> linked(p);
    EXPECT_FLOAT_EQ(game::PowerupIcon::RemainingShare(*p), 1);

    // The run screen ticks the power-up before the icon reads it, as in a frame of the run.
    std::vector<float> bars;
    for (int i = 0; i < 4; ++i) {
        Frame();
        bars.push_back(icon->slider->value());
    }

    EXPECT_EQ(icon->icon->sprite, "icons/powerup_magnet.png");
    EXPECT_EQ(bars, (std::vector<float>{0.75f, 0.5f, 0.25f, 0}));
    EXPECT_FALSE(linked) << "ended and released in the frame its bar reached 0";

    // A power-up of no time at all reads as used up rather than dividing by zero.
    PlainPowerup* instant = MakePlain(0);
    EXPECT_FLOAT_EQ(game::PowerupIcon::RemainingShare(*instant), 0);
}

TEST_F(ConsumableTest, WhenOnePowerupEndsTheSoundOfTheOneStillRunningPlaysAgainFromTheStart) {
    const AudioClipPtr magnetHum = Clip("magnet");
    const AudioClipPtr shieldHum = Clip("shield");
    PlainPowerup* first = MakePlain(1, magnetHum);
    PlainPowerup* second = MakePlain(5, shieldHum);
    Start(*first);
    EXPECT_EQ(source->clip, magnetHum);
    EXPECT_TRUE(source->isPlaying());
    Frame();
    Start(*second);
    EXPECT_EQ(source->clip, shieldHum);
    Frame(2);
    EXPECT_GT(source->time(), 0.4f);

    Frame();  // the first one's time is up

    ASSERT_FALSE(Listed(first));
    EXPECT_EQ(source->clip, shieldHum);
    EXPECT_TRUE(source->isPlaying());
    // Restarted in this frame: one frame of play since, not the 0.75 s it had reached.
    EXPECT_NEAR(source->time(), kFrame, 0.01f) << "played again from the start";

    Frame(20);  // and the second's
    ASSERT_FALSE(Listed(second));
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(ConsumableTest, EndingEveryPowerupAtOnceLeavesNoSoundPlaying) {
    // The run's clean-up ends power-ups that still read active: none of them may be heard again.
    PlainPowerup* first = MakePlain(10, Clip("magnet"));
    PlainPowerup* second = MakePlain(10, Clip("shield"));
    PlainPowerup* silent = MakePlain(10);
    Start(*first);
    Start(*second);
    Start(*silent);
    Frame();

    for (const Ref<Consumable>& c : controller->m_ActiveConsumables) c->Ended(*controller);

    EXPECT_FALSE(source->isPlaying());
}

TEST_F(ConsumableTest, ALoopingEffectHangsUnderTheBodyUntilThePowerupEnds) {
    body->transform().SetPosition({1, 0, 4});
    PlainPowerup* p = MakePlain(10);
    p->ActivatedParticleReference.key = "Fx Loop";
    const RoutineHandle start = Start(*p);
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return !start.running(); }, 10));

    const Ref<ParticleSystem> effect = p->m_ParticleSpawned;
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->transform().parent(), &body->transform());
    EXPECT_EQ(effect->transform().localPosition(), Vector3(0, 0.5f, 0)) << "the template's position is its offset";
    EXPECT_EQ(effect->transform().position(), Vector3(1, 0.5f, 4));

    Frame(8);
    EXPECT_TRUE(p->m_ParticleSpawned) << "a looping effect stays while its power-up runs";

    p->Ended(*controller);
    Frame();
    EXPECT_FALSE(effect);
    EXPECT_EQ(AssetCatalogue::For(*scene).RefCount("Fx Loop"), 0);
}

TEST_F(ConsumableTest, AOneShotEffectReleasesItselfAfterItsOwnDuration) {
    PlainPowerup* p = MakePlain(10);
    p->ActivatedParticleReference.key = "Fx Once";
    const RoutineHandle start = Start(*p);
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return !start.running(); }, 10));
    ASSERT_TRUE(p->m_ParticleSpawned);
    // The effect sits on a child of the copy; the copy is what goes back to the catalogue.
    const Ref<GameObject> instance = &p->m_ParticleSpawned->transform().parent()->gameObject();
    EXPECT_EQ(instance->transform().parent(), &body->transform());
    EXPECT_EQ(instance->transform().localPosition(), Vector3(0, 1, 0));

    Frame();
    EXPECT_TRUE(instance) << "still within its half second";
    Frame(2);  // the rest of its half second, and one more frame for the release to land

    EXPECT_FALSE(instance);
    EXPECT_EQ(AssetCatalogue::For(*scene).RefCount("Fx Once"), 0);
    p->Ended(*controller);  // nothing left to release, nothing to trip over
}

TEST_F(ConsumableTest, AnEffectThatArrivesAfterItsPowerupEndedIsReleasedAndAMissingOneIsSkipped) {
    PlainPowerup* early = MakePlain(10);
    early->ActivatedParticleReference.key = "Fx Loop";
    const RoutineHandle start = Start(*early);
    ASSERT_TRUE(start.running()) << "the effect is still on its way";
    early->Ended(*controller);
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return !start.running(); }, 10));
    Frame();
    EXPECT_EQ(AssetCatalogue::For(*scene).RefCount("Fx Loop"), 0) << "the late copy went back";
    EXPECT_FALSE(early->m_ParticleSpawned);

    PlainPowerup* missing = MakePlain(10);
    missing->ActivatedParticleReference.key = "Fx Nowhere";
    LogCapture log;
    const RoutineHandle second = Start(*missing);
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return !second.running(); }, 10));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unable to load consumable effect Fx Nowhere."));
    EXPECT_FALSE(missing->m_ParticleSpawned);
    missing->Ended(*controller);
}
