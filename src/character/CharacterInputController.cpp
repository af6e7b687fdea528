/*
 * Steers the donut through a run: swipes become lane changes, jumps and slides, and consumables
 * are started, extended and cleaned up. The moves only set flags, start distances and a target
 * position; Update then works out the height, glides the body there and places the shadow. Jumps
 * and slides are measured in track distance, not time, so they depend on the track manager.
 * SetCharacterModifiers has to come before Init, which fills the lives from maxLife, and moves are
 * refused until StartRunning or StartMoving sets m_IsRunning. The collider does the box changes
 * and calls back into StopMoving and UseConsumable.
 */
#include "character/CharacterInputController.h"

#include <cmath>
#include <numbers>
#include <typeinfo>

#include "character/Character.h"
#include "character/CharacterCollider.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "powerups/Consumable.h"
#include "track/TrackManager.h"

namespace game {
namespace {

using platform::Vector3;

// Below this normalised length a touch is still a tap in the making, not a swipe.
constexpr float k_SwipeThreshold = 0.01f;
// Tolerance for treating a float height as ground level instead of testing for exactly 0.
constexpr float k_GroundedEpsilon = 1e-4f;

Vector3 MoveTowards(const Vector3& from, const Vector3& to, float maxStep) {
    const Vector3 delta = to - from;
    const float distance = glm::length(delta);
    if (distance <= maxStep || distance == 0) return to;
    return from + delta / distance * maxStep;
}

// The same clamped step for a single number, in either direction: from 0 towards -10 with a step
// of 3 gives -3, and a goal within the step is returned exactly.
float MoveTowards(float from, float to, float maxStep) {
    if (std::abs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

}  // namespace

TrackManager* CharacterInputController::Track() const {
    if (TrackManager* t = trackManager.get()) return t;
    return TrackManager::instance();
}

platform::Animator* CharacterInputController::CharacterAnimator() const {
    Character* c = character.get();
    if (!c) return nullptr;
    if (platform::Animator* a = c->animator.get()) return a;
    return c->gameObject().GetComponentInChildren<platform::Animator>(true);
}

void CharacterInputController::PlayOnce(const platform::AudioClipPtr& clip) const {
    platform::AudioSource* source = m_Audio.get();
    if (source && clip) source->PlayOneShot(clip);
}

// Power-up sounds share the collider's source, while jump and slide sounds play through m_Audio on
// this object.
platform::AudioSource* CharacterInputController::powerupSource() const {
    CharacterCollider* body = characterCollider.get();
    return body ? body->audio() : nullptr;
}

// --- the run ---------------------------------------------------------------------------------

void CharacterInputController::SetCharacterModifiers(float jHM, float jLM, float lSM, float lCSM, int aTSL) {
    jumpHeigthMultiplier = jHM;
    jumpLengthMultiplier = jLM;
    slideLengthMultiplier = lSM;
    laneChangeSpeedMultiplier = lCSM;
    charStartingLifes = aTSL;
    maxLife = aTSL;
    // Worked out from the base values each time, so modifiers do not pile up: a base length of 4
    // with 1.5 gives 6, and a later call with 1 gives 4 again.
    jumpLength = baseJumpLength * jLM;
    jumpHeight = baseJumpHeight * jHM;
    slideLength = baseSlideLength * lSM;
    laneChangeSpeed = baseLaneChangeSpeed * lCSM;
}

void CharacterInputController::Init() {
    transform().SetPosition(k_StartingPosition);
    m_CurrentLane = k_StartingLane;
    m_TargetPosition = Vector3(0, 0, 0);
    if (CharacterCollider* body = characterCollider.get()) body->transform().SetLocalPosition(Vector3(0, 0, 0));
    m_CurrentLife = maxLife;
    // A run that ended in the air or in a slide must not hand the move to the next one: its start
    // distance belongs to the last run's track, so the move would hang on for most of the new run.
    StopJumping();
    // Goes through the method instead of just clearing the flag, because the collider's box must
    // also grow back to standing height.
    StopSliding();
    m_IsSwiping = false;
    // PlayOnce stays silent while this is empty, and PlaceShadow needs the mask set below for its
    // ray.
    m_Audio = GetComponent<platform::AudioSource>();
    m_ObstacleLayer = platform::LayerMask::GetMask({"Obstacle"});
}

void CharacterInputController::Begin() {
    m_IsRunning = false;
    if (platform::Animator* a = CharacterAnimator()) a->SetBool(s_DeadHash, false);
    if (CharacterCollider* body = characterCollider.get()) body->Init();
    // A magnet parents the sprinkles it pulls to the donut: room for them before the run rolls.
    transform().ReserveChildren(transform().childCount() + CharacterCollider::k_MagnetRoom);
    // Only empties the list. Ended hooks and the release of the objects belong to CleanConsumable,
    // which End runs.
    m_ActiveConsumables.clear();
}

void CharacterInputController::End() { CleanConsumable(); }

void CharacterInputController::StartRunning() {
    m_IsRunning = true;
    platform::Animator* a = CharacterAnimator();
    if (!a) return;
    a->Play(s_RunStartHash);
    a->SetBool(s_MovingHash, true);
}

// Lets moves through again without touching the animator, unlike StartRunning, which also plays
// the run start and sets the moving flag there.
void CharacterInputController::StartMoving() { m_IsRunning = true; }

// Halts input, track and run animation together. A jump in progress is not cut here: UpdateJump
// ends it once it finds the track standing still.
void CharacterInputController::StopMoving() {
    m_IsRunning = false;
    if (TrackManager* t = Track()) t->StopMove();
    if (platform::Animator* a = CharacterAnimator()) a->SetBool(s_MovingHash, false);
}

// --- moves -----------------------------------------------------------------------------------

void CharacterInputController::ChangeLane(int direction) {
    if (!m_IsRunning) return;
    // Lanes are 0, 1 and 2, and a step past either edge is ignored. The middle lane lies at x = 0,
    // so an offset of 1.5 puts the lanes at -1.5, 0 and 1.5. Only the target changes here;
    // MoveBody does the gliding.
    const int targetLane = m_CurrentLane + direction;
    if (targetLane < 0 || targetLane > 2) return;
    const TrackManager* t = Track();
    const float laneOffset = t ? t->laneOffset : 1.0f;
    m_CurrentLane = targetLane;
    m_TargetPosition = Vector3(static_cast<float>(targetLane - 1) * laneOffset, 0, 0);
}

void CharacterInputController::Jump() {
    if (!m_IsRunning || m_Jumping) return;
    TrackManager* t = Track();
    if (!t) return;
    if (m_Sliding) StopSliding();
    // Jumps get longer as the track speeds up: a jumpLength of 4 at a speed ratio of 0.5 covers 6
    // units. Speed divided by length is jumps per second, which scales the animation so that it
    // keeps pace with the arc. The test for a positive length avoids a division by zero.
    const float length = jumpLength * (1 + t->speedRatio());
    m_JumpStart = t->worldDistance();
    if (platform::Animator* a = CharacterAnimator()) {
        a->SetFloat(s_JumpingSpeedHash, length > 0 ? k_TrackSpeedToJumpAnimSpeedRatio * (t->speed() / length) : 0.0f);
        a->SetBool(s_JumpingHash, true);
    }
    if (const Character* c = character.get()) PlayOnce(c->jumpSound);
    m_Jumping = true;
}

void CharacterInputController::Slide() {
    if (!m_IsRunning || m_Sliding) return;
    TrackManager* t = Track();
    if (!t) return;
    // A slide cuts a jump short; the body then sinks to the lane target through MoveBody, not in
    // one jump.
    if (m_Jumping) StopJumping();
    const float length = slideLength * (1 + t->speedRatio());
    m_SlideStart = t->worldDistance();
    if (platform::Animator* a = CharacterAnimator()) {
        a->SetFloat(s_JumpingSpeedHash, length > 0 ? k_TrackSpeedToJumpAnimSpeedRatio * (t->speed() / length) : 0.0f);
        a->SetBool(s_SlidingHash, true);
    }
    PlayOnce(slideSound);
    m_Sliding = true;
    // Sent once per slide, since the m_Sliding test at the top turns repeats away. StopSliding
    // sends the matching false.
    if (CharacterCollider* body = characterCollider.get()) body->Slide(true);
}

void CharacterInputController::StopJumping() {
    if (!m_Jumping) return;
    if (platform::Animator* a = CharacterAnimator()) a->SetBool(s_JumpingHash, false);
    m_Jumping = false;
}

void CharacterInputController::StopSliding() {
    if (!m_Sliding) return;
    if (platform::Animator* a = CharacterAnimator()) a->SetBool(s_SlidingHash, false);
    m_Sliding = false;
    if (CharacterCollider* body = characterCollider.get()) body->Slide(false);
}

bool CharacterInputController::TutorialMoveCheck(int tutorialLevel) {
    // Set on each call, even outside the tutorial: true when the move tried is not the one of the
    // current level. The return value is a separate matter. At level 1, moves 0 and 1 are allowed
    // and 2 is refused; outside the tutorial nothing is refused.
    tutorialWaitingForValidation = currentTutorialLevel != tutorialLevel;
    const TrackManager* t = Track();
    if (!t || !t->isTutorial()) return true;
    return tutorialLevel <= currentTutorialLevel;
}

// --- power-ups -------------------------------------------------------------------------------

void CharacterInputController::UseInventory() {
    Consumable* reserve = inventory.get();
    // A consumable that cannot be used now stays in the inventory for a later try.
    if (!reserve || !reserve->CanBeUsed(*this)) return;
    UseConsumable(reserve);
    inventory.reset();
}

void CharacterInputController::UseConsumable(Consumable* c) {
    if (!c) return;
    if (platform::AudioSource* source = powerupSource(); source && powerUpUseSound) source->PlayOneShot(powerUpUseSound);
    const TrackManager* t = Track();
    c->SetUpConsumableValues(t ? t->magnetDurationMult : 1.0f);

    for (const platform::Ref<Consumable>& ref : m_ActiveConsumables) {
        Consumable* running = ref.get();
        // typeid on the objects compares their actual classes, so two power-ups match only when
        // they are of exactly the same kind.
        if (!running || typeid(*running) != typeid(*c)) continue;
        // A second one of a kind only lengthens the first: the new copy is not needed.
        running->ResetTime();
        // The running object itself may be passed in again; releasing it then would destroy the
        // effect that was just extended.
        if (running != c) platform::Assets::ReleaseInstance(&c->gameObject());
        return;
    }

    c->transform().SetParent(&transform(), false);
    c->gameObject().SetActive(false);
    m_ActiveConsumables.emplace_back(c);
    // The routine runs on this controller, not on the consumable, whose object was deactivated
    // just above.
    StartRoutine(c->Started(platform::Ref<CharacterInputController>(this)));
}

void CharacterInputController::CleanConsumable() {
    // By index: an Ended hook may look at the list while it is being emptied.
    for (std::size_t i = 0; i < m_ActiveConsumables.size(); ++i) {
        Consumable* c = m_ActiveConsumables[i].get();
        if (!c) continue;
        // Ended comes before the release because the hook still needs the live object.
        c->Ended(*this);
        platform::Assets::ReleaseInstance(&c->gameObject());
    }
    m_ActiveConsumables.clear();
}

// --- the frame -------------------------------------------------------------------------------

void CharacterInputController::Update() {
    // Input comes first so that a move takes effect in the same frame; a jump begun now enters
    // UpdateJump at ratio 0. The body moves before the shadow, which is placed from the new
    // position.
    ReadSwipe();
    UpdateSlide();
    const float targetHeight = UpdateJump();
    MoveBody(targetHeight);
    PlaceShadow();
}

void CharacterInputController::ReadSwipe() {
    // Covers no touch at all as well as several.
    if (platform::Input::touchCount() != 1) {
        // With a second finger down, the finger left afterwards need not be the one that began
        // the swipe: measuring it from that start would invent a move.
        m_IsSwiping = false;
        return;
    }
    const platform::Touch& touch = platform::Input::GetTouch(0);
    const int width = platform::Input::screenWidth();

    if (m_IsSwiping && width > 0) {
        // Both axes by the width, so the same finger travel counts the same either way.
        const platform::Vector2 d = (touch.position - m_StartingTouch) / static_cast<float>(width);
        // On a screen 1000 pixels wide the finger has to travel more than 10 pixels. The larger
        // axis picks the move, and a tie counts as sideways.
        if (glm::length(d) > k_SwipeThreshold) {
            if (std::abs(d.y) <= std::abs(d.x)) {
                if (TutorialMoveCheck(0)) ChangeLane(d.x >= 0 ? 1 : -1);
            } else if (TutorialMoveCheck(2) && d.y < 0) {
                Slide();
            } else if (TutorialMoveCheck(1)) {
                Jump();
            }
            // One swipe gives at most one move, even if the tutorial refused it; the finger has to
            // be put down anew for the next.
            m_IsSwiping = false;
        }
    }

    // Handled after the swipe test, so travel made in the very frame the finger lifts still
    // counts.
    switch (touch.phase) {
        case platform::TouchPhase::Began:
            m_StartingTouch = touch.position;
            m_IsSwiping = true;
            break;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Canceled: m_IsSwiping = false; break;
        default: break;
    }
}

void CharacterInputController::UpdateSlide() {
    if (!m_Sliding) return;
    const TrackManager* t = Track();
    if (!t) return;
    // Uses the present speed ratio, not the one at the start, so the end point shifts if the speed
    // changes during the slide. At a steady length of 6, a slide begun at distance 100 ends at
    // 106.
    const float length = slideLength * (1 + t->speedRatio());
    // A slide of no length (bad tuning) ends at once instead of never.
    if (length <= 0 || (t->worldDistance() - m_SlideStart) / length >= 1) StopSliding();
}

float CharacterInputController::UpdateJump() {
    float targetHeight = m_TargetPosition.y;
    if (!m_Jumping) return targetHeight;
    const TrackManager* t = Track();
    if (!t) return targetHeight;

    if (t->isMoving()) {
        const float length = jumpLength * (1 + t->speedRatio());
        // A jump without length gets ratio 1 and ends at once, with no division by zero.
        const float ratio = length > 0 ? (t->worldDistance() - m_JumpStart) / length : 1.0f;
        if (ratio >= 1) {
            StopJumping();
            return targetHeight;
        }
        // Half a sine wave over the jump: 0 at take-off, about 0.71 of jumpHeight a quarter of the
        // way, the full height at the middle and 0 again on landing.
        return std::sin(ratio * std::numbers::pi_v<float>) * jumpHeight;
    }
    // While the listener is paused the jump is kept, so it can go on from m_JumpStart once the
    // track moves again.
    if (platform::AudioListener::pause) return targetHeight;
    // The track stopped under the jump (a hit): the jump is over and the body sinks back.
    targetHeight = MoveTowards(targetHeight, 0.0f, k_GroundingSpeed * platform::Time::deltaTime());
    if (std::abs(targetHeight) < k_GroundedEpsilon) StopJumping();
    return targetHeight;
}

void CharacterInputController::MoveBody(float targetHeight) {
    CharacterCollider* body = characterCollider.get();
    if (!body) return;
    platform::Transform& bodyTransform = body->transform();
    const Vector3 target(m_TargetPosition.x, targetHeight, 0);
    // One step limit covers sideways and vertical motion together, so a lane change in mid-air
    // shares laneChangeSpeed between both. The position is local to this object, and z is drawn
    // back to 0.
    bodyTransform.SetLocalPosition(
        MoveTowards(bodyTransform.localPosition(), target, laneChangeSpeed * platform::Time::deltaTime()));
}

void CharacterInputController::PlaceShadow() {
    platform::GameObject* shadow = blobShadow.get();
    const CharacterCollider* body = characterCollider.get();
    if (!shadow || !body) return;
    const Vector3 bodyPosition = body->transform().position();
    platform::RaycastHit hit;
    // Starting above the body lets the ray find an obstacle top right under the donut, and the
    // shadow then lies on it. Without a hit it falls back to a fixed height under the body, so it
    // stays on the ground during a jump.
    if (platform::Physics::Raycast(bodyPosition + platform::kVectorUp, -platform::kVectorUp, hit,
                                   k_ShadowRaycastDistance, m_ObstacleLayer)) {
        shadow->transform().SetPosition(hit.point + Vector3(0, k_ShadowGroundOffset, 0));
        return;
    }
    shadow->transform().SetPosition(Vector3(bodyPosition.x, k_ShadowGroundOffset, bodyPosition.z));
}

}  // namespace game
