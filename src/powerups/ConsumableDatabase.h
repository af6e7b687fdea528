#pragma once
// The power-up catalogue: one template per kind, in the order coin magnet, score multiplier,
// invincibility, extra life (the spawner relies on that order). Loading builds a lookup by kind
// shared by every screen; the first catalogue loaded in the application run is the one used.
#include <map>
#include <memory>
#include <vector>

#include "platform/Object.h"
#include "powerups/Consumable.h"

namespace game {

class ConsumableDatabase : public platform::Object {
public:
    using Dictionary = std::map<Consumable::ConsumableType, platform::Ref<Consumable>>;

    // Spelled as content knows it.
    std::vector<platform::Ref<Consumable>> consumbales;

    // Fills the shared lookup from `consumbales`; does nothing once a lookup exists.
    void Load();

    // The catalogue's power-up of that kind, or null (never loaded, or a kind it lacks).
    static Consumable* GetConsumbale(Consumable::ConsumableType type);
    // Null until a catalogue has been loaded.
    static const Dictionary* consumablesDict() { return _consumablesDict.get(); }

    // Tests start every case with no catalogue loaded.
    static void ResetForTests() { _consumablesDict.reset(); }

private:
    static inline std::unique_ptr<Dictionary> _consumablesDict;
};

}  // namespace game
