#pragma once
// The catalogue of themes, loaded once from the asset catalogue, looked up by name.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace game {

class ThemeData;

class ThemeDatabase {
public:
    using Dictionary = std::map<std::string, platform::Ref<ThemeData>, std::less<>>;

    // None before loading starts.
    static const Dictionary* dictionnary() { return themeDataList.get(); }
    static bool loaded() { return m_Loaded; }
    static ThemeData* GetThemeData(std::string_view type);
    // Loads every asset labelled "themeData", over several frames. Starting it again while or
    // after loading does nothing.
    static platform::Routine LoadDatabase();

    static void ResetForTests();

private:
    static inline std::unique_ptr<Dictionary> themeDataList;
    static inline bool m_Loaded = false;
    // Tells a load that was started before a reset that its results are no longer wanted.
    static inline unsigned s_Generation = 0;
};

}  // namespace game
