#pragma once
// The player profile: everything the player owns and every flag that must outlive a run, and its
// save file. There is one profile for the application (`instance()`); every change to owned
// things writes the whole file again. The profile is the bottom of the game: what it needs from
// the folders above (the mission kinds, the catalogue loads, the achievements reporter) is handed
// in at start-up through the hooks below, so it includes none of them.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "profile/ConsumableType.h"
#include "profile/HighscoreEntry.h"
#include "profile/MissionBase.h"

namespace game {

class TrackManager;
class SaveWriter;
class SaveQueue;
class MissionAchievementReporter;

// The writer thread a profile saves through in the background. It belongs to the object that
// started it: a copy (the scratch profile a read fills) starts with none, and assigning one
// profile to another leaves each with its own.
class SaveQueueHolder {
public:
    SaveQueueHolder();
    ~SaveQueueHolder();
    SaveQueueHolder(const SaveQueueHolder&) : SaveQueueHolder() {}
    SaveQueueHolder& operator=(const SaveQueueHolder&) { return *this; }

    // Null until the first background save.
    SaveQueue* get() const { return m_Queue.get(); }
    SaveQueue& GetOrStart();

private:
    std::unique_ptr<SaveQueue> m_Queue;
};

// How reading save-file bytes went.
struct SaveReadResult {
    enum class Status {
        Loaded,   // read; the profile holds what the file holds
        TooOld,   // version 0 to 5: the game replaces such a file with a new profile
        Damaged,  // negative version, truncated, impossible counts, bad text...: `reason` says what
    };
    Status status = Status::Damaged;
    std::int32_t version = 0;
    std::string reason;
    // Parts of a readable file that were passed over (a mission of an unknown kind).
    std::vector<std::string> warnings;

    bool ok() const { return status == Status::Loaded; }
};

// One owner of upgradable properties, for building the property map from the catalogues.
struct PropertyOwnerKeys {
    std::string name;
    int propertyCount = 0;
};

class PlayerData {
public:
    static constexpr std::int32_t s_Version = 22;
    static constexpr const char* k_SaveFileName = "QT4417Save.ogs";
    // A real profile is a few kilobytes; anything near this is not one of ours.
    static constexpr std::size_t k_MaxSaveBytes = 16u * 1024u * 1024u;
    // Damaged files kept aside: "<file>.bad" (the newest), then ".bad.1" up to ".bad.3" (older);
    // a fifth damaged file drops the oldest.
    static constexpr const char* k_DamagedSuffix = ".bad";
    static constexpr int k_DamagedFilesKept = 4;

    PlayerData() = default;
    // Waits for the writer (nothing handed over is lost); what it finds is not logged, since this
    // may run after the log itself is gone at exit: the quit path calls Flush() first.
    ~PlayerData() = default;

    // Null until the first Create().
    static PlayerData* instance() { return m_Instance.get(); }

    std::string saveFile;

    std::int32_t coins = 0;
    std::int32_t premiumCandy = 0;
    std::int32_t premiumStar = 0;
    // A kind with nothing in stock has no entry.
    std::map<ConsumableType, std::int32_t> consumables;

    std::vector<std::string> characters;
    std::int32_t usedCharacter = 0;
    // Not saved: every start begins with no icing selected.
    std::int32_t usedAccessory = -1;
    // "family:accessoryName" per owned icing.
    std::vector<std::string> characterAccessories;
    std::vector<std::string> themes;
    std::int32_t usedTheme = 0;

    // Best first, at most ten.
    std::vector<HighscoreEntry> highscores;
    std::vector<std::shared_ptr<MissionBase>> missions;
    // Upgrade level per "owner:index" key.
    std::map<std::string, std::int32_t> propertyDatabase;

    std::string previousName = "Enter Name";
    bool licenceAccepted = false;
    bool tutorialStep1Done = false;
    bool tutorialStep2Done = false;
    bool tutorialStep3Done = false;

    // The lowest float means "never set".
    float masterVolume = std::numeric_limits<float>::lowest();
    float musicVolume = std::numeric_limits<float>::lowest();
    float masterSFXVolume = std::numeric_limits<float>::lowest();

    std::int32_t ftueLevel = 0;
    std::int32_t rank = 0;
    std::int32_t lastZoneUsed = 0;
    bool adsRemoved = false;
    bool hasRatedApp = false;
    bool hasDeniedRatingApp = false;
    bool tutorialBonusGiven = false;

    std::int32_t consecutiveLoginDays = 0;
    bool loggedToday = false;
    std::int32_t loginsThisWeek = 0;
    std::int32_t dayOfLastLogin = 0;
    std::string weekDayOflastLogin;
    std::string savedSystemTime;
    std::int32_t partialBakeTime = 0;

    std::int32_t sprinklesGatheredTotal = 0;
    std::int32_t upgradedTimes = 0;
    float maxSingleDistanceRolled = 0.0f;
    float maxTotalDistanceRolled = 0.0f;
    std::int32_t missionsCompleted = 0;
    std::int32_t thrownObstacles = 0;

    bool hasChosenDifficulty = false;
    std::int32_t difficulty = 1;
    std::int32_t yearOfLastLogin = 2020;
    std::int32_t avaiableDonuts = 10;

    // --- what the game hands the profile at start-up ------------------------------------------
    // Run once, when Create() first makes the profile: the game starts its catalogue loads there.
    // Tools that only show or check a profile leave it unset and so touch no scene.
    using CreatedHook = void (*)();
    static void SetCreatedHook(CreatedHook hook);
    // Finds the games-service reporter for the missions achievements; it may answer null.
    using ReporterLookup = MissionAchievementReporter* (*)();
    static void SetAchievementReporter(ReporterLookup lookup);

    // --- life cycle ----------------------------------------------------------------------
    // Makes the profile on the first call (removing temporaries an interrupted save left behind),
    // then (every call) reloads it from the save file or starts a new one, and tops up the
    // missions. True when the profile now matches the file; false when it could not be read or
    // written (the reason is in the log) and the profile lives in memory only.
    static bool Create();
    // Resets the progress part of the profile to a new game and saves, waiting for the disk even
    // when saving in the background. False when the save failed.
    static bool NewSave();
    // Writes the whole profile. False when the file could not be written (the old file is then
    // left whole), and at once while saving is blocked (see savingBlocked()) or another instance
    // holds the data folder (see otherInstanceHoldsProfile()). A failing save is logged once, not at
    // every save until it works again; every save tries again, and the first that works says so.
    // Saving in the background (see SetSaveInBackground), the write happens after Save() returns:
    // true then means the bytes went to the writer while no failure is known, false that this save
    // was refused or the writes are failing; Flush() says whether it reached the disk.
    bool Save();
    // Waits until every save handed to the writer is on disk or has failed, and logs how they went.
    // True when the file holds the profile as of the last save; false when that save failed, was
    // refused, or there was none since the last read. Immediate when saving in the foreground.
    bool Flush();
    // Off by default: Save() writes before it returns, which is what tools and tests that read the
    // file straight after want. The game's frame loops turn it on, so that a save costs the frame
    // only the encoding, and flush before they end.
    static void SetSaveInBackground(bool background) { s_SaveInBackground = background; }
    // Loads the save file into this profile. A file that can't be read is kept aside (see
    // k_DamagedSuffix) and a new profile starts; false then. When it can't even be kept aside it
    // is left untouched, the new profile stays in memory and saving is blocked.
    bool Read();
    // True once a damaged save file could not be kept aside: nothing is written over it for the
    // rest of the session, and later Create() calls keep the in-memory profile instead of reading
    // the damaged file again.
    bool savingBlocked() const { return m_SavingBlocked; }
    // True when another running copy of the game held the save file's lock ("<file>.lock") as this
    // one came to save or load: this one then never saves (and moves no file) for the rest of the
    // session, since whatever it wrote would throw away the other's progress.
    bool otherInstanceHoldsProfile() const { return m_OtherInstance; }
    static constexpr const char* k_LockSuffix = ".lock";

    // --- owned things ---------------------------------------------------------------------
    void Add(ConsumableType type);
    void Consume(ConsumableType type);
    // No duplicate check and no save: the shop saves after recording the purchase.
    void AddCharacter(std::string name);
    void AddTheme(std::string theme);
    void AddAccessory(std::string name);

    // --- missions -------------------------------------------------------------------------
    void CheckMissionsCount();
    void AddMission();
    void RemoveMission(const MissionBase* mission);
    void StartRunMissions(TrackManager& manager);
    void UpdateMissions(TrackManager& manager);
    // At a run's end, before it is saved, so the counts a run closes (runs played, mugs, revives)
    // are in the file with the run.
    void EndRunMissions(TrackManager& manager);
    bool AnyMissionComplete() const;
    void ClaimMission(const MissionBase* mission);
    void AwardMissions();

    // --- high scores ----------------------------------------------------------------------
    std::int32_t GetScorePlace(std::int32_t score) const;
    void InsertScore(std::int32_t score, std::string name);

    // --- upgrade levels -------------------------------------------------------------------
    // The level stored under a property key; a missing key is created at level 0 (not saved).
    std::int32_t TryGetLevel(const std::string& propertyFullName);
    // Registers every key of the given owners at level 0, in order: power-ups, then characters,
    // then the icings of the first character. Meant for an empty map: it stops with an error at
    // the first key that is already there.
    void generatePropertyDictionary(std::span<const PropertyOwnerKeys> owners);
    void DebugLogPropertyDictionary() const;

    // --- the save format --------------------------------------------------------------------
    // The file exactly as Save() writes it.
    std::vector<std::uint8_t> ToSaveBytes() const;
    // Parses save-file bytes into `into`, which should hold the values a field keeps when the
    // file's version predates it. `into` is only written when the whole file reads.
    static SaveReadResult ReadFromBytes(std::span<const std::uint8_t> bytes, PlayerData& into);

    // Tests start every case from a profile that was never created. The hooks stay registered.
    static void ResetInstanceForTests();

private:
    // Private so that nobody copies the profile by accident: copies share mission objects.
    PlayerData(const PlayerData&) = default;
    PlayerData& operator=(PlayerData&&) = default;

    void ResetProgress();
    void WriteTo(SaveWriter& w) const;
    // Moves a file that can't be read out of the way so the new profile does not overwrite it.
    void KeepDamagedFileAside(const std::string& reason);
    // Takes the lock beside saveFile when it is not held yet; false when this copy must not write
    // (another holds it, now or earlier in the session).
    bool TakeSaveLock();
    void ReportSaveResult(bool saved, const std::string& error);
    // Logs how the writer's finished writes went, oldest first, and notes whether the file holds
    // the latest save.
    void CollectWriterOutcomes();

    bool m_SavingBlocked = false;
    bool m_OtherInstance = false;
    // A save failed and was logged; the next failures stay quiet until one works.
    bool m_SaveFailing = false;
    // The file holds what memory holds, as of the last read or save: what Create() answers.
    bool m_MatchesFile = false;
    // Counts saves, refused ones too; the writer's outcomes name the save they belong to, so only
    // the latest save's outcome decides m_MatchesFile.
    std::uint64_t m_LastTicket = 0;
    SaveQueueHolder m_Writer;

    static std::unique_ptr<PlayerData> m_Instance;
    static inline CreatedHook s_CreatedHook = nullptr;
    static inline ReporterLookup s_ReporterLookup = nullptr;
    static inline bool s_SaveInBackground = false;
};

}  // namespace game
