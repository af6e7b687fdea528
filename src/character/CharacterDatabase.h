#pragma once
// The catalogue of playable characters, loaded once from the asset catalogue, looked up by name.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace game {

class Character;

class CharacterDatabase {
public:
    // The models are catalogue templates: a handle reads as null should one ever be destroyed.
    using Dictionary = std::map<std::string, platform::Ref<Character>, std::less<>>;

    // None before loading starts.
    static const Dictionary* dictionary() { return m_CharactersDict.get(); }
    static bool loaded() { return m_Loaded; }
    static Character* GetCharacter(std::string_view type);
    // Loads every asset labelled "characters", over several frames. Starting it again while or
    // after loading does nothing.
    static platform::Routine LoadDatabase();

    static void ResetForTests();

private:
    static inline std::unique_ptr<Dictionary> m_CharactersDict;
    static inline bool m_Loaded = false;
    // Tells a load that was started before a reset that its results are no longer wanted.
    static inline unsigned s_Generation = 0;
};

}  // namespace game
