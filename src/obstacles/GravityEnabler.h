#pragma once
// Things on a shelf (a pan, a flour bag) that may drop onto the track a few seconds after the
// piece is placed, which is about when the donut comes by.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace platform {
class Rigidbody;
}

namespace game {

class GravityEnabler : public platform::Component {
public:
    std::vector<platform::Ref<platform::Rigidbody>> rBs;
    float enabledPercentage = 50;
    float enableAfterSeconds = 5;

    bool willFall() const { return m_WillFall; }

protected:
    void Start() override;

private:
    platform::Routine DropAfter(float seconds);
    bool m_WillFall = false;
};

}  // namespace game
