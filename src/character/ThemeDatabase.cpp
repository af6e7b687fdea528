#include "character/ThemeDatabase.h"

#include <functional>

#include "character/ThemeData.h"
#include "platform/assets/Assets.h"

namespace game {

ThemeData* ThemeDatabase::GetThemeData(std::string_view type) {
    if (!themeDataList) return nullptr;
    auto it = themeDataList->find(type);
    return it == themeDataList->end() ? nullptr : it->second.get();
}

platform::Routine ThemeDatabase::LoadDatabase() {
    if (themeDataList) co_return;
    themeDataList = std::make_unique<Dictionary>();
    const unsigned generation = s_Generation;

    const platform::AsyncOperation op = platform::Assets::LoadAssetsAsync<ThemeData>(
        "themeData", std::function<void(ThemeData*)>([generation](ThemeData* theme) {
            if (generation != s_Generation || !themeDataList) return;
            // The first theme of a name wins; a later one of the same name is dropped.
            themeDataList->emplace(theme->themeName, theme);
        }));
    co_await op.Wait();
    if (generation == s_Generation) m_Loaded = true;
}

void ThemeDatabase::ResetForTests() {
    themeDataList.reset();
    m_Loaded = false;
    ++s_Generation;
}

}  // namespace game
