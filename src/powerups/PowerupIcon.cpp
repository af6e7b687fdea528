#include "powerups/PowerupIcon.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "powerups/Consumable.h"

namespace game {

float PowerupIcon::RemainingShare(const Consumable& consumable) {
    const float length = consumable.GetDuration();
    // No time at all (bad tuning) reads as already used up, not as a division by zero.
    if (!(length > 0)) return 0;
    return std::clamp(1 - consumable.timeActive() / length, 0.0f, 1.0f);
}

void PowerupIcon::Start() {
    if (Consumable* linked = linkedConsumable.get()) ShowIcon(*linked);
}

void PowerupIcon::Update() {
    Consumable* linked = linkedConsumable.get();
    if (!linked) return;
    if (m_Shown != linked) ShowIcon(*linked);
    if (platform::Slider* bar = slider.get()) bar->SetValueWithoutNotify(RemainingShare(*linked));
}

void PowerupIcon::ShowIcon(Consumable& consumable) {
    m_Shown = &consumable;
    if (platform::Image* image = icon.get()) image->sprite = consumable.icon;
}

}  // namespace game
