/*
 * Turns a profile into JSON text and test-reads raw save bytes. Both ProfileToJson overloads go
 * through ToJson, which fills one writer from top to bottom and returns its text. CheckSaveBytes
 * takes a separate path: it parses the bytes and reduces the outcome to a verdict with a message.
 */
#include "profile/SaveDump.h"

#include "platform/JsonWriter.h"

namespace game {

namespace {
// A null fileVersion leaves that key out, while a version of zero is still printed. Every Begin
// call needs its matching End before the next sibling key, or later fields would land inside the
// wrong container. A field added to the profile appears here once it has its own line.
std::string ToJson(const PlayerData& p, const std::int32_t* fileVersion) {
    platform::JsonWriter j;
    j.BeginObject();
    if (fileVersion) j.Field("fileVersion", *fileVersion);
    j.Field("coins", p.coins);
    j.Key("consumables").BeginObject();
    for (const auto& [type, count] : p.consumables) {
        // An owned string, because the fallback below replaces it: an unknown kind numbered 42 is
        // written under the key "42".
        std::string name(ConsumableTypeName(type));
        // Kinds this build does not know keep their number, so nothing in the file is hidden.
        if (name == "UNKNOWN") name = std::to_string(static_cast<int>(type));
        j.Field(name, count);
    }
    j.EndObject();
    // Captures the writer by reference, so each list lands in the same document at the point of
    // the call. An empty vector still writes its key.
    auto list = [&](std::string_view key, const std::vector<std::string>& items) {
        j.Key(key).BeginArray();
        for (const auto& s : items) j.Value(s);
        j.EndArray();
    };
    list("characters", p.characters);
    j.Field("usedCharacter", p.usedCharacter);
    list("characterAccessories", p.characterAccessories);
    list("themes", p.themes);
    j.Field("usedTheme", p.usedTheme);
    j.Field("premiumCandy", p.premiumCandy);
    j.Field("premiumStar", p.premiumStar);
    j.Key("highscores").BeginArray();
    for (const auto& e : p.highscores) j.BeginObject().Field("name", e.name).Field("score", e.score).EndObject();
    j.EndArray();
    j.Key("missions").BeginArray();
    // Entries are dereferenced without a null test, so the list must hold real missions.
    for (const auto& m : p.missions) {
        j.BeginObject();
        j.Field("type", MissionBase::MissionTypeName(m->GetMissionType()));
        j.Field("description", m->GetMissionDesc());
        j.Field("progress", m->progress).Field("max", m->max).Field("reward", m->reward);
        j.EndObject();
    }
    j.EndArray();
    j.Field("previousName", p.previousName);
    j.Field("licenceAccepted", p.licenceAccepted);
    j.Field("masterVolume", p.masterVolume);
    j.Field("musicVolume", p.musicVolume);
    j.Field("masterSFXVolume", p.masterSFXVolume);
    j.Field("ftueLevel", p.ftueLevel);
    j.Field("rank", p.rank);
    j.Field("tutorialStep1Done", p.tutorialStep1Done);
    j.Field("lastZoneUsed", p.lastZoneUsed);
    j.Field("adsRemoved", p.adsRemoved);
    j.Key("propertyDatabase").BeginObject();
    for (const auto& [key, level] : p.propertyDatabase) j.Field(key, level);
    j.EndObject();
    j.Field("hasRatedApp", p.hasRatedApp);
    j.Field("hasDeniedRatingApp", p.hasDeniedRatingApp);
    j.Field("tutorialStep2Done", p.tutorialStep2Done);
    j.Field("tutorialStep3Done", p.tutorialStep3Done);
    j.Field("tutorialBonusGiven", p.tutorialBonusGiven);
    j.Field("consecutiveLoginDays", p.consecutiveLoginDays);
    j.Field("loggedToday", p.loggedToday);
    j.Field("loginsThisWeek", p.loginsThisWeek);
    j.Field("dayOfLastLogin", p.dayOfLastLogin);
    j.Field("weekDayOflastLogin", p.weekDayOflastLogin);
    j.Field("sprinklesGatheredTotal", p.sprinklesGatheredTotal);
    j.Field("upgradedTimes", p.upgradedTimes);
    j.Field("maxSingleDistanceRolled", p.maxSingleDistanceRolled);
    j.Field("maxTotalDistanceRolled", p.maxTotalDistanceRolled);
    j.Field("missionsCompleted", p.missionsCompleted);
    j.Field("thrownObstacles", p.thrownObstacles);
    j.Field("hasChosenDifficulty", p.hasChosenDifficulty);
    j.Field("difficulty", p.difficulty);
    j.Field("yearOfLastLogin", p.yearOfLastLogin);
    j.Field("avaiableDonuts", p.avaiableDonuts);
    j.Field("savedSystemTime", p.savedSystemTime);
    j.Field("partialBakeTime", p.partialBakeTime);
    j.EndObject();
    return j.str();
}
}  // namespace

std::string ProfileToJson(const PlayerData& profile) { return ToJson(profile, nullptr); }
// The parameter lives until ToJson returns, so passing its address is enough.
std::string ProfileToJson(const PlayerData& profile, std::int32_t fileVersion) { return ToJson(profile, &fileVersion); }

// The parsed values go into a scratch profile that is dropped on return; the caller gets the
// verdict and the text.
bool CheckSaveBytes(std::span<const std::uint8_t> bytes, std::string& reason) {
    PlayerData scratch;
    const SaveReadResult result = PlayerData::ReadFromBytes(bytes, scratch);
    reason.clear();
    if (!result.ok()) {
        reason = result.reason;
        return false;
    }
    // The separator goes in once there is text before it: warnings A and B become "A; B".
    for (const auto& warning : result.warnings) {
        if (!reason.empty()) reason += "; ";
        reason += warning;
    }
    return true;
}

}  // namespace game
