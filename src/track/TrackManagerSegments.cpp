// Segment generation and obstacle placement: how one segment is chosen, created, joined to the end
// of the chain and filled with platforms and obstacles.
#include <algorithm>
#include <cstdint>
#include <string>

#include "character/ThemeData.h"
#include "obstacles/Obstacle.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/assets/Assets.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace game {

using platform::Log;

namespace {

// Why a freshly made segment cannot carry the donut, or null when it can.
const char* SegmentFault(const TrackSegment& segment) {
    // A missing path parent counts as zero points, so it is caught here too. With a single point,
    // GetPointAt gives the same place for 0 and 1, and the next segment would be joined on top of
    // this one.
    if (segment.pathPointCount() < 2) return "has fewer than two path points";
    // Written as a negated comparison so that a NaN length is refused as well. The length was
    // measured when the segment was enabled.
    if (!(segment.worldLength() > 0)) return "has a path of zero length";
    return nullptr;
}

}  // namespace

// Returns the zone to draw from and may move m_CurrentZone to get there, so callers must read the
// index after this call, not before.
const ThemeZone* TrackManager::ZoneWithSegments() {
    ThemeData* theme = m_CurrentThemeData.get();
    if (!theme || theme->zones.empty()) return nullptr;
    const int count = static_cast<int>(theme->zones.size());
    if (m_CurrentZone < 0 || m_CurrentZone >= count) m_CurrentZone = 0;
    if (!theme->zones[static_cast<std::size_t>(m_CurrentZone)].prefabList.empty())
        return &theme->zones[static_cast<std::size_t>(m_CurrentZone)];
    // An empty zone would leave nothing to draw from: the run goes on in the next zone that has
    // segments (the run start made sure there is one).
    for (int step = 1; step < count; ++step) {
        // Wraps round the zone list and stops before coming back to the start: with four zones and
        // zone 2 empty it tries 3, 0 and 1.
        const int zone = (m_CurrentZone + step) % count;
        if (theme->zones[static_cast<std::size_t>(zone)].prefabList.empty()) continue;
        // Logged before the index moves, because the message names the zone being left.
        Log::Warning(Log::Format("Zone {0} of theme {1} has no segments; the run goes on in zone {2}.", m_CurrentZone,
                                 theme->themeName, zone));
        m_CurrentZone = zone;
        // SpawnNewSegment compares this distance with the length of the current zone, so it has to
        // restart with the new zone.
        m_CurrentZoneDistance = 0;
        return &theme->zones[static_cast<std::size_t>(zone)];
    }
    return nullptr;
}

// Avoids drawing the same index twice running by stepping to the next one: with four segments and
// 3 drawn after 3, the result is 0. With one segment the step leads back to 0 and it repeats. The
// count must be at least 1, which ZoneWithSegments ensures by returning only zones that have
// segments.
int TrackManager::DrawSegmentIndex(int count) {
    int idx = RunRandom().Range(0, count - 1);
    if (idx == m_PreviousSegment) idx = (idx + 1) % count;
    m_PreviousSegment = idx;
    return idx;
}

// Must run before the segment is added to m_Segments, since the last entry there is taken as the
// one to join to.
void TrackManager::JoinToChain(TrackSegment& segment) const {
    platform::Vector3 exitPos;
    platform::Quaternion exitRot;
    if (m_Segments.empty()) {
        exitPos = transform().position();
        exitRot = transform().rotation();
    } else {
        m_Segments.back()->GetPointAt(1, exitPos, exitRot);
    }
    platform::Transform& node = segment.transform();
    // Turning the node swings its path points, so the entry point is read only after the rotation
    // is set.
    node.SetRotation(exitRot);
    platform::Vector3 entry;
    platform::Quaternion entryRot;
    segment.GetPointAt(0, entry, entryRot);
    // Moves the node by the gap between the two ends: exit at z 30, entry at z -5 and node at z 0
    // put the node at z 35 and the entry at z 30.
    node.SetPosition(node.position() + (exitPos - entry));
}

void TrackManager::ForgetPendingLoad(const platform::AsyncOperation& op) {
    std::erase(m_PendingSegmentLoads, op);
}

platform::Routine TrackManager::SpawnNewSegment() {
    // The comparison is strict, so a zone of length 200 is left only once the distance exceeds
    // 200. The index is checked first because it is used before ZoneWithSegments can correct it.
    if (!m_IsTutorial && m_CurrentThemeData && m_CurrentZone >= 0 &&
        m_CurrentZone < static_cast<int>(m_CurrentThemeData->zones.size()) &&
        static_cast<float>(m_CurrentThemeData->zones[static_cast<std::size_t>(m_CurrentZone)].length) <
            m_CurrentZoneDistance)
        ChangeZone();

    const ThemeZone* zone = ZoneWithSegments();
    if (!zone) {
        // Only reachable with no run in progress: the run start refuses a theme without segments.
        Log::Error("A segment was asked for with no theme zone that has segments.");
        co_return;
    }
    const int idx = DrawSegmentIndex(static_cast<int>(zone->prefabList.size()));
    // A copy, because the key is still needed after the wait, when the theme or zone may have
    // changed.
    const platform::AssetRef ref = zone->prefabList[static_cast<std::size_t>(idx)];

    const platform::AsyncOperation op =
        platform::Assets::InstantiateAsync(ref, _offScreenSpawnPos, platform::QuaternionIdentity());
    // Listed before the wait and removed right after it, whatever the outcome, so that finished
    // loads do not pile up in the list.
    m_PendingSegmentLoads.push_back(op);
    const std::int64_t requestFrame = platform::Time::frameCount();
    co_await op.Wait();
    ForgetPendingLoad(op);

    platform::GameObject* object = op.gameObject();
    TrackSegment* segment = object ? object->GetComponent<TrackSegment>() : nullptr;
    const char* fault = segment ? SegmentFault(*segment) : nullptr;
    if (!segment || fault) {
        // Drawn again and again while the run lasts: said once per run, not at every draw.
        if (std::find(m_RefusedSegments.begin(), m_RefusedSegments.end(), ref.key) == m_RefusedSegments.end()) {
            m_RefusedSegments.push_back(ref.key);
            if (!segment) Log::Warning(Log::Format("Unable to load segment {0}.", ref.key));
            else Log::Warning(Log::Format("Segment {0} {1}; it is left out of the track.", ref.key, fault));
        }
        // An object can arrive and still be refused; without this it would stay behind at the
        // off-screen position.
        if (object) platform::Assets::ReleaseInstance(object);
        // The request gives its place in the window back: counted for good, every failure would
        // shrink the track ahead until none was left. Never in the frame that asked, whose request
        // loop would otherwise ask again at once, for ever.
        if (platform::Time::frameCount() == requestFrame) co_await platform::NextFrame{};
        --_spawnedSegments;
        co_return;
    }

    // The end of the chain is looked up after the wait, so segments are joined in the order their
    // loads finish, not the order they were requested.
    JoinToChain(*segment);
    segment->manager = this;
    segment->transform().SetLocalScale({1, 1, 1});
    if (segment->objectRoot) segment->objectRoot->transform().SetLocalScale({1, 1, 1});
    // Measured again because the length adds up world distances between path points, which the
    // scale set above can change.
    segment->UpdateWorldLength();

    // Counts down the segments still to come without obstacles: at 2, two segments get platforms
    // only and the third is filled. Coins and powerups start from SpawnObstacle, so those segments
    // go without them too.
    if (m_SafeSegementLeft < 1) {
        SpawnPlatform(segment);
        SpawnObstacle(segment);
    } else {
        m_SafeSegementLeft -= 1;
        SpawnPlatform(segment);
    }

    // Added before the callback, so a listener already finds the segment at the end of the chain.
    m_Segments.push_back(segment);
    if (newSegmentCreated) newSegmentCreated(segment);
}

void TrackManager::SpawnObstacle(TrackSegment* segment) {
    if (!segment) return;
    const platform::Ref<TrackSegment> ref(segment);
    const std::vector<platform::AssetRef>& possible = segment->possibleObstacles;
    if (!possible.empty()) {
        platform::Random& random = RunRandom();
        const int last = static_cast<int>(possible.size()) - 1;
        for (int i = 0; i < static_cast<int>(segment->obstaclePositions.size()); ++i) {
            // The tutorial skips both chance rolls and fills each slot from the list.
            if (m_IsTutorial) {
                StartRoutine(SpawnObstacleFromAssetReference(possible[static_cast<std::size_t>(random.Range(0, last))],
                                                             ref, i));
                continue;
            }
            const float r1 = random.Value();
            // The difficulty factor scales the base chance only, not the level part. With
            // obsLevelMult 2, level 5, base chance 40 and factor 1 the limit is 50: a roll of 0.62
            // leaves the slot empty, 0.30 fills it.
            if (r1 * 100 > obsLevelMult * static_cast<float>(level) + baseObsChance * diffObsSpawnMult) continue;
            const float r2 = random.Value();
            // obstacleSpawnMultiplier works as a percentage of filled slots: at 20, rolls up to
            // 0.80 give an ordinary obstacle and higher ones the blob.
            if (r2 * 100 <= 100 - obstacleSpawnMultiplier) {
                StartRoutine(SpawnObstacleFromAssetReference(possible[static_cast<std::size_t>(random.Range(0, last))],
                                                             ref, i));
            } else {
                const platform::AssetRef blob = m_CurrentThemeData ? m_CurrentThemeData->RadioactiveBlob
                                                                   : platform::AssetRef{};
                StartRoutine(SpawnObstacleFromAssetReference(blob, ref, i));
                Log::Info("Obstacle destroyed by radiation");
            }
        }
    }
    // Outside the check above, so a segment without possible obstacles still gets this routine.
    StartRoutine(SpawnCoinAndPowerup(ref));
}

// Unlike obstacles, platforms have no chance roll: each position starts a load, and the same
// platform may be drawn repeatedly.
void TrackManager::SpawnPlatform(TrackSegment* segment) {
    if (!segment || segment->possiblePlatforms.empty()) return;
    const platform::Ref<TrackSegment> ref(segment);
    const int last = static_cast<int>(segment->possiblePlatforms.size()) - 1;
    for (int i = 0; i < static_cast<int>(segment->platformPositions.size()); ++i) {
        const auto choice = static_cast<std::size_t>(RunRandom().Range(0, last));
        StartRoutine(SpawnPlatformFromAssetReference(segment->possiblePlatforms[choice], ref, i));
    }
}

// Shared by obstacles and platforms, so both kinds of asset must yield an Obstacle. Parameters are
// taken by value because the routine outlives the caller's arguments.
platform::Routine TrackManager::SpawnFromAssetReference(platform::AssetRef reference,
                                                        platform::Ref<TrackSegment> segment, float t) {
    if (!segment) co_return;
    const platform::AsyncOperation op = platform::Assets::LoadAssetAsync(reference);
    // Held by the segment from the start, so a segment released while the load is still on its
    // way releases the load too.
    segment->usedHandles.push_back(op);
    co_await op.Wait();
    // The segment may have gone during the wait, and its cleanup releases this load, so the result
    // must not be touched then.
    if (!segment) co_return;
    Obstacle* obstacle = op.Result<Obstacle>();
    if (!obstacle) co_return;
    co_await obstacle->Spawn(segment, t);
}

// Turns a slot number into the position stored for it, checking the range first; an index outside
// the list ends the routine without loading anything.
platform::Routine TrackManager::SpawnObstacleFromAssetReference(platform::AssetRef reference,
                                                                platform::Ref<TrackSegment> segment, int posIndex) {
    if (!segment || posIndex < 0 || posIndex >= static_cast<int>(segment->obstaclePositions.size())) co_return;
    co_await SpawnFromAssetReference(std::move(reference), segment,
                                     segment->obstaclePositions[static_cast<std::size_t>(posIndex)]);
}

platform::Routine TrackManager::SpawnPlatformFromAssetReference(platform::AssetRef reference,
                                                                platform::Ref<TrackSegment> segment, int posIndex) {
    if (!segment || posIndex < 0 || posIndex >= static_cast<int>(segment->platformPositions.size())) co_return;
    co_await SpawnFromAssetReference(std::move(reference), segment,
                                     segment->platformPositions[static_cast<std::size_t>(posIndex)]);
}

}  // namespace game
