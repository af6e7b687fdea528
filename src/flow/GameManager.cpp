#include "flow/GameManager.h"

#include <typeinfo>

#include "flow/GameState.h"
#include "flow/GameTypes.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/services/Analytics.h"
#include "powerups/ConsumableDatabase.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

namespace {
void LogMissingState(std::string_view name) {
    Log::Error(std::string("Can't find the state named ") + std::string(name));
}
}  // namespace

AState* GameManager::topState() const { return m_StateStack.empty() ? nullptr : m_StateStack.back().get(); }

AState* GameManager::FindState(std::string_view stateName) const {
    const auto it = m_StateDict.find(stateName);
    return it == m_StateDict.end() ? nullptr : it->second.get();
}

void GameManager::OnEnable() {
    // Runs again on every re-enable: the profile is re-read from disk each time. The hooks make
    // the first Create start the catalogue loads, however the game was started.
    InstallProfileHooks();
    PlayerData::Create();
    if (ConsumableDatabase* catalogue = m_ConsumableDatabase.get())
        catalogue->Load();
    else
        Log::Warning("The game manager has no power-up catalogue; power-ups can't be looked up.");

    s_Instance = this;
    m_StateDict.clear();
    if (states.empty()) return;

    for (std::size_t i = 0; i < states.size(); ++i) {
        AState* state = states[i].get();
        if (!state) {
            Log::Error(Log::Format("The game manager's state {0} is missing; no state is entered.", i));
            return;
        }
        state->manager = this;
        std::string name = state->GetName();
        if (m_StateDict.contains(name)) {
            // Switching by name could reach only one of the two, so the set-up is refused whole.
            Log::Error(Log::Format("Two states are named \"{0}\"; state registration stops and no state is entered.",
                                   name));
            return;
        }
        m_StateDict.emplace(std::move(name), state);
    }

    // Whatever was on top is abandoned without an Exit: re-enabling starts the machine afresh.
    m_StateStack.clear();
    PushState(states[0]->GetName());
}

void GameManager::Update() {
    if (AState* top = topState()) top->Tick();
}

void GameManager::PushState(std::string_view name) {
    AState* state = FindState(name);
    if (!state) {
        LogMissingState(name);
        return;
    }
    if (AState* top = topState()) {
        top->Exit(state);
        state->Enter(top);
    } else {
        state->Enter(nullptr);
    }
    m_StateStack.emplace_back(state);
}

void GameManager::SwitchState(std::string_view newState) {
    AState* state = FindState(newState);
    if (!state) {
        LogMissingState(newState);
        return;
    }
    // With nothing to replace, a switch is the first push rather than an exit from nowhere.
    if (m_StateStack.empty()) {
        state->Enter(nullptr);
        m_StateStack.emplace_back(state);
        return;
    }
    // Enter still sees the old state as topState; the stack changes only afterwards.
    AState* top = topState();
    if (top) top->Exit(state);
    state->Enter(top);
    m_StateStack.pop_back();
    m_StateStack.emplace_back(state);
}

void GameManager::PopState() {
    if (m_StateStack.size() < 2) {
        Log::Error("Can't pop states, only one in stack.");
        return;
    }
    AState* top = m_StateStack.back().get();
    AState* below = m_StateStack[m_StateStack.size() - 2].get();
    if (top) top->Exit(below);
    if (below) below->Enter(top);
    m_StateStack.pop_back();
}

void GameManager::OnApplicationQuit() {
    // Only the real run counts as leaving mid-game; the tutorial shares its name but not its class.
    const AState* top = topState();
    const bool forceExit = top && typeid(*top) == typeid(GameState);
    platform::Analytics::Custom("user_end_session",
                                {{"force_exit", forceExit},
                                 {"timer", static_cast<float>(platform::Time::realtimeSinceStartup())}});
}

}  // namespace game
