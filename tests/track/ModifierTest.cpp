/*
 * Checks what run modifiers do to a run through their start, tick and end hooks. Each test sets
 * lives, distance or the clock, calls the hooks by hand instead of stepping frames, and reads the
 * effect back from the controller and the character. The result of OnRunEnd tells whether the
 * normal end of a run goes on (true) or is skipped (false).
 */
#include <gtest/gtest.h>

#include <memory>

#include "character/CharacterInputController.h"
#include "flow/GameState.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "support/EngineTest.h"
#include "track/Modifier.h"
#include "track/TrackManager.h"

namespace {

class ModifierTest : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = std::make_unique<platform::Scene>();
        tm = scene->CreateObject("TrackManager")->AddComponent<game::TrackManager>();
        character = scene->CreateObject("CharacterController")->AddComponent<game::CharacterInputController>();
        tm->characterController = character;
    }
    void TearDown() override {
        // Releases the time pinned by the seed test, so that later tests don't run on a frozen
        // clock.
        platform::Clock::Pin(std::nullopt);
        GameTest::TearDown();
        scene.reset();
    }

    std::unique_ptr<platform::Scene> scene;
    game::TrackManager* tm = nullptr;
    game::CharacterInputController* character = nullptr;
    game::GameState state;
};

TEST_F(ModifierTest, ThePlainModifierLeavesTheRunAlone) {
    game::Modifier plain;
    character->m_CurrentLife = 3;
    tm->m_TotalWorldDistance = 100000;
    plain.OnRunStart(state);
    plain.OnRunTick(state);
    EXPECT_EQ(character->m_CurrentLife, 3);
    EXPECT_EQ(tm->trackSeed(), -1);
    EXPECT_TRUE(plain.OnRunEnd(state)) << "the game state goes on to the revive offer or game over";
}

TEST_F(ModifierTest, ALimitedLengthRunEndsInTheFrameItsDistanceIsReached) {
    game::LimitedLengthRun limited(500);
    character->m_CurrentLife = 2;
    // Just short of the limit nothing happens; at exactly 500 the lives drop to 0, so the
    // comparison includes the limit.
    tm->m_TotalWorldDistance = 499.9f;
    limited.OnRunTick(state);
    EXPECT_EQ(character->m_CurrentLife, 2);
    tm->m_TotalWorldDistance = 500;
    limited.OnRunTick(state);
    EXPECT_EQ(character->m_CurrentLife, 0);
    EXPECT_FALSE(limited.OnRunEnd(state)) << "straight back to the menu";
}

TEST_F(ModifierTest, ASingleLifeRunKeepsTheDonutAtOneLife) {
    game::SingleLifeRun single;
    // 3 and 2 are cut to 1. 0 must stay 0, or a finished run would come back to life.
    for (const int lives : {3, 2, 1, 0}) {
        character->m_CurrentLife = lives;
        single.OnRunTick(state);
        EXPECT_EQ(character->m_CurrentLife, lives >= 2 ? 1 : lives) << lives;
    }
    EXPECT_FALSE(single.OnRunEnd(state));
}

TEST_F(ModifierTest, ASeededRunUsesTheSameSeedAllWeek) {
    struct Case {
        int month, day, seed;
    };
    // 2026: 4 January is day 4 (week 0), 7 January day 7 (week 1), 31 December day 365 (week 52).
    for (const Case c : {Case{1, 4, 0}, Case{1, 6, 0}, Case{1, 7, 1}, Case{12, 31, 52}}) {
        SCOPED_TRACE(c.day);
        // The clock must be pinned before the modifier is built, since m_Seed is already set by
        // its constructor. The seed is the day of the year divided by 7, rounded down: 6 / 7 = 0,
        // 7 / 7 = 1, 365 / 7 = 52.
        platform::Clock::Pin(platform::Clock::TicksFromCivil(2026, c.month, c.day, 12, 0, 0));
        game::SeededRun seeded;
        EXPECT_EQ(seeded.m_Seed, c.seed);
        seeded.OnRunStart(state);
        EXPECT_EQ(tm->trackSeed(), c.seed);
        EXPECT_FALSE(seeded.OnRunEnd(state));
    }
}

}  // namespace
