#include "track/AntiCurvedMovement.h"

#include "platform/Time.h"

namespace game {

void AntiCurvedMovement::Start() { rectTransform = GetComponent<platform::RectTransform>(); }

void AntiCurvedMovement::LateUpdate() {
    if (timePassed >= stopAfter) return;
    const float dt = platform::Time::deltaTime();
    // A paused frame adds no time, so stepping on it would drift the element for as long as
    // the pause lasts instead of for its first seconds.
    if (dt <= 0) return;
    timePassed += dt;
    // The layout node's position is its anchored position: canvas units, y up.
    if (platform::RectTransform* node = rectTransform.get()) node->anchoredPosition.y += intensity;
}

}  // namespace game
