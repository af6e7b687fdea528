#pragma once
// The advert settings every rewarded-video gate reads at set-up: the share of draws that go to the
// unit-based service, whether one draw serves the whole application run, and the test mode. One
// per application; a copy that a later scene brings along removes itself.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Random.h"

namespace game {

class ADSupport : public platform::Component {
public:
    static ADSupport* instance() { return s_Instance.get(); }

    float unitAdPercentage = 50;    // percent of draws that go to the unit-based service
    bool oneNetworkSession = false; // every gate uses the shared draw `f`
    bool testADMode = false;        // the placement-based service's test mode
    float f = 0;                    // the shared draw, a whole number 0..99 made at creation

    // The draw a set-up uses: the shared one when `oneNetworkSession` is set on the live instance,
    // otherwise a fresh whole number from 0 to 99.
    static float DrawFor();
    // A fresh whole number from 0 to 99. The draws have their own generator so that choosing an
    // advert service never moves the run's random sequence.
    static float NewDraw();
    // Tests make the draws repeatable.
    static void SeedDraws(std::uint64_t seed);

    // What a set-up reads when no ADSupport exists (a scene without one): the defaults above.
    static float UnitAdPercentage() { return instance() ? instance()->unitAdPercentage : 50.0f; }
    static bool TestADMode() { return instance() && instance()->testADMode; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static platform::Random& Draws();
    static inline platform::Ref<ADSupport> s_Instance;
};

}  // namespace game
