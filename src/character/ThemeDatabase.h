#pragma once
// The catalogue of themes, loaded once from the asset catalogue, looked up by name.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Routine.h"

namespace game {

class ThemeData;

class ThemeDatabase {
public:
    using Dictionary = std::map<std::string, ThemeData*, std::less<>>;

    // None before loading starts.
    static const Dictionary* dictionnary() { return s_ThemeDataList.get(); }
    static bool loaded() { return s_Loaded; }
    static ThemeData* GetThemeData(std::string_view type);
    // Runs over several frames; starting it again once loading has begun does nothing.
    static platform::Routine LoadDatabase();

    static void ResetForTests();

private:
    static inline std::unique_ptr<Dictionary> s_ThemeDataList;
    static inline bool s_Loaded = false;
};

}  // namespace game
