#include "powerups/ConsumableDatabase.h"

#include <string>

#include "platform/Log.h"

namespace game {

using platform::Log;

namespace {
bool IsRealKind(Consumable::ConsumableType type) {
    return type > Consumable::ConsumableType::NONE && type < Consumable::ConsumableType::MAX_COUNT;
}
}  // namespace

void ConsumableDatabase::Load() {
    // The game manager and the shop both load; the first map stays so lookups never change
    // under a screen that already holds results.
    if (_consumablesDict) return;
    _consumablesDict = std::make_unique<Dictionary>();

    for (std::size_t i = 0; i < consumbales.size(); ++i) {
        Consumable* consumable = consumbales[i].get();
        if (!consumable) {
            Log::Warning(Log::Format("Unable to load consumable {0}.", i));
            continue;
        }
        const Consumable::ConsumableType type = consumable->GetConsumableType();
        if (!IsRealKind(type)) {
            Log::Error(Log::Format("The power-up catalogue entry {0} ({1}) has no real kind and is left out.", i,
                                   consumable->GetConsumableName()));
            continue;
        }
        // A second entry of a kind is a content error; the first one keeps the kind so the rest
        // of the catalogue still loads.
        const auto [it, inserted] = _consumablesDict->emplace(type, consumable);
        if (!inserted) {
            Log::Error(Log::Format("The power-up catalogue holds two entries of kind {0} ({1} and {2}); the second is "
                                   "left out.",
                                   Consumable::TypeName(type), it->second ? it->second->GetConsumableName() : "?",
                                   consumable->GetConsumableName()));
        }
    }
}

Consumable* ConsumableDatabase::GetConsumbale(Consumable::ConsumableType type) {
    if (!_consumablesDict) return nullptr;
    const auto it = _consumablesDict->find(type);
    return it == _consumablesDict->end() ? nullptr : it->second.get();
}

}  // namespace game
