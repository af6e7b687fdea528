#include "flow/AutoplayBot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "flow/BotQuiz.h"
#include "obstacles/FlameContact.h"
#include "obstacles/LaneQuiz.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/TextMesh.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace game {

using platform::Quaternion;
using platform::Vector3;

// The track at one distance ahead of the body: where it is and how it turns.
struct BotTrackSample {
    Vector3 position{0, 0, 0};
    Quaternion inverseRotation{1, 0, 0, 0};
    float distance = 0;
};
using TrackSample = BotTrackSample;

namespace {

// Room between the donut and what it passes: enough for a frame's rounding, not so much that a
// gap the track leaves is judged closed.
constexpr float k_Margin = 0.05f;
// What a body's top may come within of a box above it: the track's gaps under hanging pieces are
// a few hundredths of a unit.
constexpr float k_TopMargin = 0.01f;
// How far off its lane's centre the body may be and still count as in the lane.
constexpr float k_InLaneTolerance = 0.1f;
// A sprinkle is in a lane when it lies within this fraction of the lane spacing of its centre.
constexpr float k_PickupLaneWidth = 0.45f;
constexpr float k_PowerupWeight = 4;
// Being in the middle lane leaves two ways out of the next blocked lane.
constexpr float k_CentreBonus = 0.75f;
// A slide starts this long before the donut reaches what it slides under (plus half a unit).
constexpr float k_SlideLeadSeconds = 0.35f;
// Jump starts tried around the one that centres the arc on the obstacle.
constexpr std::array<float, 9> k_JumpShifts{0, -0.5f, 0.5f, -1, 1, -1.5f, 1.5f, -2, 2};

constexpr int k_Samples = 17;

// Along-track and sideways speeds below these are the noise of sampling a bending track: the
// piece stands.
constexpr float k_StillSpeed = 1.0f;
constexpr float k_StillDrift = 0.25f;
// A sideways mover is kept clear of for this long either side of the moment the donut meets it:
// its pace is judged from a frame or two.
constexpr float k_SweepSlack = 0.15f;
constexpr int k_SweepSteps = 8;
// A quiz's wrong lanes are left this long before the donut reaches its walls.
constexpr float k_QuizLeadSeconds = 0.5f;
constexpr float k_QuizWallHeight = 2;
constexpr float k_QuizLaneWidth = 0.45f;

// A centre sliding across the lanes turns at the outer lanes' centres.
float Bounce(float x, float half) {
    if (!(half > 0)) return x;
    const float period = 4 * half;
    float u = std::fmod(x + half, period);
    if (u < 0) u += period;
    if (u > 2 * half) u = period - u;
    return u - half;
}

// A moving box becomes the standing box the donut would meet at the same moments: one flying at
// the donut is met sooner, so it stands nearer; one sliding across covers every place it passes
// while the donut is level with it.
void PredictBox(const BotView& v, SeenBox& b) {
    const bool along = std::abs(b.vz) >= k_StillSpeed;
    const bool across = std::abs(b.vx) >= k_StillDrift;
    const float vx = b.vx;
    const float vz = b.vz;
    b.vx = 0;
    b.vz = 0;
    if (!along && !across) return;
    const float closing = v.speed - (along ? vz : 0);
    if (closing < 0.5f) return;  // keeps pace with the donut or draws away: met where it is, if ever
    const float depth = v.bodyHalfDepth + k_Margin;
    const float t0 = std::max(0.0f, (b.z0 - depth) / closing);
    const float t1 = std::max(t0, (b.z1 + depth) / closing);
    if (along && b.z0 > depth) {
        const float f = v.speed / closing;
        const float z0 = depth + (b.z0 - depth) * f;
        b.z1 = std::max(z0, (b.z1 + depth) * f - depth);
        b.z0 = z0;
    }
    if (!across) return;
    // Something flying down the track keeps its line; only a piece sliding across turns.
    const bool patrol = !along;
    const float half = (b.x1 - b.x0) * 0.5f;
    const float centre = (b.x0 + b.x1) * 0.5f;
    const float from = std::max(0.0f, t0 - k_SweepSlack);
    const float to = t1 + k_SweepSlack;
    float lo = centre;
    float hi = centre;
    for (int k = 0; k <= k_SweepSteps; ++k) {
        const float t = from + (to - from) * static_cast<float>(k) / static_cast<float>(k_SweepSteps);
        const float x = patrol ? Bounce(centre + vx * t, v.laneOffset) : centre + vx * t;
        if (k == 0) lo = hi = x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    b.x0 = lo - half;
    b.x1 = hi + half;
}

BotView Predicted(const BotView& view) {
    BotView v = view;
    if (v.speed < 0.5f) return v;  // a run that stands still meets nothing
    for (int i = 0; i < v.obstacleCount; ++i) PredictBox(v, v.obstacles[static_cast<std::size_t>(i)]);
    return v;
}

class Planner {
public:
    explicit Planner(const BotView& view) : v(view) {}

    BotMove Decide() const {
        // Half-way between lanes the body can be met in either; it may still jump or slide, but
        // the lane change is finished before another starts.
        const bool between = std::abs(v.bodyX - LaneCentre(v.lane)) > k_InLaneTolerance * v.laneOffset;
        const SeenBox* threat = FirstThreat(between);
        if (!threat) return between ? BotMove::None : Cruise();
        return Answer(*threat, !between);
    }

    // Into a neighbouring lane that stays clear for a while; any neighbour when none does.
    BotMove SideStep() const {
        const float behind = v.latency - HalfDepth() - 0.5f;
        const float ahead = std::max(v.lookAhead * 0.5f, behind + 1);
        BotMove any = BotMove::None;
        for (const int lane : {v.lane - 1, v.lane + 1}) {
            if (lane < 0 || lane > 2) continue;
            if (any == BotMove::None) any = Toward(v.lane, lane);
            if (Clear(lane, behind, ahead)) return Toward(v.lane, lane);
        }
        return any;
    }

private:
    const BotView& v;

    float HalfDepth() const { return v.bodyHalfDepth + k_Margin; }
    float LaneCentre(int lane) const { return static_cast<float>(lane - 1) * v.laneOffset; }
    float FrameDistance() const { return std::max(v.latency * 0.5f, 0.01f); }
    float ChangeDistance() const { return v.speed * v.laneOffset / std::max(v.laneChangeSpeed, 0.1f); }

    bool Overlaps(const SeenBox& b, float x) const {
        const float w = v.bodyHalfWidth + k_Margin * 0.4f;
        return b.x1 > x - w && b.x0 < x + w;
    }
    bool InLane(const SeenBox& b, int lane) const { return Overlaps(b, LaneCentre(lane)); }
    // In the lane the donut is heading for, or where its body is now.
    bool InPath(const SeenBox& b) const { return InLane(b, v.lane) || Overlaps(b, v.bodyX); }
    bool Passed(const SeenBox& b) const { return b.z1 + HalfDepth() < 0; }
    // Whether a body on the ground with its top at `top` meets the box.
    static bool Hits(const SeenBox& b, float top) { return b.y0 < top + k_TopMargin && b.y1 > k_Margin; }
    bool Hanging(const SeenBox& b) const { return b.y0 > v.slidingTop + k_TopMargin; }

    float ArcAt(float start, float z) const {
        if (v.jumpLength <= 0) return 0;
        const float r = (z - start) / v.jumpLength;
        if (r <= 0 || r >= 1) return 0;
        return std::sin(r * std::numbers::pi_v<float>) * v.jumpHeight;
    }
    // A jump from `start` passes the box: over it, or with the body staying under it.
    bool ArcClears(float start, const SeenBox& b) const {
        const float a = b.z0 - HalfDepth();
        const float e = b.z1 + HalfDepth();
        const float ha = ArcAt(start, a);
        const float he = ArcAt(start, e);
        if (std::min(ha, he) > b.y1 + k_Margin) return true;
        const float apex = start + v.jumpLength * 0.5f;
        const float highest = (a <= apex && apex <= e) ? v.jumpHeight : std::max(ha, he);
        return highest + v.standingTop < b.y0 - k_TopMargin;
    }
    // What the donut is doing now already takes it past the box.
    bool HandledNow(const SeenBox& b) const {
        if (v.jumping) return ArcClears(v.jumpStart, b);
        if (v.sliding && b.z1 + HalfDepth() <= v.slideEnd) return !Hits(b, v.slidingTop);
        return !Hits(b, v.standingTop);
    }

    const SeenBox* FirstThreat(bool between) const {
        const SeenBox* first = nullptr;
        for (int i = 0; i < v.obstacleCount; ++i) {
            const SeenBox& b = v.obstacles[static_cast<std::size_t>(i)];
            if (!(between ? InPath(b) : InLane(b, v.lane)) || Passed(b) || HandledNow(b)) continue;
            if (!first || b.z0 < first->z0) first = &b;
        }
        return first;
    }
    // Nothing on the ground meets a body in the lane between the two distances.
    bool Clear(int lane, float from, float to) const {
        for (int i = 0; i < v.obstacleCount; ++i) {
            const SeenBox& b = v.obstacles[static_cast<std::size_t>(i)];
            if (!InLane(b, lane) || !Hits(b, v.standingTop)) continue;
            if (b.z1 + HalfDepth() >= from && b.z0 - HalfDepth() <= to) return false;
        }
        return true;
    }
    float PickupsIn(int lane, float from, float to) const {
        float sum = 0;
        for (int i = 0; i < v.pickupCount; ++i) {
            const SeenPickup& p = v.pickups[static_cast<std::size_t>(i)];
            if (p.z < from || p.z > to) continue;
            if (std::abs(p.x - LaneCentre(lane)) <= k_PickupLaneWidth * v.laneOffset) sum += p.weight;
        }
        return sum;
    }
    float LaneScore(int lane, float to) const { return PickupsIn(lane, 0, to) + (lane == 1 ? k_CentreBonus : 0); }
    static BotMove Toward(int from, int to) { return to < from ? BotMove::Left : BotMove::Right; }

    BotMove Answer(const SeenBox& threat, bool mayDodge) const {
        const float contact = threat.z0 - HalfDepth();
        if (mayDodge) {
            bool wait = false;
            if (const BotMove dodge = PlanDodge(threat, contact, wait); dodge != BotMove::None || wait) return dodge;
        }
        if (const BotMove jump = PlanJump(threat); jump != BotMove::Slide) {
            if (jump == BotMove::Jump || CanJumpAtAll(threat)) return jump;
        }
        if (Hanging(threat)) return PlanSlide(threat, contact);
        // Nothing gets past cleanly: the best chance left is a jump at the last moment.
        return contact - v.latency <= FrameDistance() + HalfDepth() ? BotMove::Jump : BotMove::None;
    }

    // Leaves the threat's lane for one that stays clear until the threat is passed: the next lane,
    // or the one beyond when the next lane can be crossed before its own block arrives. `wait`
    // says a way out exists but it is not time yet.
    BotMove PlanDodge(const SeenBox& threat, float contact, bool& wait) const {
        const float change = ChangeDistance();
        const float pastThreat = threat.z1 + HalfDepth() + v.speed * 0.35f + 1;
        const float behind = v.latency - HalfDepth() - 0.5f;
        int lanes[3] = {v.lane - 1, v.lane + 1, v.lane == 1 ? -1 : 2 - v.lane};
        const float window = std::min(pastThreat + 4, v.lookAhead);
        if (LaneScore(lanes[1], window) > LaneScore(lanes[0], window)) std::swap(lanes[0], lanes[1]);
        for (const int lane : lanes) {
            if (lane < 0 || lane > 2) continue;
            if (v.latency + change + k_Margin > contact) return BotMove::None;  // too late to get out
            if (!Clear(lane, behind, pastThreat)) continue;
            if (std::abs(lane - v.lane) == 2) {
                // Through the middle lane: a second swipe after the first one's frames, then across.
                const float through = v.latency + 2 * change + FrameDistance() * (AutoplayBot::k_SwipeFrames + 2);
                if (!Clear(1, behind, through + HalfDepth())) continue;
                return Toward(v.lane, lane);
            }
            const float leaveAt = v.speed * v.dodgeSeconds + v.latency + change;
            if (contact <= leaveAt) return Toward(v.lane, lane);
            wait = true;
            return BotMove::None;
        }
        return BotMove::None;
    }

    bool CanJumpAtAll(const SeenBox& threat) const { return threat.y1 + k_Margin < v.jumpHeight; }

    // Jump when now is the last frame to start the arc that clears this lane best; None to wait;
    // Slide (never returned as a move from here) when no jump clears it.
    BotMove PlanJump(const SeenBox& threat) const {
        if (v.jumping || !CanJumpAtAll(threat)) return BotMove::Slide;
        const float centred = (threat.z0 + threat.z1) * 0.5f - v.jumpLength * 0.5f;
        for (const float shift : k_JumpShifts) {
            const float start = std::max(centred + shift, v.latency);
            if (!ArcClears(start, threat) || !JumpFitsLane(start, threat)) continue;
            return start <= v.latency + FrameDistance() ? BotMove::Jump : BotMove::None;
        }
        return BotMove::Slide;
    }
    // Nothing else in the lane under the arc is met, unless the donut can leave the lane for it
    // in the air (a lane change is allowed during a jump).
    bool JumpFitsLane(float start, const SeenBox& threat) const {
        const float end = start + v.jumpLength;
        // The soonest the donut can act again once it has landed.
        const float again = end + v.latency + 2 * FrameDistance();
        for (int i = 0; i < v.obstacleCount; ++i) {
            const SeenBox& b = v.obstacles[static_cast<std::size_t>(i)];
            if (&b == &threat || !InLane(b, v.lane) || Passed(b)) continue;
            if (b.z1 + HalfDepth() < start || b.z0 - HalfDepth() > end || ArcClears(start, b)) continue;
            if (b.z0 > threat.z1 && (DodgeableLater(b) || ClearedAfterLanding(b, again))) continue;
            return false;
        }
        return true;
    }
    // Another jump, or a slide, started as soon as this one lands, passes the box.
    bool ClearedAfterLanding(const SeenBox& b, float again) const {
        if (Hanging(b)) return b.z0 - HalfDepth() > again;
        return CanJumpAtAll(b) && ArcClears(again, b);
    }
    // A lane the donut can reach in the air before the box and that stays clear past it.
    bool DodgeableLater(const SeenBox& b) const {
        const float change = ChangeDistance();
        const float from = b.z0 - HalfDepth() - 2 * change - FrameDistance() * (AutoplayBot::k_SwipeFrames + 2) - 1;
        const float to = b.z1 + HalfDepth() + 1;
        for (int lane = 0; lane <= 2; ++lane) {
            if (lane == v.lane || !Clear(lane, from, to)) continue;
            if (std::abs(lane - v.lane) == 2 && !Clear(1, from, from + 2 * change + 1)) continue;
            return true;
        }
        return false;
    }

    BotMove PlanSlide(const SeenBox& threat, float contact) const {
        if (v.sliding) return BotMove::None;  // a slide can't be restarted while it lasts
        const float early = v.speed * k_SlideLeadSeconds + 0.5f;
        const float late = 0.3f + FrameDistance();
        const float ahead = contact - v.latency;
        if (ahead > early) return BotMove::None;
        if (ahead <= late) return BotMove::Slide;
        // A slide started now covers [latency, latency + length]. It must not end under the next
        // hanging piece too late to start another there: then it waits, to cover that piece as
        // well at the last moment. A slide too short for this piece waits for the last moment too.
        const float end = v.latency + v.slideLength;
        if (end < threat.z1 + HalfDepth()) return BotMove::None;
        const SeenBox* next = NextHanging(threat);
        if (!next) return BotMove::Slide;
        const bool coversNext = end >= next->z1 + HalfDepth() + FrameDistance();
        const bool endsBeforeNext = end + v.latency + 2 * FrameDistance() <= next->z0 - HalfDepth();
        return coversNext || endsBeforeNext ? BotMove::Slide : BotMove::None;
    }
    const SeenBox* NextHanging(const SeenBox& threat) const {
        const SeenBox* next = nullptr;
        for (int i = 0; i < v.obstacleCount; ++i) {
            const SeenBox& b = v.obstacles[static_cast<std::size_t>(i)];
            if (&b == &threat || !InLane(b, v.lane) || b.z0 <= threat.z1 || !Hits(b, v.standingTop)) continue;
            if (!next || b.z0 < next->z0) next = &b;
        }
        return next;
    }

    // No threat in the lane: drift to where the sprinkles are, or back to the middle.
    BotMove Cruise() const {
        const float from = v.latency;
        const float to = v.lookAhead * 0.6f;
        const float here = PickupsIn(v.lane, from, to) + (v.lane == 1 ? k_CentreBonus : 0);
        int best = v.lane;
        float bestScore = here;
        for (const int lane : {v.lane - 1, v.lane + 1}) {
            if (lane < 0 || lane > 2) continue;
            if (!Clear(lane, from - HalfDepth() - 0.5f, v.lookAhead)) continue;
            const float score = PickupsIn(lane, from, to) + (lane == 1 ? k_CentreBonus : 0);
            if (score > bestScore + 0.5f) {
                best = lane;
                bestScore = score;
            }
        }
        return best == v.lane ? BotMove::None : Toward(v.lane, best);
    }
};

int BuildSamples(const TrackManager& tm, const platform::Transform& node, float lookAhead,
                 std::array<TrackSample, k_Samples>& out) {
    const float step = lookAhead / static_cast<float>(k_Samples - 1);
    const auto& segments = tm.segments();
    if (segments.empty()) {
        // No track to follow (a test rig): straight on from the donut.
        const Vector3 p = node.position();
        const Quaternion r = node.rotation();
        const Vector3 forward = r * platform::kVectorForward;
        for (int k = 0; k < k_Samples; ++k) {
            const float d = step * static_cast<float>(k);
            out[static_cast<std::size_t>(k)] = {p + forward * d, glm::inverse(r), d};
        }
        return k_Samples;
    }
    std::size_t index = 0;
    float segmentStart = -tm.currentSegmentDistance();
    int count = 0;
    for (int k = 0; k < k_Samples; ++k) {
        const float d = step * static_cast<float>(k);
        while (index < segments.size() && segments[index] && d - segmentStart > segments[index]->worldLength()) {
            segmentStart += segments[index]->worldLength();
            ++index;
        }
        if (index >= segments.size() || !segments[index]) break;
        const TrackSegment& segment = *segments[index];
        const float length = segment.worldLength();
        Vector3 p{0, 0, 0};
        Quaternion r = platform::QuaternionIdentity();
        segment.GetPointAt(length > 0 ? (d - segmentStart) / length : 1.0f, p, r);
        out[static_cast<std::size_t>(count++)] = {p, glm::inverse(r), d};
    }
    return count;
}

// The collider's corners in the world.
int Corners(const platform::Collider& c, std::array<Vector3, 8>& out) {
    const platform::Transform& t = c.transform();
    Vector3 centre{0, 0, 0};
    Vector3 half{0, 0, 0};
    if (c.shape() == platform::Collider::Shape::Box) {
        const auto& box = static_cast<const platform::BoxCollider&>(c);
        centre = box.center();
        half = box.size() * 0.5f;
        const platform::Matrix4 m = t.localToWorldMatrix();
        int n = 0;
        for (int i = 0; i < 8; ++i) {
            const Vector3 local = centre + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                   (i & 4) ? half.z : -half.z);
            out[static_cast<std::size_t>(n++)] = Vector3(m * platform::Vector4(local, 1));
        }
        return n;
    }
    const auto& sphere = static_cast<const platform::SphereCollider&>(c);
    const Vector3 s = t.lossyScale();
    const float r = sphere.radius() * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    const Vector3 world = t.TransformPoint(sphere.center());
    for (int i = 0; i < 8; ++i)
        out[static_cast<std::size_t>(i)] = world + Vector3((i & 1) ? r : -r, (i & 2) ? r : -r, (i & 4) ? r : -r);
    return 8;
}

const TrackSample& Nearest(std::span<const TrackSample> samples, const Vector3& p) {
    const int count = static_cast<int>(samples.size());
    int best = 0;
    float bestDistance = glm::dot(p - samples[0].position, p - samples[0].position);
    for (int k = 1; k < count; ++k) {
        const Vector3 d = p - samples[static_cast<std::size_t>(k)].position;
        const float squared = glm::dot(d, d);
        if (squared < bestDistance) {
            bestDistance = squared;
            best = k;
        }
    }
    return samples[static_cast<std::size_t>(best)];
}

SeenBox InTrackFrame(const std::array<Vector3, 8>& corners, const TrackSample& sample) {
    SeenBox box;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vector3 q = sample.inverseRotation * (corners[i] - sample.position);
        const float z = q.z + sample.distance;
        if (i == 0) {
            box = {q.x, q.x, q.y, q.y, z, z};
            continue;
        }
        box.x0 = std::min(box.x0, q.x);
        box.x1 = std::max(box.x1, q.x);
        box.y0 = std::min(box.y0, q.y);
        box.y1 = std::max(box.y1, q.y);
        box.z0 = std::min(box.z0, z);
        box.z1 = std::max(box.z1, z);
    }
    return box;
}

SeenBox BoxOf(const platform::Collider& c, std::span<const TrackSample> samples) {
    std::array<Vector3, 8> corners{};
    Corners(c, corners);
    Vector3 mid{0, 0, 0};
    for (const Vector3& p : corners) mid += p;
    return InTrackFrame(corners, Nearest(samples, mid / 8.0f));
}

// Where a point is in the bot's frame: x sideways, z ahead.
platform::Vector2 InTrackFrame(const Vector3& p, std::span<const TrackSample> samples) {
    const TrackSample& s = Nearest(samples, p);
    const Vector3 q = s.inverseRotation * (p - s.position);
    return {q.x, q.z + s.distance};
}

void ReadBody(const CharacterInputController& controller, const CharacterCollider& body, BotView& view) {
    const platform::Transform& t = body.transform();
    view.bodyX = t.localPosition().x;
    const platform::BoxCollider* box = body.collider();
    if (!box) return;
    const Vector3 scale = t.lossyScale();
    const Vector3 size = box->size() * scale;
    const float centre = box->center().y * scale.y;
    view.bodyHalfWidth = std::abs(size.x) * 0.5f;
    view.bodyHalfDepth = std::abs(size.z) * 0.5f;
    // A slide halves the box and lowers its centre by a quarter of the standing height.
    if (controller.isSliding()) {
        view.standingTop = centre + 1.5f * size.y;
        view.slidingTop = centre + 0.5f * size.y;
    } else {
        view.standingTop = centre + 0.5f * size.y;
        view.slidingTop = centre;
    }
}

}  // namespace

void AutoplayBot::SetSkill(BotSkill skill) {
    if (skill == BotSkill::Perfect) {
        reactionTime = 0;
        errorChance = 0;
        return;
    }
    reactionTime = 0.25f;
    errorChance = 0.04f;
}

TrackManager* AutoplayBot::Track() const {
    if (TrackManager* t = trackManager.get()) return t;
    return TrackManager::instance();
}

bool AutoplayBot::Look(BotView& view) {
    const CharacterInputController* controller = characterController.get();
    const TrackManager* tm = Track();
    if (!controller || !tm) return false;
    const CharacterCollider* body = controller->characterCollider.get();
    if (!body) return false;

    const float ratio = tm->speedRatio();
    const float dt = platform::Time::deltaTime() > 0 ? platform::Time::deltaTime() : 1.0f / 30.0f;
    view.obstacleCount = 0;
    view.pickupCount = 0;
    view.laneOffset = tm->laneOffset;
    view.speed = tm->speed();
    // A swipe posted now is read two frames later (finger down, then its move).
    view.latency = view.speed * dt * 2;
    view.jumpLength = controller->jumpLength * (1 + ratio);
    view.jumpHeight = controller->jumpHeight;
    view.slideLength = controller->slideLength * (1 + ratio);
    view.laneChangeSpeed = controller->laneChangeSpeed;
    view.lookAhead = std::max(12.0f, view.speed * lookAheadSeconds);
    view.dodgeSeconds = dodgeSeconds;
    view.lane = controller->m_CurrentLane;
    view.jumping = controller->isJumping();
    view.jumpStart = controller->m_JumpStart - tm->worldDistance();
    view.sliding = controller->isSliding();
    view.slideEnd = controller->m_SlideStart + view.slideLength - tm->worldDistance();
    ReadBody(*controller, *body, view);

    const platform::Transform& node = controller->transform();
    std::array<TrackSample, k_Samples> samples{};
    const int sampleCount = BuildSamples(*tm, node, view.lookAhead, samples);
    if (sampleCount == 0) return false;

    // One box over the lanes ahead, wide enough for the bend of a curve at the far end.
    const Quaternion rotation = node.rotation();
    const Vector3 centre = node.position() + rotation * Vector3(0, 1.5f, (view.lookAhead - 2) * 0.5f);
    const Vector3 half(4.5f, 2.5f, (view.lookAhead + 2) * 0.5f);
    const std::span<platform::Collider*> hits(m_Hits);

    const std::span<const TrackSample> seen(samples.data(), static_cast<std::size_t>(sampleCount));
    LookAtObstacles(centre, half, rotation, seen, view);

    const std::uint32_t pickupMask = platform::LayerMask::Bit(platform::LayerMask::kCollectable) |
                                     platform::LayerMask::Bit(platform::LayerMask::kPowerup);
    const int pickups = platform::Physics::OverlapBox(centre, half, hits, rotation, pickupMask);
    for (int i = 0; i < pickups; ++i) {
        const platform::Collider* c = m_Hits[static_cast<std::size_t>(i)];
        if (!c) continue;
        const Vector3 p = c->transform().position();
        const TrackSample& s = Nearest(seen, p);
        const Vector3 q = s.inverseRotation * (p - s.position);
        const bool powerup = c->gameObject().layer == platform::LayerMask::kPowerup;
        view.AddPickup({q.x, q.z + s.distance, powerup ? k_PowerupWeight : 1.0f});
    }
    return true;
}

bool AutoplayBot::FirstLookAt(const void* group) {
    for (int i = 0; i < m_GroupCount; ++i)
        if (m_Groups[static_cast<std::size_t>(i)] == group) return false;
    if (m_GroupCount < k_MaxGroups) m_Groups[static_cast<std::size_t>(m_GroupCount++)] = group;
    return true;
}

void AutoplayBot::LookAtObstacles(const Vector3& centre, const Vector3& half, const Quaternion& rotation,
                                  std::span<const TrackSample> samples, BotView& view) {
    const std::span<platform::Collider*> hits(m_Hits);
    const int obstacles = platform::Physics::OverlapBox(centre, half, hits, rotation,
                                                        platform::LayerMask::Bit(platform::LayerMask::kObstacle));
    m_Motion.BeginFrame(platform::Time::time());
    m_GroupCount = 0;
    for (int i = 0; i < obstacles; ++i) {
        const platform::Collider* c = m_Hits[static_cast<std::size_t>(i)];
        if (!c) continue;
        SeenBox box = BoxOf(*c, samples);
        const BotMotion::Motion motion =
            m_Motion.Observe(c->handle(), (box.x0 + box.x1) * 0.5f, (box.z0 + box.z1) * 0.5f);
        if (motion.known) {
            // A standing piece draws nearer at the run's speed: what is left is its own motion.
            box.vx = motion.vx;
            box.vz = motion.vz + view.speed;
        }
        view.AddObstacle(box);
        if (c->gameObject().GetComponent<FlameContact>()) AddColdBurners(*c, samples, view);
        const platform::Transform* parent = c->transform().parent();
        const LaneQuiz* quiz = parent ? parent->gameObject().GetComponent<LaneQuiz>() : nullptr;
        if (quiz && FirstLookAt(quiz)) ReadQuiz(*quiz, samples, view);
    }
}

void AutoplayBot::AddColdBurners(const platform::Collider& seen, std::span<const TrackSample> samples,
                                 BotView& view) {
    const platform::Transform* hob = seen.transform().parent();
    if (!hob || !FirstLookAt(hob)) return;
    for (std::size_t i = 0; i < hob->childCount(); ++i) {
        const platform::GameObject& burner = hob->GetChild(i)->gameObject();
        if (!burner.activeInHierarchy() || !burner.GetComponent<FlameContact>()) continue;
        const platform::Collider* collider = burner.GetComponent<platform::Collider>();
        // A lit burner was found by the query already.
        if (!collider || collider->enabled()) continue;
        view.AddObstacle(BoxOf(*collider, samples));
    }
}

void AutoplayBot::ReadQuiz(const LaneQuiz& quiz, std::span<const TrackSample> samples, BotView& view) {
    const platform::TextMesh* question = quiz.Question.get();
    float answer = 0;
    if (!question || !BotQuiz::Solve(question->text(), answer)) return;
    const platform::TextMesh* open = nullptr;
    for (const auto& ref : quiz.Answers) {
        const platform::TextMesh* label = ref.get();
        float shown = 0;
        if (!label || !BotQuiz::ReadNumber(label->text(), shown) || std::abs(shown - answer) > 1e-3f) continue;
        if (open) return;  // two labels show the answer: the walls alone tell which lane is open
        open = label;
    }
    if (!open) return;
    const platform::Vector2 at = InTrackFrame(open->transform().position(), samples);
    const float lead = view.speed * k_QuizLeadSeconds;
    for (int lane = 0; lane <= 2; ++lane) {
        const float x = static_cast<float>(lane - 1) * view.laneOffset;
        if (std::abs(x - at.x) < 0.5f * view.laneOffset) continue;
        const float w = k_QuizLaneWidth * view.laneOffset;
        view.AddObstacle({x - w, x + w, 0, k_QuizWallHeight, at.y - lead, at.y + 0.35f});
    }
}

BotMove AutoplayBot::Decide(const BotView& view) {
    const BotView seen = Predicted(view);
    return Planner(seen).Decide();
}

BotMove AutoplayBot::SideStep(const BotView& view) {
    const BotView seen = Predicted(view);
    return Planner(seen).SideStep();
}

BotMove AutoplayBot::SideStep() {
    if (!Look(m_View)) return BotMove::Right;
    const BotMove move = SideStep(m_View);
    return move == BotMove::None ? BotMove::Right : move;
}

void AutoplayBot::Swipe(BotMove move) {
    if (move == BotMove::None) return;
    const float width = static_cast<float>(platform::Input::screenWidth());
    const float height = static_cast<float>(platform::Input::screenHeight());
    const platform::Vector2 from(width * 0.5f, height * 0.5f);
    const float length = width * k_SwipeLength;
    platform::Vector2 delta{0, 0};
    switch (move) {
        case BotMove::Left: delta = {-length, 0}; break;
        case BotMove::Right: delta = {length, 0}; break;
        case BotMove::Jump: delta = {0, length}; break;  // the screen's y grows upwards
        case BotMove::Slide: delta = {0, -length}; break;
        case BotMove::None: return;
    }
    // One phase per frame, as a finger's: down, moved, lifted.
    platform::Input::FingerDown(0, from);
    platform::Input::FingerMove(0, from + delta);
    platform::Input::FingerUp(0, from + delta);
}

BotMove AutoplayBot::Mistake(BotMove intended) {
    ++m_Mistakes;
    // Half the time the wrong move, half the time a lapse: a second of looking elsewhere.
    if (m_Random.Value() < 0.5f) {
        m_LapseTimer = 1;
        return BotMove::None;
    }
    switch (intended) {
        case BotMove::Left: return BotMove::Right;
        case BotMove::Right: return BotMove::Left;
        case BotMove::Jump: return BotMove::Slide;
        case BotMove::Slide: return BotMove::Jump;
        case BotMove::None: return BotMove::None;
    }
    return BotMove::None;
}

void AutoplayBot::Send(BotMove move) {
    if (move == BotMove::None) return;
    Swipe(move);
    ++m_SwipesSent;
    m_BusyFrames = k_SwipeFrames;
}

void AutoplayBot::Update() {
    if (!enabledWhileRunning) return;
    // A swipe still passing through the input counts its frames down whatever the run does.
    const bool busy = m_BusyFrames > 0;
    if (busy) --m_BusyFrames;
    const CharacterInputController* controller = characterController.get();
    const TrackManager* tm = Track();
    if (!controller || !tm || !controller->m_IsRunning || !tm->isMoving()) {
        // A decision made for a run that has stopped is dropped: played later it would be a
        // swipe across whatever screen came next.
        m_Pending = BotMove::None;
        m_LapseTimer = 0;
        return;
    }
    const float dt = platform::Time::deltaTime();
    if (busy) return;
    if (m_Pending != BotMove::None) {
        m_PendingTimer -= dt;
        if (m_PendingTimer > 0) return;
        Send(m_Pending);
        m_Pending = BotMove::None;
        return;
    }
    if (m_LapseTimer > 0) {
        m_LapseTimer -= dt;
        return;
    }
    if (!Look(m_View)) return;

    BotMove move = Decide(m_View);
    // A move not learnt yet is not made: the tutorial refuses it and a player would not try it.
    if ((MoveBit(move) & allowedMoves) == 0) return;
    if (errorChance > 0 && m_Random.Value() < errorChance) move = Mistake(move);
    if (move == BotMove::None) return;
    if (reactionTime > 0) {
        m_Pending = move;
        m_PendingTimer = reactionTime;
        return;
    }
    Send(move);
}

}  // namespace game
