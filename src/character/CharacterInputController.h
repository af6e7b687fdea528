#pragma once
// Moves the player's donut: reads swipes through the engine's touch input and turns them into lane
// changes, jumps and slides; keeps the body on one of three lanes; drives the jump arc and the
// slide length from the distance the track covers; places the blob shadow; holds the run's
// counters, lives and power-ups in effect. The run controller places this object on the track each
// frame; the controller moves only the collision body, sideways and up, relative to it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Hash.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/audio/AudioClip.h"

namespace platform {
class Animator;
class AudioSource;
class GameObject;
}  // namespace platform

namespace game {

class Character;
class CharacterCollider;
class Consumable;
class TrackManager;

class CharacterInputController : public platform::Component {
public:
    static constexpr int k_StartingLane = 1;
    static constexpr float k_GroundingSpeed = 80;
    static constexpr float k_ShadowRaycastDistance = 100;
    static constexpr float k_ShadowGroundOffset = 0.01f;
    static constexpr float k_TrackSpeedToJumpAnimSpeedRatio = 0.6f;
    static inline const platform::Vector3 k_StartingPosition{0, 0, 2};

    // The character's animation parameters and the state played when the run starts.
    static constexpr std::uint32_t s_DeadHash = platform::NameHash("Dead");
    static constexpr std::uint32_t s_RunStartHash = platform::NameHash("runStart");
    static constexpr std::uint32_t s_MovingHash = platform::NameHash("Moving");
    static constexpr std::uint32_t s_JumpingHash = platform::NameHash("Jumping");
    static constexpr std::uint32_t s_JumpingSpeedHash = platform::NameHash("JumpSpeed");
    static constexpr std::uint32_t s_SlidingHash = platform::NameHash("Sliding");

    platform::Ref<TrackManager> trackManager;
    platform::Ref<Character> character;
    platform::Ref<CharacterCollider> characterCollider;
    platform::Ref<platform::GameObject> blobShadow;
    float baseLaneChangeSpeed = 11.0f;
    int maxLife = 1;
    platform::Ref<Consumable> inventory;
    float baseJumpLength = 12.0f;
    float baseJumpHeight = 11.2f;
    float baseSlideLength = 12.0f;
    platform::AudioClipPtr slideSound;
    platform::AudioClipPtr powerUpUseSound;
    int currentTutorialLevel = 0;
    bool tutorialWaitingForValidation = false;

    int m_Coins = 0;
    int m_PremiumCandy = 0;
    int m_PremiumStar = 0;
    int m_CurrentLife = 0;
    std::vector<platform::Ref<Consumable>> m_ActiveConsumables;
    std::uint32_t m_ObstacleLayer = 0;
    bool m_IsInvincible = false;
    bool m_IsRunning = false;
    float m_JumpStart = 0;
    bool m_Jumping = false;
    bool m_Sliding = false;
    float m_SlideStart = 0;
    platform::Ref<platform::AudioSource> m_Audio;
    int m_CurrentLane = k_StartingLane;
    platform::Vector3 m_TargetPosition{0, 0, 0};

    float jumpHeigthMultiplier = 1;
    float jumpLengthMultiplier = 1;
    float slideLengthMultiplier = 1;
    float laneChangeSpeedMultiplier = 1;
    float jumpLength = 12.0f;
    float jumpHeight = 11.2f;
    float slideLength = 12.0f;
    float laneChangeSpeed = 11.0f;
    int charStartingLifes = 1;
    platform::Vector2 m_StartingTouch{0, 0};
    bool m_IsSwiping = false;

    // --- properties
    int coins() const { return m_Coins; }
    void SetCoins(int v) { m_Coins = v; }
    int premiumCandy() const { return m_PremiumCandy; }
    void SetPremiumCandy(int v) { m_PremiumCandy = v; }
    int premiumStar() const { return m_PremiumStar; }
    void SetPremiumStar(int v) { m_PremiumStar = v; }
    int currentLife() const { return m_CurrentLife; }
    void SetCurrentLife(int v) { m_CurrentLife = v; }
    const std::vector<platform::Ref<Consumable>>& consumables() const { return m_ActiveConsumables; }
    bool isJumping() const { return m_Jumping; }
    bool isSliding() const { return m_Sliding; }
    // Where the power-ups' activation sounds play (the collision body's source).
    platform::AudioSource* powerupSource() const;

    // --- the run
    void SetCharacterModifiers(float jHM, float jLM, float lSM, float lCSM, int aTSL);
    void SetAccessoryModifiers() {}
    void Init();
    void Begin();
    void End();
    void StartRunning();
    void StartMoving();
    void StopMoving();

    // --- moves
    void ChangeLane(int direction);
    void Jump();
    void Slide();
    void StopJumping();
    void StopSliding();
    bool TutorialMoveCheck(int tutorialLevel);

    // --- power-ups
    void UseInventory();
    void UseConsumable(Consumable* c);
    void CleanConsumable();
    void CheatInvincible(bool invincible) { m_IsInvincible = invincible; }
    bool IsCheatInvincible() const { return m_IsInvincible; }

protected:
    void Update() override;

private:
    // The run controller this one was given, else the scene's (a controller placed by hand).
    TrackManager* Track() const;
    // The character model's animation controller, when it has one.
    platform::Animator* CharacterAnimator() const;
    void PlayOnce(const platform::AudioClipPtr& clip) const;

    void ReadSwipe();
    void UpdateSlide();
    float UpdateJump();
    void MoveBody(float targetHeight);
    void PlaceShadow();
};

}  // namespace game
