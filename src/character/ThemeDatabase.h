#pragma once
// The catalogue of themes, loaded once from the asset catalogue, looked up by name.
#include <string_view>

#include "character/LabelCatalogue.h"

namespace game {

class ThemeData;

class ThemeDatabase : public LabelCatalogue<ThemeData> {
public:
    // Spelled so on purpose: the rest of the game knows it by this name.
    static const Dictionary* dictionnary() { return records(); }
    static ThemeData* GetThemeData(std::string_view type) { return Find(type); }
};

// Declared before the instantiation declaration below: the source file defines it, and a
// specialization may not follow an instantiation (clang refuses it).
template <>
const LabelCatalogueSource<ThemeData> LabelCatalogue<ThemeData>::s_Source;
extern template class LabelCatalogue<ThemeData>;

}  // namespace game
