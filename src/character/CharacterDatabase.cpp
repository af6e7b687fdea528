#include "character/CharacterDatabase.h"

#include "character/Character.h"

namespace game {

// Objects without a Character never reach the catalogue: the typed load leaves them out.
template <>
const LabelCatalogueSource<Character> LabelCatalogue<Character>::s_Source{"characters", "characters",
                                                                          &Character::characterName};

template class LabelCatalogue<Character>;

}  // namespace game
