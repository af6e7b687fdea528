#include "flow/LoadoutState.h"

#include "character/CharacterDatabase.h"
#include "character/CharacterInputController.h"
#include "character/ThemeDatabase.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/RunLoadout.h"
#include "platform/Log.h"
#include "platform/render/Shader.h"
#include "track/Modifier.h"
#include "track/TrackManager.h"

namespace game {

void LoadoutState::SetModifier(std::shared_ptr<Modifier> modifier) { m_CurrentModifier = std::move(modifier); }

void LoadoutState::Enter(AState*) {
    m_Started = false;
    platform::Shader::SetGlobalFloat("_BlinkingValue", 0);
}

void LoadoutState::Tick() {
    // The switch cannot happen inside Enter: the machine changes its stack only after Enter returns.
    if (!m_Started) StartGame();
}

void LoadoutState::StartGame() {
    // As the menu's run button, which stays unusable until the catalogues have loaded.
    if (!CharacterDatabase::loaded() || !ThemeDatabase::loaded()) return;
    GameManager* gm = manager.get();
    if (!gm) return;
    TrackManager* tm = trackManager ? trackManager.get() : TrackManager::instance();
    CharacterInputController* controller =
        characterInputController ? characterInputController.get() : (tm ? tm->characterController.get() : nullptr);
    if (tm && controller) ApplyProfileLoadout(*tm, *controller);
    m_Started = true;
    gm->SwitchState(GameState::k_Name);
}

void LoadoutState::Exit(AState* to) {
    if (auto* game = dynamic_cast<GameState*>(to)) {
        game->SetModifier(m_CurrentModifier ? std::move(m_CurrentModifier) : std::make_shared<Modifier>());
        m_CurrentModifier = std::make_shared<Modifier>();
    }
}

}  // namespace game
