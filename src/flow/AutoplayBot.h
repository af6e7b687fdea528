#pragma once
// A player that needs no hands: it looks down the three lanes with the engine's physics queries,
// as far as a player can see, and steers the donut with the same swipes a finger makes, posted to
// the engine's touch input. It never moves the donut or changes a field of the run; what it knows
// of the run is what the screen shows (where the track goes, how fast it rolls, which lane the
// donut is in and whether it is in the air).
//
// Two skills: `perfect` reacts at once and never errs; `average` carries out each decision a
// quarter of a second late and now and then errs (the wrong move, or a lapse of attention).
//
// Moving pieces are judged from how far they moved since the last frame, and met where they
// will be when the donut gets there. A hob's burners all count as hot, lit or not: a player sees
// the burners and cannot count on a flame staying out, and every burner is low enough to jump.
// A lane quiz is read from its board and labels, and the right answer's lane taken early.
#include <array>
#include <cstdint>
#include <span>

#include "flow/BotMotion.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Random.h"

namespace platform {
class Collider;
class Transform;
}

namespace game {

class CharacterInputController;
class LaneQuiz;
class TrackManager;
struct BotTrackSample;

enum class BotSkill { Perfect, Average };
enum class BotMove { None, Left, Right, Jump, Slide };

// A collider as the bot sees it, in the frame of the track at the donut: x sideways (right
// positive), y up from the track surface, z ahead along the track from the donut's body. A box
// that moves has its own velocity in that frame (a standing piece has none): vz < 0 flies at the
// donut on top of the run's speed, vx slides it across the lanes.
struct SeenBox {
    float x0 = 0, x1 = 0;
    float y0 = 0, y1 = 0;
    float z0 = 0, z1 = 0;
    float vx = 0, vz = 0;
};

// A pickup: where it lies and how much the bot wants it.
struct SeenPickup {
    float x = 0;
    float z = 0;
    float weight = 1;
};

// Everything a decision is made from.
struct BotView {
    static constexpr int k_MaxObstacles = 96;
    static constexpr int k_MaxPickups = 48;

    float laneOffset = 1;
    float speed = 0;
    // Track distance the world moves before a swipe posted now changes anything.
    float latency = 0;
    float jumpLength = 12;  // at the current speed
    float jumpHeight = 1;
    float slideLength = 12;  // at the current speed
    float laneChangeSpeed = 11;
    float lookAhead = 20;
    // How long before reaching a blocked lane the donut leaves it, in seconds of travel.
    float dodgeSeconds = 0.9f;

    int lane = 1;
    float bodyX = 0;
    float bodyHalfWidth = 0.3f;
    float bodyHalfDepth = 0.3f;
    float standingTop = 0.8f;
    float slidingTop = 0.4f;
    bool jumping = false;
    float jumpStart = 0;  // track distance from the body where the jump began (0 or less)
    bool sliding = false;
    float slideEnd = 0;  // track distance from the body where the slide ends

    std::array<SeenBox, k_MaxObstacles> obstacles{};
    int obstacleCount = 0;
    std::array<SeenPickup, k_MaxPickups> pickups{};
    int pickupCount = 0;

    void AddObstacle(const SeenBox& box) {
        if (obstacleCount < k_MaxObstacles) obstacles[static_cast<std::size_t>(obstacleCount++)] = box;
    }
    void AddPickup(const SeenPickup& pickup) {
        if (pickupCount < k_MaxPickups) pickups[static_cast<std::size_t>(pickupCount++)] = pickup;
    }
};

class AutoplayBot : public platform::Component {
public:
    // Frames a posted swipe takes to pass through the touch input (down, move, up).
    static constexpr int k_SwipeFrames = 3;
    // Fraction of the screen width a synthesised swipe travels.
    static constexpr float k_SwipeLength = 0.08f;

    platform::Ref<CharacterInputController> characterController;
    // The run controller; the scene's when unset.
    platform::Ref<TrackManager> trackManager;
    float reactionTime = 0.25f;
    // Chance that a decision goes wrong.
    float errorChance = 0.04f;
    // How far ahead the bot looks, in seconds of travel at the current speed.
    float lookAheadSeconds = 2.5f;
    // How long before reaching a blocked lane the bot leaves it, in seconds of travel.
    float dodgeSeconds = 0.9f;
    bool enabledWhileRunning = true;
    // The moves the bot may make (bits of MoveBit); a tutorial unlocks them lesson by lesson.
    static constexpr unsigned k_AllMoves = 0xFu;
    unsigned allowedMoves = k_AllMoves;

    static constexpr unsigned MoveBit(BotMove move) {
        switch (move) {
            case BotMove::Left:
            case BotMove::Right: return 1u;
            case BotMove::Jump: return 2u;
            case BotMove::Slide: return 4u;
            case BotMove::None: return 0u;
        }
        return 0u;
    }
    // The moves known after the first `lessons` tutorial lessons (lane change, jump, slide).
    static constexpr unsigned MovesTaught(int lessons) {
        return (lessons >= 1 ? 1u : 0u) | (lessons >= 2 ? 2u : 0u) | (lessons >= 3 ? 4u : 0u);
    }

    void SetSkill(BotSkill skill);
    // The bot's own generator (its errors); the run's draws are left alone.
    void Reseed(std::uint64_t seed) { m_Random.Seed(seed); }
    int swipesSent() const { return m_SwipesSent; }
    int mistakes() const { return m_Mistakes; }

    // The world as the bot sees it now; false when there is no run or body to look at.
    bool Look(BotView& view);
    // The next move from a view: no chance and no delay in it.
    static BotMove Decide(const BotView& view);
    // A lane change to the side that stays clear ahead (the tutorial's first lesson).
    static BotMove SideStep(const BotView& view);
    BotMove SideStep();
    // Posts the swipe of a move to the engine's touch input, as a finger would make it.
    static void Swipe(BotMove move);

protected:
    void Update() override;

private:
    TrackManager* Track() const;
    void LookAtObstacles(const platform::Vector3& centre, const platform::Vector3& half,
                         const platform::Quaternion& rotation, std::span<const BotTrackSample> samples, BotView& view);
    // The burners of a hob whose flame is out right now, as boxes: they may light at any moment.
    void AddColdBurners(const platform::Collider& seen, std::span<const BotTrackSample> samples, BotView& view);
    // Walls ahead of the wrong answers' lanes, once the quiz's sum has been worked out.
    static void ReadQuiz(const LaneQuiz& quiz, std::span<const BotTrackSample> samples, BotView& view);
    BotMove Mistake(BotMove intended);
    void Send(BotMove move);

    platform::Random m_Random;
    BotMove m_Pending = BotMove::None;
    float m_PendingTimer = 0;
    float m_LapseTimer = 0;
    int m_BusyFrames = 0;
    int m_SwipesSent = 0;
    int m_Mistakes = 0;
    BotView m_View;
    BotMotion m_Motion;
    std::array<platform::Collider*, 128> m_Hits{};
    // What this frame has looked at already: hobs and quizzes show several colliders each.
    static constexpr int k_MaxGroups = 8;
    std::array<const void*, k_MaxGroups> m_Groups{};
    int m_GroupCount = 0;
    bool FirstLookAt(const void* group);
};

}  // namespace game
