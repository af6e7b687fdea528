#pragma once
// Lets a screen element drift down for its first seconds: after each frame's movement, its own
// layout node moves by `intensity` on the vertical axis until `stopAfter` seconds have passed.
// The step is per frame, so the distance covered depends on the frame rate.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/RectTransform.h"

namespace game {

class AntiCurvedMovement : public platform::Component {
public:
    float intensity = -0.01f;
    float stopAfter = 10;
    platform::Ref<platform::RectTransform> rectTransform;
    float timePassed = 0;

protected:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace game
