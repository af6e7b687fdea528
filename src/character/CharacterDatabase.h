#pragma once
// The catalogue of playable characters, loaded once from the asset catalogue, looked up by name.
#include <string_view>

#include "character/LabelCatalogue.h"

namespace game {

class Character;

class CharacterDatabase : public LabelCatalogue<Character> {
public:
    static const Dictionary* dictionary() { return records(); }
    static Character* GetCharacter(std::string_view type) { return Find(type); }
};

// Declared before the instantiation declaration below: the source file defines it, and a
// specialization may not follow an instantiation (clang refuses it).
template <>
const LabelCatalogueSource<Character> LabelCatalogue<Character>::s_Source;
extern template class LabelCatalogue<Character>;

}  // namespace game
