#pragma once

namespace game {

// The upgrade panel and its two row kinds, for content; after the shop's lists (it derives from them).
void RegisterUpgradePropertyListTypes();

}  // namespace game
