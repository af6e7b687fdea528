/*
 * Sets a magnet's range and its hold on premium items from the upgrade levels, then on each tick
 * gathers coins in a box around the collision body. Set-up must come before ticking, since the box
 * has zero size until SetRange fills it. Gathered coins land in the body's magnetCoins list, which
 * this code only adds to.
 */
#include "powerups/CoinMagnet.h"

#include <algorithm>
#include <span>

#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "track/Coin.h"

namespace game {

void CoinMagnet::SetUpConsumableValues(float icingMultiplier) {
    CheckPropertyCount(4);
    SetDuration(icingMultiplier);
    SetSpawnChance();
    SetRange();
    SetMegaBonus();
}

void CoinMagnet::SetRange() {
    const PropertyReading range = ReadProperty(2);
    baseRange = range.baseValue;
    rangeIncrease = range.upgradeValue;
    rangeLevel = range.level;
    // Base 100 plus 10 per level at level 3 gives 130 %, so 20 sideways becomes 26; height and
    // depth scale too. A missing property gives a zero box.
    k_HalfExtentsBox = k_BaseHalfExtentsBox * range.value() / 100.0f;
}

void CoinMagnet::SetMegaBonus() {
    const PropertyReading mega = ReadProperty(3);
    megaBonusLevel = mega.level;
    // The level alone decides; the upgrade value is only stored.
    affectsPremium = megaBonusLevel > 0;
    megaBonusAffectsPremium = static_cast<int>(mega.upgradeValue);
}

void CoinMagnet::Tick(CharacterInputController& c) {
    Consumable::Tick(c);
    // Also in the frame the magnet ends, so nothing that came within reach is missed.
    Attract(c);
}

void CoinMagnet::Attract(CharacterInputController& c) {
    CharacterCollider* body = c.characterCollider.get();
    if (!body) return;
    const platform::Transform& bodyTransform = body->transform();
    const int found = platform::Physics::OverlapBox(c.gameObject().scene(), bodyTransform.position(), k_HalfExtentsBox,
                                                    std::span<platform::Collider*>(returnColls),
                                                    bodyTransform.rotation(), k_LayerMask);
    for (int i = 0; i < found; ++i) {
        platform::Collider* hit = returnColls[static_cast<std::size_t>(i)];
        if (!hit) continue;
        platform::GameObject& object = hit->gameObject();
        const Coin* coin = object.GetComponent<Coin>();
        if (!coin || (coin->isPremium && !affectsPremium)) continue;
        const platform::Ref<platform::GameObject> ref(&object);
        // A coin gathered earlier can still overlap the box, and one object may own several
        // colliders, so it is listed only once.
        if (std::find(body->magnetCoins.begin(), body->magnetCoins.end(), ref) != body->magnetCoins.end()) continue;
        object.transform().SetParent(&c.transform(), true);
        body->magnetCoins.push_back(ref);
    }
}

}  // namespace game
