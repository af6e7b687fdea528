#pragma once
// The shop's icing list: for every character that has icings, a header row and then one row per
// icing. The rows are created one after the other, so the list reads in exact order. An icing is
// owned by its compound name (the character's family, ":", the icing's name), so characters of one
// family share their icings of the same name.
#include <string>
#include <vector>

#include "meta/ShopList.h"

namespace game {

class Character;
class CharacterAccessories;

class ShopAccessoriesList : public ShopList {
public:
    static constexpr const char* k_HeaderText = "donut icings";

    platform::AssetRef headerPrefab;

    void Populate() override;
    void Buy(const std::string& name, int cost, int premiumCandyCost);

    static std::string CompoundName(const Character& c, const CharacterAccessories& a);

private:
    void AddHeader(std::size_t character);
    void AddIcing(std::size_t character, std::size_t icing);
    // The icing after (character, icing): its row, or the next character's header, or the end.
    void Advance(std::size_t character, std::size_t icing);
    static void RefreshButton(ShopItemListItem& row, const CharacterAccessories& a, const std::string& compoundName);

    std::vector<platform::Ref<Character>> m_CharacterList;
};

}  // namespace game
