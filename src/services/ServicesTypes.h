#pragma once
// The services' content types: the achievements reporter, the advert settings and the menu banner.
namespace game {

void RegisterServicesTypes();

}  // namespace game
