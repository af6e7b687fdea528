#pragma once
// The donut's collision body: sorts every trigger contact by physics layer. Sprinkles and premium
// pickups are credited at once, power-ups start, obstacles knock the donut down (a life, a hit
// animation, a short blinking protection, or the end of the run) or, while invincible, are thrown
// away with an impulse and paid out as sprinkles. Also shrinks the box for a slide, pulls
// magnetised sprinkles in and records what ended the run.
#include <cstdint>
#include <string>
#include <vector>

#include "character/DeathTypeAssigner.h"
#include "platform/Component.h"
#include "platform/Hash.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"

namespace platform {
class AudioSource;
class BoxCollider;
class Collider;
class GameObject;
class ParticleSystem;
}  // namespace platform

namespace game {

class CharacterInputController;
class SprinkleDonutManager;
class TrackManager;

// What ended a run, for the game-over screen and its analytics event.
struct DeathEvent {
    std::string character;
    std::string obstacleType;
    std::string themeUsed;
    int coins = 0;
    int premium = 0;
    int score = 0;
    float worldDistance = 0;
};

// Ranges of the impulse given to a thrown obstacle.
struct ForcesAndTorques {
    float fMinX = -250, fMaxX = 250;
    float fMinY = 500, fMaxY = 650;
    float fMinZ = 2000, fMaxZ = 3000;
    float tMinX = -400, tMaxX = 400;
    float tMinY = -400, tMaxY = -400;
    float tMinZ = -400, tMaxZ = 0;
};

class CharacterCollider : public platform::Component {
public:
    using DeathEvent = game::DeathEvent;

    static constexpr float k_MagnetSpeed = 10;
    static constexpr int k_CoinsLayerIndex = 8;
    static constexpr int k_ObstacleLayerIndex = 9;
    static constexpr int k_PowerupLayerIndex = 10;
    static constexpr float k_DefaultInvinsibleTime = 2;
    static inline const platform::Vector3 k_SlidingColliderScale{1, 0.5f, 1};
    static inline const platform::Vector3 k_NotSlidingColliderScale{1, 2, 1};
    // Highest sprinkle count the donut's sprinkle coat follows.
    static constexpr int k_MaxShownSprinkles = 200;
    // Sprinkles a magnet may be pulling in at once before its lists must grow.
    static constexpr int k_MagnetRoom = 64;

    // The character's hit triggers, by danger type (1..7; anything else is a plain "Hit").
    static constexpr std::uint32_t s_HitHash = platform::NameHash("Hit");
    static constexpr std::uint32_t s_HitSplatHash = platform::NameHash("HitSplat");
    static constexpr std::uint32_t s_HitCutVHash = platform::NameHash("HitCutV");
    static constexpr std::uint32_t s_HitCutH1Hash = platform::NameHash("HitCutH1");
    static constexpr std::uint32_t s_HitCutH2Hash = platform::NameHash("HitCutH2");
    static constexpr std::uint32_t s_HitHighImpactHash = platform::NameHash("HitHighImpact");
    static constexpr std::uint32_t s_HitPiecedHash = platform::NameHash("HitPieced");
    static constexpr std::uint32_t s_HitFallHash = platform::NameHash("HitFall");
    static std::uint32_t HitTriggerFor(int dangerType);

    platform::Ref<CharacterInputController> controller;
    platform::Ref<platform::ParticleSystem> koParticle;
    platform::AudioClipPtr coinSound;
    platform::AudioClipPtr premiumSound;
    float m_PitchRange = 0.2f;
    std::vector<platform::Ref<platform::GameObject>> magnetCoins;
    float obstacleGravityChance = 50;
    ForcesAndTorques forcesAndTorques;
    float obstacleMass = 2;
    float invincibilityHitMultiplier = 1;
    bool m_TutorialHitObstacle = false;
    bool m_Invincible = false;
    DeathEvent m_DeathData;
    platform::Ref<platform::BoxCollider> m_Collider;
    platform::Ref<platform::AudioSource> m_Audio;
    int sCount = 0;
    platform::Ref<SprinkleDonutManager> sDM;
    int premiumValue = 1;
    int coinMultiplyValue = 1;
    float m_OriginalPitch = 1;
    int m_SprinklesGathered = 0;
    int m_thrownObstacles = 0;

    // --- properties
    const DeathEvent& deathData() const { return m_DeathData; }
    platform::BoxCollider* collider() const;
    platform::AudioSource* audio() const;
    bool tutorialHitObstacle() const { return m_TutorialHitObstacle; }
    void SetTutorialHitObstacle(bool v) { m_TutorialHitObstacle = v; }

    void Init();
    void Slide(bool sliding);
    void SetMultipliedValues(bool isActive, bool affectsPremium, int multValue);
    void SetInvincitibilitySprinkleBonus(float multipler) { invincibilityHitMultiplier = multipler; }
    void SetInvincible(float timer = k_DefaultInvinsibleTime);
    void SetInvincibleExplicit(bool invincible) { m_Invincible = invincible; }
    void CoinGathered(int m_value);
    void AwardThrownObstacles();

    void OnTriggerEnter(platform::Collider& c) override;

protected:
    void Start() override;
    void Update() override;

private:
    // The controller's run controller, else the scene's.
    TrackManager* Track() const;
    platform::Routine InvincibleTimer(float timer);
    void OnPickup(platform::GameObject& object);
    void OnObstacleThrown(platform::Collider& c);
    void OnObstacleHit(platform::Collider& c);
    void OnPowerup(platform::GameObject& object);

    std::uint32_t m_BlinkingValueId = 0;
    // The blinking routine in progress; a new SetInvincible replaces it.
    platform::RoutineHandle m_BlinkRoutine;
};

}  // namespace game
