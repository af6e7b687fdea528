#include "character/CharacterDatabase.h"

#include <functional>

#include "character/Character.h"
#include "platform/Log.h"
#include "platform/assets/Assets.h"

namespace game {

using platform::Log;

Character* CharacterDatabase::GetCharacter(std::string_view type) {
    if (!m_CharactersDict) return nullptr;
    auto it = m_CharactersDict->find(type);
    return it == m_CharactersDict->end() ? nullptr : it->second.get();
}

platform::Routine CharacterDatabase::LoadDatabase() {
    if (m_CharactersDict) co_return;
    m_CharactersDict = std::make_unique<Dictionary>();
    const unsigned generation = s_Generation;

    // Objects without a Character never reach the callback: the typed load leaves them out.
    const platform::AsyncOperation op = platform::Assets::LoadAssetsAsync<Character>(
        "characters", std::function<void(Character*)>([generation](Character* character) {
            if (generation != s_Generation || !m_CharactersDict) return;
            // Content should never name two characters alike; the first to arrive keeps the name,
            // as with themes, and the clash is reported so the content gets fixed.
            const auto [it, inserted] = m_CharactersDict->emplace(character->characterName, character);
            if (!inserted)
                Log::Error(Log::Format("Two characters are named {0}; the one from {1} is left out.",
                                       character->characterName, character->gameObject().name));
        }));
    co_await op.Wait();
    if (generation == s_Generation) m_Loaded = true;
}

void CharacterDatabase::ResetForTests() {
    m_CharactersDict.reset();
    m_Loaded = false;
    ++s_Generation;
}

}  // namespace game
