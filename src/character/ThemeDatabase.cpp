/*
 * Sets up the theme catalogue, with themeName as the lookup key.
 */
#include "character/ThemeDatabase.h"

#include "character/ThemeData.h"

namespace game {

template <>
const LabelCatalogueSource<ThemeData> LabelCatalogue<ThemeData>::s_Source{"themeData", "themes", &ThemeData::themeName};

// Other files link against this, since the header suppresses their own instantiation.
template class LabelCatalogue<ThemeData>;

}  // namespace game
