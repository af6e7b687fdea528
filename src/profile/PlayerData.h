#pragma once
// The player profile: everything the player owns and every flag that must outlive a run, and its
// save file. There is one profile for the application (`instance()`); every change to owned
// things writes the whole file again.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "missions/MissionBase.h"
#include "powerups/Consumable.h"
#include "profile/HighscoreEntry.h"

namespace game {

class TrackManager;
class SaveWriter;

// How reading save-file bytes went.
struct SaveReadResult {
    enum class Status {
        Loaded,   // read; the profile holds what the file holds
        TooOld,   // version 5 or lower: the game replaces such a file with a new profile
        Damaged,  // truncated, impossible counts, bad text...: `reason` says what and where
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

    PlayerData() = default;

    // Null until the first Create().
    static PlayerData* instance() { return m_Instance.get(); }

    std::string saveFile;

    std::int32_t coins = 0;
    std::int32_t premiumCandy = 0;
    std::int32_t premiumStar = 0;
    // A kind with nothing in stock has no entry.
    std::map<Consumable::ConsumableType, std::int32_t> consumables;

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

    // --- life cycle ----------------------------------------------------------------------
    // Makes the profile on the first call, then (every call) reloads it from the save file or
    // starts a new one, and tops up the missions.
    static void Create();
    // Resets the progress part of the profile to a new game and saves. False when the save failed.
    static bool NewSave();
    // Writes the whole profile. False (and an error in the log) when the file could not be written.
    bool Save();
    // Loads the save file into this profile. A file that can't be read is kept aside as
    // "<file>.bad" and a new profile starts; false then.
    bool Read();

    // --- owned things ---------------------------------------------------------------------
    void Add(Consumable::ConsumableType type);
    void Consume(Consumable::ConsumableType type);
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

    // Tests start every case from a profile that was never created.
    static void ResetInstanceForTests();

private:
    // Private so that nobody copies the profile by accident: copies share mission objects.
    PlayerData(const PlayerData&) = default;
    PlayerData& operator=(PlayerData&&) = default;

    void ResetProgress();
    void WriteTo(SaveWriter& w) const;
    // Moves a file that can't be read out of the way so the new profile does not overwrite it.
    void KeepDamagedFileAside(const std::string& reason);

    static std::unique_ptr<PlayerData> m_Instance;
};

}  // namespace game
