#pragma once
// The content types of the shop's lists and rows.
namespace game {

void RegisterShopTypes();

}  // namespace game
