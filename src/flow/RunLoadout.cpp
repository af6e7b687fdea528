/*
 * Turns the profile's chosen character and accessory into modifiers for a run. ApplyProfileLoadout
 * resolves the character through the catalogue, gives its speed to the track manager and its
 * movement and lives to the input controller, then lets ApplyAccessory pass the accessory's
 * figures to the track manager. Without a profile it returns silently.
 */
#include "flow/RunLoadout.h"

#include "character/Character.h"
#include "character/CharacterAccessories.h"
#include "character/CharacterDatabase.h"
#include "character/CharacterInputController.h"
#include "platform/Log.h"
#include "profile/PlayerData.h"
#include "track/TrackManager.h"

namespace game {

using platform::Log;

namespace {

// An index outside the character's accessories, such as -1, counts as wearing none, and so does an
// empty slot.
void ApplyAccessory(TrackManager& tm, const Character& character, int used) {
    CharacterAccessories* icing = used >= 0 && used < static_cast<int>(character.accessories.size())
                                      ? character.accessories[static_cast<std::size_t>(used)].get()
                                      : nullptr;
    if (!icing) {
        // Writing the neutral set, rather than returning at once, replaces whatever modifiers the
        // track manager held before.
        tm.SetAccessoryModifiers(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0);
        return;
    }
    float spawn = 1, duration = 1, poolTime = 1, poolValue = 1, radiation = 0, premium = 1;
    icing->GetAccessoryModifiers(spawn, duration, poolTime, poolValue, radiation, premium);
    // One spawn figure fills the first four slots and one duration figure the next three; premium,
    // pool time, pool value and radiation follow.
    tm.SetAccessoryModifiers(spawn, spawn, spawn, spawn, duration, duration, duration, premium, poolTime, poolValue,
                             radiation);
}

}  // namespace

void ApplyProfileLoadout(TrackManager& tm, CharacterInputController& controller) {
    const PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    const int used = profile->usedCharacter;
    Character* character = used >= 0 && used < static_cast<int>(profile->characters.size())
                               ? CharacterDatabase::GetCharacter(profile->characters[static_cast<std::size_t>(used)])
                               : nullptr;
    if (!character) {
        // The run itself reports the missing model; the controllers keep their own values.
        Log::Warning(Log::Format("The profile's character {0} is not in the catalogue; its modifiers are not applied.",
                                 used));
        return;
    }
    int lifes = 1;
    float speed = 1;
    float movement = 1;
    character->GetCharacterModifiers(lifes, speed, movement);
    tm.SetCharacterModifiers(speed);
    controller.SetCharacterModifiers(movement, movement, movement, movement, lifes);
    ApplyAccessory(tm, *character, profile->usedAccessory);
    // Comes last, after the track manager has been given the accessory's figures.
    controller.SetAccessoryModifiers();
}

}  // namespace game
