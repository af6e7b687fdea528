#pragma once
// A shot of a cannon or a turret: a child of its shooter that flies off along its own axis once
// fired and hurts the donut like an obstacle (the collision body reads its danger type and score).
// A cannon re-uses its one shot again and again, so Reset re-arms whatever a hit or a throw did
// to it: the shots a shooter carries in its template are its whole pool.
#include "obstacles/ShotTimer.h"
#include "platform/Component.h"
#include "platform/Hash.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/audio/AudioClip.h"

namespace platform {
class Animator;
class Transform;
}  // namespace platform

namespace game {

class Projectile : public platform::Component {
public:
    static constexpr float k_ChargingTime = 2.05f;
    static constexpr std::uint32_t s_RunHash = platform::NameHash("Run");
    static constexpr std::uint32_t s_DeathHash = platform::NameHash("Death");
    static constexpr std::uint32_t s_Death2Hash = platform::NameHash("Death2");
    static constexpr std::uint32_t s_ReloadHash = platform::NameHash("Reload");

    platform::AudioClipPtr impactedSound;
    bool fired = false;
    float pSpeed = 10;
    int IDDangerType = 5;
    int hitScore = 1;
    platform::Ref<platform::Animator> animator;
    // Where along its parent's z the shot waits: kept in the parent's frame, so a world re-centring
    // or a segment that does not run along the world's z cannot send a reloaded shot astray.
    float zPosition = 0;

    void StartSpinning();
    // The charge animation, then the shot leaves after k_ChargingTime.
    void StartSCharging();
    void Fired();
    // Back into the barrel, armed again for the next shot.
    void Reset();
    void Impacted();

protected:
    void Start() override;
    void Update() override;

private:
    // A throw made the collider solid, added a body and stopped the animation; a hit switched the
    // collider off. A re-used shot must hurt again.
    void Rearm();
    void SetTrigger(std::uint32_t hash);

    ShotTimer m_Charging;
    platform::Ref<platform::GameObject> m_Home;  // the parent it waits under
    bool m_Started = false;
    bool m_HadBody = false;  // a body of its own stays; only the one a throw added goes
};

}  // namespace game
