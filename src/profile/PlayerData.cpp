#include "profile/PlayerData.h"

#include <algorithm>
#include <filesystem>

#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/services/Analytics.h"
#include "profile/MissionAchievementReporter.h"
#include "profile/SaveQueue.h"
#include "profile/SaveReader.h"
#include "profile/SaveWriter.h"

namespace game {
namespace {
using platform::Log;

// Smallest size on disk of one item of each list, so a count can be checked against the bytes
// left before anything is reserved for it.
constexpr std::size_t k_MinConsumableBytes = 8;  // type, count
constexpr std::size_t k_MinStringBytes = 1;      // an empty string is its length byte
// One length byte and a four-byte score make 5, so 23 bytes left can hold 4 entries at most. These
// sizes must stay lower bounds: a value above the real minimum would turn away valid files.
constexpr std::size_t k_MinHighscoreBytes = k_MinStringBytes + 4;
// The four bytes are the mission type, which is stored in front of the record and is not part of
// k_RecordSize.
constexpr std::size_t k_MinMissionBytes = 4 + MissionBase::k_RecordSize;
constexpr std::size_t k_MinPropertyBytes = k_MinStringBytes + 4;

// Applied when a score is inserted, not when a file is loaded.
constexpr std::size_t k_MaxHighscores = 10;
constexpr std::size_t k_MinMissions = 2;

// Early builds spelled the raccoon character "Racoon"; files from before version 11 still do.
std::string FixRaccoon(std::string name) {
    constexpr std::string_view wrong = "Racoon";
    constexpr std::string_view right = "Raccoon";
    // The search resumes after the replacement, so text already corrected is not scanned again.
    // "RacoonRacoon" is fixed at 0, which moves the second match to 7, exactly where the next
    // search starts. A name already spelled "Raccoon" does not contain the wrong spelling and
    // passes through unchanged.
    for (std::size_t at = name.find(wrong); at != std::string::npos; at = name.find(wrong, at + right.size()))
        name.replace(at, wrong.size(), right);
    return name;
}

// Replaces the list with a count followed by that many strings, the layout WriteStringList()
// produces. The loop also stops when the reader fails, so the list may be left partly filled; that
// does no harm because ReadFromBytes() discards the scratch profile then.
void ReadStringList(SaveReader& r, std::vector<std::string>& out, std::string_view what, bool fixRaccoon = false) {
    out.clear();
    const std::int32_t count = r.ReadCount(k_MinStringBytes, what);
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count && r.ok(); ++i) {
        std::string name = r.ReadString();
        out.push_back(fixRaccoon ? FixRaccoon(std::move(name)) : std::move(name));
    }
}

std::string SaveFailedText(const std::string& file, const std::string& error) {
    return Log::Format("Can't save the profile to {0}: {1}. The file keeps what it held; the game goes on and tries "
                       "again at the next save.",
                       file, error);
}

// One lock for the one profile: it outlives Create() calls and goes with the profile.
platform::FileLock& SaveLock() {
    static platform::FileLock lock;
    return lock;
}

// The counterpart of ReadStringList(): a change to either layout has to be made in both, or the
// fields that follow are read from the wrong place.
void WriteStringList(SaveWriter& w, const std::vector<std::string>& list) {
    w.WriteInt32(static_cast<std::int32_t>(list.size()));
    for (const auto& s : list) w.WriteString(s);
}

// Reads the fields in file order and stops at the first group the file's version does not have,
// leaving the remaining fields of p as they came in. A version 9 file ends after the three
// volumes, so ftueLevel and everything below it keep their earlier values. Versions without a test
// of their own, such as 17, share the layout of the one before. Failures are left in the reader
// for the caller to check.
void ParseFields(SaveReader& r, std::int32_t v, PlayerData& p, std::vector<std::string>& warnings) {
    p.coins = r.ReadInt32();

    p.consumables.clear();
    const std::int32_t consumableCount = r.ReadCount(k_MinConsumableBytes, "power-up");
    for (std::int32_t i = 0; i < consumableCount && r.ok(); ++i) {
        // Remembered before the entry is read, so that the message points at its start rather than
        // its end.
        const std::size_t at = r.position();
        const auto type = static_cast<ConsumableType>(r.ReadInt32());
        const std::int32_t count = r.ReadInt32();
        // Only a completely read entry goes into the map. A repeated type fails the whole file,
        // since nothing tells which of the two counts is right.
        if (r.ok() && !p.consumables.emplace(type, count).second)
            r.Fail(Log::Format("power-up type {0} is listed twice (byte {1})", static_cast<int>(type), at));
    }

    // The spelling is corrected for versions up to 10 only. Version 11 has the same layout as 10,
    // so this flag is the only difference in how the two are read.
    ReadStringList(r, p.characters, "character", v <= 10);
    p.usedCharacter = r.ReadInt32();
    ReadStringList(r, p.characterAccessories, "icing");
    ReadStringList(r, p.themes, "theme");
    p.usedTheme = r.ReadInt32();

    // Versions 1 to 5 never get here (they are replaced), but the groups keep their own version
    // tests so the reading stays the table it was written from.
    if (v < 2) return;
    p.premiumCandy = r.ReadInt32();
    p.premiumStar = r.ReadInt32();

    if (v < 3) return;
    p.highscores.clear();
    const std::int32_t scoreCount = r.ReadCount(k_MinHighscoreBytes, "high score");
    p.highscores.reserve(static_cast<std::size_t>(scoreCount));
    for (std::int32_t i = 0; i < scoreCount && r.ok(); ++i) {
        HighscoreEntry entry;
        entry.name = r.ReadString();
        entry.score = r.ReadInt32();
        p.highscores.push_back(std::move(entry));
    }

    if (v < 4) return;
    p.missions.clear();
    const std::int32_t missionCount = r.ReadCount(k_MinMissionBytes, "mission");
    if (missionCount > 0 && !MissionBase::HasFactory()) {
        // Passing every mission over would drop them all from the file at the next save.
        r.Fail("the file holds missions but this program has no mission kinds registered");
        return;
    }
    p.missions.reserve(static_cast<std::size_t>(missionCount));
    for (std::int32_t i = 0; i < missionCount && r.ok(); ++i) {
        const std::size_t at = r.position();
        const std::int32_t type = r.ReadInt32();
        // The type has already been consumed here, so what is left of the entry is exactly one
        // record, either for Deserialize() to read or for Skip() to pass over.
        auto mission = MissionBase::GetNewMissionFromType(static_cast<MissionBase::MissionType>(type));
        if (!mission) {
            // Every record is the same size, so an unknown kind costs only itself.
            r.Skip(MissionBase::k_RecordSize);
            if (r.ok()) warnings.push_back(Log::Format("skipped a mission of unknown type {0} at byte {1}", type, at));
            continue;
        }
        // A loaded mission gets its state from the file, so Created() is called only on missions
        // that AddMission() makes.
        mission->Deserialize(r);
        p.missions.push_back(std::move(mission));
    }

    if (v < 7) return;
    p.previousName = r.ReadString();
    if (v < 8) return;
    p.licenceAccepted = r.ReadBool();
    if (v < 9) return;
    p.masterVolume = r.ReadFloat();
    p.musicVolume = r.ReadFloat();
    p.masterSFXVolume = r.ReadFloat();
    if (v < 10) return;
    p.ftueLevel = r.ReadInt32();
    p.rank = r.ReadInt32();
    if (v < 12) return;
    p.tutorialStep1Done = r.ReadBool();
    if (v < 13) return;
    p.lastZoneUsed = r.ReadInt32();
    if (v < 14) return;
    p.adsRemoved = r.ReadBool();

    if (v < 15) return;
    p.propertyDatabase.clear();
    const std::int32_t propertyCount = r.ReadCount(k_MinPropertyBytes, "property level");
    for (std::int32_t i = 0; i < propertyCount && r.ok(); ++i) {
        const std::size_t at = r.position();
        std::string key = r.ReadString();
        const std::int32_t level = r.ReadInt32();
        // As with the power-ups, a repeated key makes the file damaged instead of letting one
        // level silently win.
        if (r.ok() && !p.propertyDatabase.emplace(std::move(key), level).second)
            r.Fail(Log::Format("a property key is listed twice (byte {0})", at));
    }

    if (v < 16) return;
    p.hasRatedApp = r.ReadBool();
    p.hasDeniedRatingApp = r.ReadBool();
    p.tutorialStep2Done = r.ReadBool();
    p.tutorialStep3Done = r.ReadBool();
    if (v < 18) return;
    p.tutorialBonusGiven = r.ReadBool();
    if (v < 19) return;
    p.consecutiveLoginDays = r.ReadInt32();
    p.loggedToday = r.ReadBool();
    p.loginsThisWeek = r.ReadInt32();
    p.dayOfLastLogin = r.ReadInt32();
    p.weekDayOflastLogin = r.ReadString();
    if (v < 20) return;
    p.sprinklesGatheredTotal = r.ReadInt32();
    p.upgradedTimes = r.ReadInt32();
    p.maxSingleDistanceRolled = r.ReadFloat();
    p.maxTotalDistanceRolled = r.ReadFloat();
    p.missionsCompleted = r.ReadInt32();
    p.thrownObstacles = r.ReadInt32();
    if (v < 21) return;
    p.hasChosenDifficulty = r.ReadBool();
    p.difficulty = r.ReadInt32();
    p.yearOfLastLogin = r.ReadInt32();
    if (v < 22) return;
    p.avaiableDonuts = r.ReadInt32();
    p.savedSystemTime = r.ReadString();
    p.partialBakeTime = r.ReadInt32();
}
}  // namespace

std::unique_ptr<PlayerData> PlayerData::m_Instance;

SaveQueueHolder::SaveQueueHolder() = default;
SaveQueueHolder::~SaveQueueHolder() = default;

SaveQueue& SaveQueueHolder::GetOrStart() {
    if (!m_Queue) m_Queue = std::make_unique<SaveQueue>();
    return *m_Queue;
}

// --- life cycle --------------------------------------------------------------------------------

void PlayerData::SetCreatedHook(CreatedHook hook) { s_CreatedHook = hook; }
// Only the function is stored. AwardMissions() calls it each time it has something to report, so a
// reporter that becomes available later is still found.
void PlayerData::SetAchievementReporter(ReporterLookup lookup) { s_ReporterLookup = lookup; }

bool PlayerData::Create() {
    const bool first = !m_Instance;
    if (first) {
        m_Instance = std::make_unique<PlayerData>();
        // The game starts its catalogue loads here; they take several frames and must outlive
        // whichever screen asked first.
        if (s_CreatedHook) s_CreatedHook();
    }
    PlayerData& p = *m_Instance;
    // What is still on its way to the old file lands there before the file is named again or read.
    p.Flush();
    if (p.m_SavingBlocked) {
        // The damaged file is still there and still can't be moved: reading it again would only
        // throw away what this session has done in memory.
        p.CheckMissionsCount();
        return false;
    }
    const std::filesystem::path& dir = platform::Files::DataDir();
    p.saveFile = dir.empty() ? std::string() : (dir / k_SaveFileName).string();
    // Only the copy that holds the lock may tidy up: another's temporaries may be mid-write.
    if (p.TakeSaveLock() && first && !p.saveFile.empty()) platform::Files::RemoveStaleTemporaries(p.saveFile);
    if (platform::Files::Exists(p.saveFile))
        p.Read();
    else
        NewSave();
    p.CheckMissionsCount();
    // Start-up answers whether the profile is on disk, so it waits for the first write.
    return p.Flush();
}

// Clears what a new game starts without, then gives back the starting character and theme. High
// scores, volumes, tutorial and rating flags, login data and statistics are not touched and carry
// over. Nothing is saved here; each caller decides whether it may write.
void PlayerData::ResetProgress() {
    characters.clear();
    themes.clear();
    missions.clear();
    characterAccessories.clear();
    consumables.clear();
    propertyDatabase.clear();
    usedCharacter = 0;
    usedTheme = 0;
    usedAccessory = -1;
    coins = 0;
    premiumCandy = 0;
    premiumStar = 0;
    characters.emplace_back("Donut");
    themes.emplace_back("House");
    ftueLevel = 0;
    rank = 0;
    CheckMissionsCount();
}

bool PlayerData::NewSave() {
    if (!m_Instance) {
        Log::Error("Can't start a new profile before the profile exists.");
        return false;
    }
    m_Instance->ResetProgress();
    // Rare and asked for by the player, who is told when erasing failed: worth the wait for the disk.
    m_Instance->Save();
    return m_Instance->Flush();
}

bool PlayerData::Save() {
    // Earlier writes are reported before anything this save finds.
    CollectWriterOutcomes();
    m_MatchesFile = false;
    // Even a refused save moves the ticket on: a write still on its way then no longer counts as
    // holding what memory holds.
    const std::uint64_t ticket = ++m_LastTicket;
    // Already reported once, when the damaged file could not be kept aside or the lock was found
    // taken.
    if (m_SavingBlocked || !TakeSaveLock()) return false;
    if (saveFile.empty()) {
        ReportSaveResult(false, "Can't save the profile: it has no save file.");
        return false;
    }
    std::vector<std::uint8_t> bytes = ToSaveBytes();
    if (s_SaveInBackground && m_Writer.GetOrStart().Submit(ticket, saveFile, bytes)) return !m_SaveFailing;
    // A write still with the writer (the mode was just switched, or its thread could not start)
    // must not land over this one.
    if (SaveQueue* writer = m_Writer.get()) {
        writer->Wait();
        CollectWriterOutcomes();
    }
    std::string error;
    const bool saved = SaveQueue::WriteNow(saveFile, bytes, &error);
    ReportSaveResult(saved, SaveFailedText(saveFile, error));
    m_MatchesFile = saved;
    return saved;
}

bool PlayerData::Flush() {
    if (SaveQueue* writer = m_Writer.get()) {
        writer->Wait();
        CollectWriterOutcomes();
    }
    return m_MatchesFile;
}

void PlayerData::CollectWriterOutcomes() {
    SaveQueue* writer = m_Writer.get();
    if (!writer) return;
    std::vector<SaveQueue::Outcome> outcomes;
    writer->Take(outcomes);
    for (const SaveQueue::Outcome& outcome : outcomes) {
        ReportSaveResult(outcome.saved,
                         outcome.saved ? std::string() : SaveFailedText(outcome.path, outcome.error));
        if (outcome.ticket == m_LastTicket) m_MatchesFile = outcome.saved;
    }
}

// Logs changes of state rather than single results: three failed saves followed by a good one give
// one error and one "works again" line.
void PlayerData::ReportSaveResult(bool saved, const std::string& problem) {
    if (saved) {
        if (m_SaveFailing) Log::Info(Log::Format("Saving the profile to {0} works again.", saveFile));
        m_SaveFailing = false;
        return;
    }
    // A full disk fails every save alike: once in the log is enough until it clears.
    if (m_SaveFailing) return;
    m_SaveFailing = true;
    Log::Error(problem);
}

// Called before anything is written or moved. Finding the lock busy is remembered in
// m_OtherInstance and not tried again, even if the other copy exits, because this copy's profile
// may be out of date by then. A lock that failed for another reason still answers true.
bool PlayerData::TakeSaveLock() {
    if (m_OtherInstance) return false;
    // With no file there is nothing to guard; Save() reports the missing file itself.
    if (saveFile.empty()) return true;
    std::string error;
    switch (SaveLock().Acquire(saveFile + k_LockSuffix, &error)) {
        case platform::FileLock::Result::Held: return true;
        case platform::FileLock::Result::Busy:
            m_OtherInstance = true;
            Log::Error(Log::Format("Another copy of the game is using the profile {0}: this one runs without saving, "
                                   "so that neither overwrites the other's progress.",
                                   saveFile));
            return false;
        case platform::FileLock::Result::Failed: break;
    }
    // A folder that can't take the lock file can't take the save either, and that save reports
    // it; where the save does work, it goes ahead unguarded rather than losing the player's
    // progress, and tries the lock again next time.
    return true;
}

bool PlayerData::Read() {
    // The file must hold this profile's last save before it is read back or moved aside.
    Flush();
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::Files::ReadAll(saveFile, bytes, &error, k_MaxSaveBytes)) {
        KeepDamagedFileAside(error);
        return false;
    }
    const SaveReadResult result = ReadFromBytes(bytes, *this);
    switch (result.status) {
        case SaveReadResult::Status::Loaded:
            for (const auto& warning : result.warnings)
                Log::Warning(Log::Format("Save file {0}: {1}.", saveFile, warning));
            m_MatchesFile = true;
            DebugLogPropertyDictionary();
            return true;
        case SaveReadResult::Status::TooOld: {
            Log::Info(Log::Format("Save file {0} has version {1}, too old to read; starting a new profile.", saveFile,
                                  result.version));
            // The fresh file holds exactly what memory holds now, so there is nothing to read back.
            ResetProgress();
            Save();
            DebugLogPropertyDictionary();
            return Flush();
        }
        case SaveReadResult::Status::Damaged: break;
    }
    KeepDamagedFileAside(result.reason);
    return false;
}

void PlayerData::KeepDamagedFileAside(const std::string& reason) {
    std::filesystem::path keptAs;
    std::string error;
    // Done before the first exit, so that the game continues with a new profile whether the file
    // is left in place or moved.
    ResetProgress();
    if (!TakeSaveLock()) {
        // The file belongs to the copy that holds the lock: it decides what becomes of it.
        Log::Error(Log::Format("The save file {0} can't be read: {1}. Another copy of the game holds it, so it is "
                               "left as it is; a new profile starts in memory.",
                               saveFile, reason));
        m_MatchesFile = false;
        return;
    }
    if (!platform::Files::KeepAside(saveFile, k_DamagedSuffix, k_DamagedFilesKept, keptAs, &error)) {
        // Saving now would overwrite the only copy of the player's progress.
        m_SavingBlocked = true;
        m_MatchesFile = false;
        Log::Error(Log::Format("The save file {0} can't be read: {1}. It can't be kept aside either ({2}), so it is "
                               "left as it is and the profile is not saved this session; a new profile starts in "
                               "memory.",
                               saveFile, reason, error));
        return;
    }
    Log::Error(Log::Format("The save file {0} can't be read: {1}. It is kept as {2}; a new profile starts.", saveFile,
                           reason, keptAs.string()));
    // The old file is out of the way by now, so this creates a fresh one and overwrites nothing.
    Save();
}

// --- owned things ------------------------------------------------------------------------------

void PlayerData::Add(ConsumableType type) {
    // A kind without an entry is created at 0 by the map and becomes 1 here.
    consumables[type] += 1;
    Save();
}

void PlayerData::Consume(ConsumableType type) {
    auto it = consumables.find(type);
    if (it == consumables.end()) return;
    // Going from 2 to 1 keeps the entry; going from 1 to 0 removes it, so a kind that is used up
    // has no entry.
    if (--it->second == 0) consumables.erase(it);
    Save();
}

void PlayerData::AddCharacter(std::string name) { characters.push_back(std::move(name)); }
void PlayerData::AddTheme(std::string theme) { themes.push_back(std::move(theme)); }
void PlayerData::AddAccessory(std::string name) { characterAccessories.push_back(std::move(name)); }

// --- missions ----------------------------------------------------------------------------------

void PlayerData::CheckMissionsCount() {
    // Each pass must make the list longer. The size check ends the loop when AddMission() can't
    // make a mission, which would otherwise repeat forever.
    while (missions.size() < k_MinMissions) {
        const std::size_t before = missions.size();
        AddMission();
        if (missions.size() == before) return;  // no mission could be made; already logged
    }
}

// Adds one mission of a random kind without saving. Kinds are not compared with those already in
// the list, so two missions of the same kind can stand side by side.
void PlayerData::AddMission() {
    const int kind = platform::Random::Shared().Range(0, static_cast<int>(MissionBase::MissionType::MAX) - 1);
    auto mission = MissionBase::GetNewMissionFromType(static_cast<MissionBase::MissionType>(kind));
    if (!mission) return;
    mission->Created();
    missions.push_back(std::move(mission));
}

// Matches by address, so a pointer from before a reload finds nothing and the call does nothing.
// It neither tops up the list nor saves; the caller does both if needed.
void PlayerData::RemoveMission(const MissionBase* mission) {
    auto it = std::find_if(missions.begin(), missions.end(), [&](const auto& m) { return m.get() == mission; });
    if (it != missions.end()) missions.erase(it);
}

void PlayerData::StartRunMissions(TrackManager& manager) {
    // The loop walks the live list, so a mission must not add, claim or remove missions from
    // inside this call. The same holds for Update() and RunEnded() below.
    for (const auto& mission : missions) mission->RunStart(manager);
}

void PlayerData::UpdateMissions(TrackManager& manager) {
    for (const auto& mission : missions) mission->Update(manager);
}

void PlayerData::EndRunMissions(TrackManager& manager) {
    for (const auto& mission : missions) mission->RunEnded(manager);
}

bool PlayerData::AnyMissionComplete() const {
    return std::any_of(missions.begin(), missions.end(), [](const auto& m) { return m->isComplete(); });
}

// Pays the reward, swaps the mission for a new one, counts it and saves once at the end, so the
// file gets the payment and the removal together. Saving between those steps could leave a paid
// mission in the file, to be claimed again after a reload. It does not check isComplete(); the
// caller must offer finished missions only.
void PlayerData::ClaimMission(const MissionBase* mission) {
    auto it = std::find_if(missions.begin(), missions.end(), [&](const auto& m) { return m.get() == mission; });
    if (it == missions.end()) {
        // A screen still showing a mission from before the profile was reloaded: paying it would
        // pay the same mission twice, since its reloaded copy is still in the list.
        Log::Warning("Claimed a mission that is not in the profile; nothing paid.");
        return;
    }
    const std::shared_ptr<MissionBase> claimed = *it;  // keeps the record alive past the erase
    const std::int32_t r = claimed->reward;
    // The size of the reward picks the currency: 99 is paid in candies, 100 in sprinkles, which
    // are kept in coins.
    const bool candies = r < 100;
    if (candies)
        premiumCandy += r;
    else
        coins += r;
    // Sent after the payment, so the balance it reports already includes the reward.
    platform::Analytics::ItemAcquired(candies ? platform::AcquisitionType::Premium : platform::AcquisitionType::Soft,
                                      "mission", static_cast<float>(r), candies ? "candies" : "sprinkles",
                                      static_cast<float>(candies ? premiumCandy : coins), "consumable",
                                      std::to_string(rank));
    missions.erase(it);
    CheckMissionsCount();
    // Counted before AwardMissions(), so the claim that brings the total to 30 reports the first
    // achievement itself.
    missionsCompleted += 1;
    AwardMissions();
    Save();
}

// Keeps no record of what was reported, so each claim from the 30th on reports again: a total of
// 75 sends the 30 and the 60 awards each time. The reporter has to accept repeats. In return, an
// award missed while no reporter was available is sent with a later claim.
void PlayerData::AwardMissions() {
    if (missionsCompleted < 30) return;
    MissionAchievementReporter* services = s_ReporterLookup ? s_ReporterLookup() : nullptr;
    if (!services) {
        Log::Warning("No games service reporter; the missions achievements are not reported.");
        return;
    }
    services->Award30Missions();
    if (missionsCompleted >= 60) services->Award60Missions();
    if (missionsCompleted >= 120) services->Award120Missions();
}

// --- high scores -------------------------------------------------------------------------------

std::int32_t PlayerData::GetScorePlace(std::int32_t score) const {
    const HighscoreEntry probe{{}, score};
    std::int32_t lo = 0;
    std::int32_t hi = static_cast<std::int32_t>(highscores.size()) - 1;
    // Binary search over a list kept best first. With 900, 700, 500, 300 and a score of 600, mid
    // is 1 (700 ranks ahead, lo becomes 2), then 2 (500 ranks behind, hi becomes 1), and 2 is
    // returned. An empty list gives 0, and a score below all others gives the size of the list, so
    // the result is an insert position and not necessarily a valid index.
    while (lo <= hi) {
        const std::int32_t mid = lo + ((hi - lo) >> 1);
        const int order = highscores[static_cast<std::size_t>(mid)].CompareTo(probe);
        if (order == 0) return mid;
        if (order < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return lo;
}

// Inserting at the found place keeps the order that GetScorePlace() depends on. A score too low
// for a full list goes in at position 10 and is dropped again by the trim. The trim loops because
// a loaded list may be longer than the limit. Nothing is saved here.
void PlayerData::InsertScore(std::int32_t score, std::string name) {
    const auto place = static_cast<std::size_t>(GetScorePlace(score));
    highscores.insert(highscores.begin() + static_cast<std::ptrdiff_t>(place), HighscoreEntry{std::move(name), score});
    while (highscores.size() > k_MaxHighscores) highscores.pop_back();
}

// --- upgrade levels ----------------------------------------------------------------------------

std::int32_t PlayerData::TryGetLevel(const std::string& propertyFullName) {
    if (auto it = propertyDatabase.find(propertyFullName); it != propertyDatabase.end()) return it->second;
    // Lookups can therefore grow the map, and the new key goes into the file with the next save. A
    // key created this way also counts as already present for generatePropertyDictionary().
    propertyDatabase.emplace(propertyFullName, 0);
    Log::Info("key requested ( " + propertyFullName + " ) not found, so is has been added with level 0");
    return 0;
}

void PlayerData::generatePropertyDictionary(std::span<const PropertyOwnerKeys> owners) {
    Log::Info("generating new dictionary");
    for (const auto& owner : owners) {
        for (int i = 0; i < owner.propertyCount; ++i) {
            // An owner named "Magnet" with two properties gives "Magnet:0" and "Magnet:1". These
            // strings are stored in the save file, so changing the format would cut existing
            // levels off from their keys.
            std::string key = owner.name + ":" + std::to_string(i);
            // Stopping here keeps the keys added so far and skips the listing at the end.
            if (!propertyDatabase.emplace(key, 0).second) {
                Log::Error("An item with the same key has already been added. Key: " + key);
                return;
            }
        }
    }
    DebugLogPropertyDictionary();
}

void PlayerData::DebugLogPropertyDictionary() const {
    Log::Info("reading property dictionary:");
    Log::Info(Log::Format("property dictionary has {0} elements", propertyDatabase.size()));
    // The map is sorted as text, so "Magnet:10" is listed before "Magnet:2".
    for (const auto& [key, level] : propertyDatabase)
        Log::Info(Log::Format("key is: {0}and value is: {1}", key, level));
}

// --- the save format ---------------------------------------------------------------------------

std::vector<std::uint8_t> PlayerData::ToSaveBytes() const {
    SaveWriter w;
    // A starting capacity to avoid early regrowth, not a limit on the size of the profile.
    w.Reserve(1024);
    WriteTo(w);
    return w.bytes();
}

// Writes the current version's layout whatever version was loaded, so an old file is upgraded by
// its next save. A new field belongs at the end, together with a higher s_Version and a matching
// version test in ParseFields(); inserting one in the middle would shift everything after it for
// existing files. usedAccessory is left out on purpose.
void PlayerData::WriteTo(SaveWriter& w) const {
    w.WriteInt32(s_Version);
    w.WriteInt32(coins);
    w.WriteInt32(static_cast<std::int32_t>(consumables.size()));
    for (const auto& [type, count] : consumables) {
        w.WriteInt32(static_cast<std::int32_t>(type));
        w.WriteInt32(count);
    }
    WriteStringList(w, characters);
    w.WriteInt32(usedCharacter);
    WriteStringList(w, characterAccessories);
    WriteStringList(w, themes);
    w.WriteInt32(usedTheme);
    w.WriteInt32(premiumCandy);
    w.WriteInt32(premiumStar);
    w.WriteInt32(static_cast<std::int32_t>(highscores.size()));
    for (const auto& entry : highscores) {
        w.WriteString(entry.name);
        w.WriteInt32(entry.score);
    }
    w.WriteInt32(static_cast<std::int32_t>(missions.size()));
    for (const auto& mission : missions) {
        w.WriteInt32(static_cast<std::int32_t>(mission->GetMissionType()));
        // Must write exactly k_RecordSize bytes, because a reader that does not know the kind
        // skips that many to reach the next mission.
        mission->Serialize(w);
    }
    w.WriteString(previousName);
    w.WriteBool(licenceAccepted);
    w.WriteFloat(masterVolume);
    w.WriteFloat(musicVolume);
    w.WriteFloat(masterSFXVolume);
    w.WriteInt32(ftueLevel);
    w.WriteInt32(rank);
    w.WriteBool(tutorialStep1Done);
    w.WriteInt32(lastZoneUsed);
    w.WriteBool(adsRemoved);
    w.WriteInt32(static_cast<std::int32_t>(propertyDatabase.size()));
    for (const auto& [key, level] : propertyDatabase) {
        w.WriteString(key);
        w.WriteInt32(level);
    }
    w.WriteBool(hasRatedApp);
    w.WriteBool(hasDeniedRatingApp);
    w.WriteBool(tutorialStep2Done);
    w.WriteBool(tutorialStep3Done);
    w.WriteBool(tutorialBonusGiven);
    w.WriteInt32(consecutiveLoginDays);
    w.WriteBool(loggedToday);
    w.WriteInt32(loginsThisWeek);
    w.WriteInt32(dayOfLastLogin);
    w.WriteString(weekDayOflastLogin);
    w.WriteInt32(sprinklesGatheredTotal);
    w.WriteInt32(upgradedTimes);
    w.WriteFloat(maxSingleDistanceRolled);
    w.WriteFloat(maxTotalDistanceRolled);
    w.WriteInt32(missionsCompleted);
    w.WriteInt32(thrownObstacles);
    w.WriteBool(hasChosenDifficulty);
    w.WriteInt32(difficulty);
    w.WriteInt32(yearOfLastLogin);
    w.WriteInt32(avaiableDonuts);
    w.WriteString(savedSystemTime);
    w.WriteInt32(partialBakeTime);
}

// The result starts out as Damaged, so the early returns only need to fill in a reason. Until the
// final move `into` is untouched; whoever called decides what to do with it after a failure.
SaveReadResult PlayerData::ReadFromBytes(std::span<const std::uint8_t> bytes, PlayerData& into) {
    SaveReadResult result;
    SaveReader r(bytes);
    result.version = r.ReadInt32();
    if (!r.ok()) {
        result.reason = bytes.empty() ? "the file is empty" : r.error();
        return result;
    }
    if (result.version < 0) {
        // No build ever wrote one: a flipped top bit, not an old format.
        result.reason = Log::Format("the version {0} is negative", result.version);
        return result;
    }
    if (result.version <= 5) {
        result.status = SaveReadResult::Status::TooOld;
        result.reason = Log::Format("version {0} is older than 6, too old to read", result.version);
        return result;
    }
    // The scratch copy carries the fields that the file's version predates; the live profile is
    // only replaced once every byte has been read.
    PlayerData scratch(into);
    // The copy shares its mission objects with the live profile, but parsing clears the copied
    // list and builds new ones, so live missions are not altered. The copy also carries saveFile
    // and the private flags, which the move below would otherwise reset.
    ParseFields(r, result.version, scratch, result.warnings);
    if (!r.ok()) {
        result.reason = r.error();
        result.warnings.clear();
        return result;
    }
    // A newer file is read as far as this version's layout goes, and bytes after the last known
    // field are ignored. That works only as long as later versions append their fields.
    if (result.version > s_Version)
        result.warnings.push_back(Log::Format("version {0} is newer than this game's {1}; what it adds is dropped "
                                              "at the next save",
                                              result.version, s_Version));
    into = std::move(scratch);
    result.status = SaveReadResult::Status::Loaded;
    return result;
}

void PlayerData::ResetInstanceForTests() {
    m_Instance.reset();
    // The lock is a static outside the profile, so destroying the instance does not release it,
    // and the next test would start with it still held.
    SaveLock().Release();
}

}  // namespace game
