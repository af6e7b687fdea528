/*
 * Turns trigger contacts into score, damage or thrown obstacles, and keeps the donut's box,
 * blinking protection and magnet pull up to date. OnTriggerEnter picks the path by the layer of
 * the object touched; on the obstacle layer, either invincibility flag decides between throwing
 * the obstacle and being hit by it. Sprinkles and thrown obstacles both pay through CoinGathered,
 * which credits the profile and the current run together. A hit stops the controller and then
 * either starts the blinking routine or fills m_DeathData. Init has to run before the first blink,
 * since it looks up the shader property that the routine writes.
 */
#include "character/CharacterCollider.h"

#include <algorithm>
#include <cmath>

#include "character/Character.h"
#include "character/CharacterInputController.h"
#include "character/SprinkleDonutManager.h"
#include "character/ThemeData.h"
#include "obstacles/Mug.h"
#include "obstacles/Obstacle.h"
#include "obstacles/Projectile.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"
#include "powerups/Consumable.h"
#include "profile/PlayerData.h"
#include "services/GameServices.h"
#include "track/CameraShake.h"
#include "track/Coin.h"
#include "track/Pooler.h"
#include "track/TrackManager.h"

namespace game {
namespace {

using platform::Vector3;

// In seconds. The blink flips on the first frame that passes this time, so its real rhythm depends
// on the frame length.
constexpr float k_BlinkToggleTime = 0.1f;

// Goes straight to the goal once it lies within maxStep, so the motion neither overshoots nor
// jitters: from 0 to 10 with a step of 3 gives 3, while from 0 to 2 gives 2. The zero test keeps a
// negative step from dividing by a zero distance.
Vector3 MoveTowards(const Vector3& from, const Vector3& to, float maxStep) {
    const Vector3 delta = to - from;
    const float distance = glm::length(delta);
    if (distance <= maxStep || distance == 0) return to;
    return from + delta / distance * maxStep;
}

// Each draw gets its own named local, which fixes the order x, y, z. Draws passed as function
// arguments would have no set order, and the same generator state could then give different
// vectors.
Vector3 RandomVector(platform::Random& random, float minX, float maxX, float minY, float maxY, float minZ,
                     float maxZ) {
    const float x = random.Range(minX, maxX);
    const float y = random.Range(minY, maxY);
    const float z = random.Range(minZ, maxZ);
    return {x, y, z};
}

// What the thing touched is, for danger type and payout: an obstacle or a projectile, whichever is
// nearer (a shot hangs under its shooter and must hurt as itself, not as the cannon), then a
// marked hazard.
struct Hazard {
    Obstacle* obstacle = nullptr;
    Projectile* projectile = nullptr;
    DeathTypeAssigner* marker = nullptr;
};

// Climbs from the touched object through its parents and stops at the first one with an Obstacle
// or a Projectile. A shot parented to its cannon matches on itself, so the cannon's Obstacle is
// not reached. A marker counts only when the whole chain has neither, which means that at most one
// of the three fields is set.
Hazard FindHazard(const platform::GameObject& object) {
    Hazard h;
    for (const platform::Transform* t = &object.transform(); t && !h.obstacle && !h.projectile; t = t->parent()) {
        h.obstacle = t->gameObject().GetComponent<Obstacle>();
        if (!h.obstacle) h.projectile = t->gameObject().GetComponent<Projectile>();
    }
    if (!h.obstacle && !h.projectile) h.marker = object.GetComponentInParent<DeathTypeAssigner>();
    return h;
}

void PlayOnce(platform::AudioSource* source, const platform::AudioClipPtr& clip) {
    if (source && clip) source->PlayOneShot(clip);
}

}  // namespace

std::uint32_t CharacterCollider::HitTriggerFor(int dangerType) {
    switch (dangerType) {
        case 1: return s_HitSplatHash;
        case 2: return s_HitCutVHash;
        case 3: return s_HitCutH1Hash;
        case 4: return s_HitCutH2Hash;
        case 5: return s_HitHighImpactHash;
        case 6: return s_HitPiecedHash;
        case 7: return s_HitFallHash;
        default: return s_HitHash;
    }
}

// The cached reference is filled in Start; while it is empty, each call looks the component up
// again. The result can still be null, which Slide checks.
platform::BoxCollider* CharacterCollider::collider() const {
    if (platform::BoxCollider* box = m_Collider.get()) return box;
    return GetComponent<platform::BoxCollider>();
}

platform::AudioSource* CharacterCollider::audio() const {
    if (platform::AudioSource* source = m_Audio.get()) return source;
    return GetComponent<platform::AudioSource>();
}

TrackManager* CharacterCollider::Track() const {
    const CharacterInputController* c = controller.get();
    if (c && c->trackManager) return c->trackManager.get();
    return TrackManager::instance();
}

// --- life cycle ------------------------------------------------------------------------------

void CharacterCollider::Start() {
    m_Collider = GetComponent<platform::BoxCollider>();
    m_Audio = GetComponent<platform::AudioSource>();
    // Remembers the pitch before any hit changes it, as the centre for the random pitch in
    // OnObstacleHit.
    if (const platform::AudioSource* source = m_Audio.get()) m_OriginalPitch = source->pitch;
    m_SprinklesGathered = 0;
    // Continues the profile's running total, which is why a run's end writes this number back
    // instead of adding it.
    if (const PlayerData* profile = PlayerData::instance()) m_thrownObstacles = profile->thrownObstacles;
}

// Called from CharacterInputController::Begin. Clearing m_Invincible also ends a blinking routine
// left from an earlier run: InvincibleTimer sees the cleared flag on its next pass, resets the
// shader value and returns.
void CharacterCollider::Init() {
    if (platform::ParticleSystem* ko = koParticle.get()) ko->gameObject().SetActive(false);
    m_BlinkingValueId = platform::Shader::PropertyToID("_BlinkingValue");
    m_Invincible = false;
    sDM = gameObject().GetComponentInChildren<SprinkleDonutManager>(true);
    magnetCoins.reserve(k_MagnetRoom);
}

void CharacterCollider::Update() {
    // Sprinkles that went back to the pool are no longer being pulled in.
    std::erase_if(magnetCoins, [](const platform::Ref<platform::GameObject>& coin) {
        const platform::GameObject* o = coin.get();
        return !o || !o->activeInHierarchy();
    });
    if (magnetCoins.empty()) return;
    // The erase above also dropped empty references, so the loop can use each coin without a null
    // check. The pull works in world space and moves a sprinkle 0.2 units in a frame of 0.02 s.
    const Vector3 target = transform().position();
    const float step = k_MagnetSpeed * platform::Time::deltaTime();
    for (const platform::Ref<platform::GameObject>& coin : magnetCoins) {
        platform::Transform& t = coin->transform();
        t.SetPosition(MoveTowards(t.position(), target, step));
    }
}

// --- shape and values ------------------------------------------------------------------------

void CharacterCollider::Slide(bool sliding) {
    // Halves or doubles the box's height while its bottom edge stays in place. With height 2 and
    // centre 1, sliding gives height 1 and centre 0.5, so the box still starts at 0. The centre
    // moves by half the small height both times, so it is set after shrinking but before growing.
    // The scaling is relative: two calls with true would halve the box twice, and the controller's
    // m_Sliding flag keeps the calls paired.
    platform::BoxCollider* box = collider();
    if (!box) return;
    if (sliding) {
        box->SetSize(box->size() * k_SlidingColliderScale);
        box->SetCenter(box->center() - Vector3(0, box->size().y * 0.5f, 0));
        return;
    }
    box->SetCenter(box->center() + Vector3(0, box->size().y * 0.5f, 0));
    box->SetSize(box->size() * k_NotSlidingColliderScale);
}

// Switching off resets both factors to 1 whatever multValue holds. While active, sprinkles get the
// factor in any case and premium pickups only with affectsPremium. The pay for thrown obstacles
// does not use these factors.
void CharacterCollider::SetMultipliedValues(bool isActive, bool affectsPremium, int multValue) {
    if (!isActive) {
        premiumValue = 1;
        coinMultiplyValue = 1;
        return;
    }
    premiumValue = affectsPremium ? multValue : 1;
    coinMultiplyValue = multValue;
}

void CharacterCollider::SetInvincible(float timer) {
    // One blinking routine at a time: a power-up picked up while the hit protection still blinks
    // must not be cut short when the older, shorter routine ends.
    if (m_BlinkRoutine.running()) StopRoutine(m_BlinkRoutine);
    m_BlinkRoutine = StartRoutine(InvincibleTimer(timer));
}

// Ends when the time is up or when something else clears m_Invincible, for example
// SetInvincibleExplicit(false). Both ways go through the same exit, which sets the shader value
// back to 0 so the donut does not stay in a blink phase. A timer of 0 or less ends on the first
// pass without a blink.
platform::Routine CharacterCollider::InvincibleTimer(float timer) {
    m_Invincible = true;
    float elapsed = 0;
    float blinkValue = 1;
    float sinceToggle = 0;
    for (;;) {
        if (elapsed >= timer || !m_Invincible) {
            platform::Shader::SetGlobalFloat(m_BlinkingValueId, 0);
            m_Invincible = false;
            co_return;
        }
        platform::Shader::SetGlobalFloat(m_BlinkingValueId, blinkValue);
        co_await platform::NextFrame{};
        const float dt = platform::Time::deltaTime();
        elapsed += dt;
        sinceToggle += dt;
        // With frames of 0.04 s the sum reaches 0.12 on the third frame and the value flips there
        // between 1 and 0. The sum restarts at 0, so the excess is not carried over.
        if (sinceToggle > k_BlinkToggleTime) {
            sinceToggle = 0;
            blinkValue = 1 - blinkValue;
        }
    }
}

void CharacterCollider::CoinGathered(int m_value) {
    if (PlayerData* profile = PlayerData::instance()) profile->coins += m_value;
    if (CharacterInputController* c = controller.get()) c->m_Coins += m_value;
    // Both counters rise by one per call, whatever m_value is: a payout of 5 adds five coins but a
    // single sprinkle to the coat. Count 200 still updates the coat, later ones no longer do.
    ++m_SprinklesGathered;
    ++sCount;
    if (sCount > k_MaxShownSprinkles) return;
    if (SprinkleDonutManager* coat = sDM.get()) coat->UpdateCount(sCount);
}

// Runs after each counted throw and tests the total against each threshold, so the calls repeat:
// at 150 throws both the 60 and the 150 call go out, and again at 151.
void CharacterCollider::AwardThrownObstacles() {
    GameServices* services = GameServices::instance();
    if (!services) return;
    const int n = m_thrownObstacles;
    if (n >= 60) services->Throw60Obstacles();
    if (n >= 150) services->Throw150Obstacles();
    if (n >= 300) services->Throw300Obstacles();
}

// --- contacts --------------------------------------------------------------------------------

void CharacterCollider::OnTriggerEnter(platform::Collider& c) {
    platform::GameObject& object = c.gameObject();
    switch (object.layer) {
        case k_CoinsLayerIndex: OnPickup(object); return;
        case k_ObstacleLayerIndex: {
            const CharacterInputController* ctrl = controller.get();
            // Either flag is enough: the collider's own, set by the blinking routine among others,
            // or the one on the controller.
            if (m_Invincible || (ctrl && ctrl->m_IsInvincible)) OnObstacleThrown(c);
            else OnObstacleHit(c);
            return;
        }
        case k_PowerupLayerIndex: OnPowerup(object); return;
        default: return;
    }
}

void CharacterCollider::OnPickup(platform::GameObject& object) {
    // Has to leave the magnet list before it is freed, or Update could go on dragging an object
    // that the pool has handed out again.
    std::erase(magnetCoins, platform::Ref<platform::GameObject>(&object));
    const Coin* coin = object.GetComponent<Coin>();
    if (!coin) {
        platform::Log::Warning("Pickup " + object.name + " has no Coin; ignored.");
        return;
    }
    CharacterInputController* ctrl = controller.get();
    if (!coin->isPremium) {
        // Read before the object goes back to the pool, after which its fields may belong to
        // another use. The premium flags below are copied for the same reason.
        const int value = coin->value;
        if (Coin::coinPool) Coin::coinPool->Free(&object);
        else object.SetActive(false);  // no pool to return to: at least never collected twice
        CoinGathered(value * coinMultiplyValue);
        PlayOnce(audio(), coinSound);
        return;
    }
    const bool candy = coin->isPremiumCandy;
    const bool star = coin->isPremiumStar;
    platform::Assets::ReleaseInstance(&object);
    PlayerData* profile = PlayerData::instance();
    if (candy) {
        // Premium pickups pay premiumValue, not the coin's own value, and one marked as both candy
        // and star pays in both currencies.
        if (profile) profile->premiumCandy += premiumValue;
        if (ctrl) ctrl->m_PremiumCandy += premiumValue;
    }
    if (star) {
        if (profile) profile->premiumStar += premiumValue;
        if (ctrl) ctrl->m_PremiumStar += premiumValue;
    }
    PlayOnce(audio(), premiumSound);
}

void CharacterCollider::OnObstacleThrown(platform::Collider& c) {
    platform::GameObject& object = c.gameObject();
    c.SetIsTrigger(false);
    // A running animator would keep writing the pose and work against the physics impulse.
    if (platform::Animator* animator = object.GetComponentInParent<platform::Animator>()) animator->SetEnabled(false);

    platform::Rigidbody* body = object.GetComponent<platform::Rigidbody>();
    if (body) platform::Log::Info("rigidbody already there, name is " + body->gameObject().name + " of " + object.name);
    else body = object.AddComponent<platform::Rigidbody>();

    platform::Random& random = TrackManager::RunRandom();
    // obstacleGravityChance works as a threshold on the draw: with 50, the draws 0 to 49 switch
    // gravity on and 50 or more leave it off.
    body->useGravity = static_cast<float>(random.Range(0, 99)) < obstacleGravityChance;
    body->mass = obstacleMass;
    const ForcesAndTorques& f = forcesAndTorques;
    body->AddForce(RandomVector(random, f.fMinX, f.fMaxX, f.fMinY, f.fMaxY, f.fMinZ, f.fMaxZ));
    body->AddTorque(RandomVector(random, f.tMinX, f.tMaxX, f.tMinY, f.tMaxY, f.tMinZ, f.tMaxZ));

    // Once a tutorial hit has set this flag, throws still pay but count neither for the total nor
    // for the awards.
    if (!m_TutorialHitObstacle) {
        ++m_thrownObstacles;
        if (TrackManager* track = Track()) ++track->obstacleThrowed;
        AwardThrownObstacles();
    }

    // The bonus multiplier pays whole sprinkles only: 1.5 pays as 1.
    const int multiplier = static_cast<int>(invincibilityHitMultiplier);
    const Hazard hazard = FindHazard(object);
    // A hitScore of 5 with a bonus of 2 pays 10. An object with no hazard component pays a flat 1
    // without the bonus and is released.
    int payout = 1;
    if (hazard.obstacle) {
        payout = hazard.obstacle->hitScore * multiplier;
        hazard.obstacle->Impacted();
    } else if (hazard.projectile) {
        payout = hazard.projectile->hitScore * multiplier;
    } else if (hazard.marker) {
        payout = hazard.marker->hitScore * multiplier;
    } else {
        platform::Assets::ReleaseInstance(&object);
    }
    CoinGathered(payout);
}

void CharacterCollider::OnObstacleHit(platform::Collider& c) {
    platform::GameObject& object = c.gameObject();
    CharacterInputController* ctrl = controller.get();
    TrackManager* track = Track();
    if (ctrl) ctrl->StopMoving();

    platform::Log::Info("Player has impacted " + object.name);
    // A disabled collider cannot report the same obstacle again, so one contact costs at most one
    // life.
    c.SetEnabled(false);

    const Hazard hazard = FindHazard(object);
    // These defaults stay when nothing more exact is found: type 0 selects the plain hit trigger,
    // and only an Obstacle replaces the "fall" text.
    int dangerType = 0;
    std::string obstacleType = "fall";
    if (hazard.obstacle) {
        hazard.obstacle->Impacted();
        dangerType = hazard.obstacle->IDDangerType;
        obstacleType = hazard.obstacle->TypeName();
        if (object.GetComponentInParent<Mug>() && track) ++track->mugsFlipped;
    } else if (hazard.projectile) {
        dangerType = hazard.projectile->IDDangerType;
    } else if (hazard.marker) {
        dangerType = hazard.marker->IDDangerType;
    } else {
        platform::Assets::ReleaseInstance(&object);
    }

    if (track && track->isTutorial()) m_TutorialHitObstacle = true;
    else if (ctrl) --ctrl->m_CurrentLife;
    CameraShake::Kick(1);

    Character* character = ctrl ? ctrl->character.get() : nullptr;
    platform::Animator* animator = character ? character->animator.get() : nullptr;
    if (!animator && character) animator = character->gameObject().GetComponentInChildren<platform::Animator>(true);
    if (animator) animator->SetTrigger(HitTriggerFor(dangerType));

    platform::AudioSource* source = audio();
    // Drawn around the stored pitch, not the current one, so repeated hits do not drift. With a
    // pitch of 1 and a range of 0.2 the result lies between 0.8 and 1.2.
    if (source) source->pitch = TrackManager::RunRandom().Range(m_OriginalPitch - m_PitchRange, m_OriginalPitch + m_PitchRange);

    // Without a controller there are no lives to run out, so the hit counts as survived. Past this
    // return ctrl is known to be set, which is why the death record uses it unchecked.
    if (!ctrl || ctrl->m_CurrentLife > 0) {
        if (character) PlayOnce(source, character->hitSound);
        SetInvincible(k_DefaultInvinsibleTime);
        return;
    }

    if (character) PlayOnce(source, character->deathSound);
    m_DeathData.character = character ? character->characterName : std::string();
    const ThemeData* theme = track ? track->currentTheme() : nullptr;
    m_DeathData.themeUsed = theme ? theme->themeName : std::string();
    m_DeathData.obstacleType = obstacleType;
    m_DeathData.coins = ctrl->m_Coins;
    m_DeathData.premium = ctrl->m_PremiumCandy;
    m_DeathData.score = track ? track->score() : 0;
    m_DeathData.worldDistance = track ? track->worldDistance() : 0;

    if (PlayerData* profile = PlayerData::instance()) {
        profile->sprinklesGatheredTotal += m_SprinklesGathered;
        profile->thrownObstacles = m_thrownObstacles;
    }
    // Already added to the profile's total; keeping it would count the same sprinkles again at the
    // next death.
    m_SprinklesGathered = 0;
}

void CharacterCollider::OnPowerup(platform::GameObject& object) {
    Consumable* consumable = object.GetComponent<Consumable>();
    if (!consumable) return;
    // The controller may release the object when a power-up of the same kind is already running,
    // so nothing here touches it after the call.
    if (CharacterInputController* ctrl = controller.get()) ctrl->UseConsumable(consumable);
}

}  // namespace game
