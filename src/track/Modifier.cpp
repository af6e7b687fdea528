#include "track/Modifier.h"

#include "character/CharacterInputController.h"
#include "flow/GameState.h"
#include "meta/WeeklyRecord.h"
#include "platform/Clock.h"
#include "track/TrackManager.h"

namespace game {

namespace {

CharacterInputController* RunCharacter() {
    TrackManager* tm = TrackManager::instance();
    return tm ? tm->characterController.get() : nullptr;
}

}  // namespace

void Modifier::OnRunStart(GameState&) {}
void Modifier::OnRunTick(GameState&) {}
bool Modifier::OnRunEnd(GameState&) { return true; }

void LimitedLengthRun::OnRunTick(GameState&) {
    const TrackManager* tm = TrackManager::instance();
    CharacterInputController* character = RunCharacter();
    if (!tm || !character) return;
    if (distance <= tm->worldDistance()) character->m_CurrentLife = 0;
}

bool LimitedLengthRun::OnRunEnd(GameState& state) {
    state.QuitToLoadout();
    return false;
}

void SingleLifeRun::OnRunTick(GameState&) {
    CharacterInputController* character = RunCharacter();
    if (character && character->m_CurrentLife >= 2) character->m_CurrentLife = 1;
}

bool SingleLifeRun::OnRunEnd(GameState& state) {
    state.QuitToLoadout();
    return false;
}

// Whole weeks of the local year: everyone playing in the same week gets the same track.
SeededRun::SeededRun() : m_Seed(platform::Clock::Now().dayOfYear / k_DaysInAWeek) {}

void SeededRun::OnRunStart(GameState&) {
    if (TrackManager* tm = TrackManager::instance()) tm->SetTrackSeed(m_Seed);
}

bool SeededRun::OnRunEnd(GameState& state) {
    // Read before the quit, which ends the run; a run begun on an older week's track is no record of this one.
    const TrackManager* tm = TrackManager::instance();
    if (tm && m_Seed == WeeklyRecord::Seed()) WeeklyRecord::Offer(tm->worldDistance());
    state.QuitToLoadout();
    return false;
}

}  // namespace game
