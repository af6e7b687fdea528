/*
 * Drives a run to a chosen screen without a player. Start edits and saves the profile, then loads
 * the game scene additively, so this component stays alive beside it. Update then follows the game
 * manager's top state: it presses run in the loadout menu, waits for the track to move, counts the
 * moving time and performs the action once.
 */
#include "flow/RunScreenTour.h"

#include "character/CharacterInputController.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/LoadoutState.h"
#include "flow/GameTypes.h"
#include "platform/GameObject.h"
#include "platform/Instantiate.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/assets/SceneManager.h"
#include "powerups/Consumable.h"
#include "powerups/ConsumableDatabase.h"
#include "profile/PlayerData.h"
#include "track/TrackManager.h"

namespace game {

using platform::Log;

void RunScreenTour::Start() {
    // The game manager re-reads the profile from disk when it wakes, so the changes are saved first.
    InstallProfileHooks();
    // Create comes before instance is read, so there is a profile to change.
    PlayerData::Create();
    if (PlayerData* profile = PlayerData::instance()) {
        if (skipTutorial) profile->tutorialStep1Done = true;
        if (premiumCandy >= 0) profile->premiumCandy = premiumCandy;
        profile->Save();
    }
    platform::SceneManager::For(gameObject().scene()).LoadScene(scene, platform::LoadSceneMode::Additive);
}

// Gives null for NONE, for a kind the database lacks (with a warning), and when the copy fails or
// carries no Consumable, so callers test the result.
Consumable* RunScreenTour::CopyOf(ConsumableType type, platform::Transform& parent) {
    if (type == ConsumableType::NONE) return nullptr;
    const Consumable* entry = ConsumableDatabase::GetConsumbale(type);
    if (!entry) {
        Log::Warning(Log::Format("Unable to load consumable {0}.", ConsumableTypeName(type)));
        return nullptr;
    }
    platform::GameObject* copy = platform::Instantiate(entry->gameObject(), &parent, false);
    return copy ? copy->GetComponent<Consumable>() : nullptr;
}

void RunScreenTour::Update() {
    if (m_Acted) return;
    const GameManager* gm = GameManager::instance();
    // The tour starts its run from the menu's run button, as a player does.
    if (auto* menu = gm ? dynamic_cast<LoadoutState*>(gm->topState()) : nullptr; menu && menu->runButtonReady()) {
        menu->StartGame();
        return;
    }
    auto* state = gm ? dynamic_cast<GameState*>(gm->topState()) : nullptr;
    TrackManager* tm = state ? state->trackManager.get() : nullptr;
    CharacterInputController* character = tm ? tm->characterController.get() : nullptr;
    // Frames before the track moves end here, so they add nothing to the rolling time.
    if (!character || !tm->isMoving()) return;
    // Set again on each moving frame until the action.
    character->CheatInvincible(invincible);
    if (!m_Equipped) {
        // Marked before the copy is tried, so a missing entry is warned about once and not on each
        // frame.
        m_Equipped = true;
        if (Consumable* reserve = CopyOf(equipped, character->transform())) character->inventory = reserve;
    }
    // With atSeconds at 4 and frames of 0.5 s, the action comes on the eighth moving frame.
    m_Moving += platform::Time::deltaTime();
    if (m_Moving < atSeconds) return;

    m_Acted = true;
    switch (action) {
        case Action::Hud:
            if (Consumable* running = CopyOf(powerup, character->transform())) character->UseConsumable(running);
            break;
        case Action::Pause:
            state->Pause(true);
            break;
        case Action::Revive:
            // Invincibility goes before the life does. It stays off, because m_Acted now makes
            // Update return before it could be switched on again.
            character->CheatInvincible(false);
            character->m_CurrentLife = 0;
            break;
    }
    Log::Info(Log::Format("The screen tour has reached its screen after {0} seconds of rolling.", atSeconds));
}

}  // namespace game
