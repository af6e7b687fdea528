#include "character/ThemeDatabase.h"

namespace game {

ThemeData* ThemeDatabase::GetThemeData(std::string_view type) {
    if (!s_ThemeDataList) return nullptr;
    auto it = s_ThemeDataList->find(type);
    return it == s_ThemeDataList->end() ? nullptr : it->second;
}

platform::Routine ThemeDatabase::LoadDatabase() {
    if (s_ThemeDataList) co_return;
    s_ThemeDataList = std::make_unique<Dictionary>();
    // Content arrives through the asset catalogue; until it is wired the catalogue is empty.
    co_await platform::NextFrame{};
    s_Loaded = true;
}

void ThemeDatabase::ResetForTests() {
    s_ThemeDataList.reset();
    s_Loaded = false;
}

}  // namespace game
