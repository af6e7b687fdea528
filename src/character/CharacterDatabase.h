#pragma once
// The catalogue of playable characters, loaded once from the asset catalogue, looked up by name.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Routine.h"

namespace game {

class Character;

class CharacterDatabase {
public:
    using Dictionary = std::map<std::string, Character*, std::less<>>;

    // None before loading starts.
    static const Dictionary* dictionary() { return s_CharactersDict.get(); }
    static bool loaded() { return s_Loaded; }
    static Character* GetCharacter(std::string_view type);
    // Runs over several frames; starting it again once loading has begun does nothing.
    static platform::Routine LoadDatabase();

    static void ResetForTests();

private:
    static inline std::unique_ptr<Dictionary> s_CharactersDict;
    static inline bool s_Loaded = false;
};

}  // namespace game
