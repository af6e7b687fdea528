#pragma once
// What every mission has in common: its progress, goal and reward, the kinds it can be, and the
// 12-byte record the profile keeps for it in the save file. It lives with the profile, which
// stores and loads the mission list; the kinds themselves live in missions/ and hand the profile
// their factory at start-up (RegisterMissionKinds), so the profile never includes them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace game {

class TrackManager;
class SaveReader;
class SaveWriter;

class MissionBase {
public:
    // Stored in save files as an int32; the values are fixed forever.
    enum class MissionType : std::int32_t {
        SINGLE_RUN = 0,
        PICKUP = 1,
        OBSTACLE_JUMP = 2,
        SLIDING = 3,
        MULTIPLIER = 4,
        PICKUPPC = 5,
        PICKUPPS = 6,
        PICKUPSPRI = 7,
        TIME = 8,
        PLAYS = 9,
        ZONE = 10,
        MUGFLIP = 11,
        PLATFORMS = 12,
        THROW = 13,
        BLENDERPLUGS = 14,
        CONTINUE = 15,
        MAX = 16,  // how many kinds there are; never a mission
    };

    // Bytes of one mission record on disk (progress, max, reward), after its int32 type.
    static constexpr std::size_t k_RecordSize = 12;

    MissionBase() = default;
    virtual ~MissionBase() = default;
    MissionBase(const MissionBase&) = delete;
    MissionBase& operator=(const MissionBase&) = delete;

    float progress = 0.0f;
    float max = 0.0f;
    // Below 100 it is paid in premium candies, from 100 on in sprinkles.
    std::int32_t reward = 0;

    bool isComplete() const { return progress / max >= 1.0f; }

    virtual bool HaveProgressBar() const { return true; }
    // Draws the goal and the reward and starts from no progress.
    virtual void Created() = 0;
    virtual MissionType GetMissionType() const = 0;
    virtual std::string GetMissionDesc() const = 0;
    virtual void RunStart(TrackManager& manager) = 0;
    virtual void Update(TrackManager& manager) = 0;
    // The run controller has just ended a run (its run count has risen). Kinds that count what
    // changes after a run's last Update (runs ended, the hit that ended it) count it now, so it is
    // saved with the run; without this call the next run's first Update counts it instead, once
    // either way. Safe to call when nothing changed.
    virtual void RunEnded(TrackManager& manager) { (void)manager; }

    // Makes a fresh mission of a kind, or null for a value that is no kind.
    using Factory = std::shared_ptr<MissionBase> (*)(MissionType type);

    // A fresh mission of that kind with progress, max and reward at 0, or null for MAX and for any
    // value that is not a kind (a damaged file can hold such a value). Null for every value, with
    // an error in the log, while no factory is registered.
    static std::shared_ptr<MissionBase> GetNewMissionFromType(MissionType type);
    // The kinds' factory; null unregisters it. Registered explicitly at start-up rather than from
    // a static initialiser, which the linker may drop from a static library.
    static void SetFactory(Factory factory);
    static bool HasFactory();
    static const char* MissionTypeName(MissionType type);

    void Serialize(SaveWriter& w) const;
    void Deserialize(SaveReader& r);

protected:
    // Picks a goal uniformly from the kind's table and returns its index, for the reward rule.
    int DrawGoal(std::span<const float> goals);
    // Goals are whole numbers; a value loaded from a file may not be, and is then shown as it is.
    static std::string FormatNumber(float value);
};

}  // namespace game
