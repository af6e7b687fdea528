#include "character/CharacterDatabase.h"

namespace game {

Character* CharacterDatabase::GetCharacter(std::string_view type) {
    if (!s_CharactersDict) return nullptr;
    auto it = s_CharactersDict->find(type);
    return it == s_CharactersDict->end() ? nullptr : it->second;
}

platform::Routine CharacterDatabase::LoadDatabase() {
    if (s_CharactersDict) co_return;
    s_CharactersDict = std::make_unique<Dictionary>();
    // Content arrives through the asset catalogue; until it is wired the catalogue is empty.
    co_await platform::NextFrame{};
    s_Loaded = true;
}

void CharacterDatabase::ResetForTests() {
    s_CharactersDict.reset();
    s_Loaded = false;
}

}  // namespace game
