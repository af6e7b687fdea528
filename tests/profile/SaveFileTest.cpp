// The save file: its exact bytes, every older version the game still reads, and damaged files.
#include <gtest/gtest.h>

#include <limits>

#include <unistd.h>

#include "profile/MissionBase.h"
#include "profile/ProfileTestSupport.h"
#include "profile/SaveDump.h"

using game::PlayerData;
using game::SaveReadResult;
using platform::LogCapture;
using platform::LogLevel;
using Type = game::ConsumableType;
using cwtest::LE;

namespace {

// lowest() is the most negative finite float. min() would be the smallest positive one and a wrong
// expectation.
constexpr float kNeverSet = std::numeric_limits<float>::lowest();

// A profile that differs from a new one in every saved field, encoded as a file of any version by
// writing exactly the fields that version has, in file order.
struct FileProfile {
    // Kinds are raw numbers, as in the file: 1 loads as COIN_MAG and 4 as EXTRALIFE.
    std::vector<std::pair<int, int>> consumables{{1, 3}, {4, 2}};
    // The second name has the spelling that loading corrects in files up to version 10 and leaves
    // alone from version 11 on.
    std::vector<std::string> characters{"Donut", "Racoon Rider"};
    std::vector<std::pair<std::string, int>> highscores{{"Ann", 900}, {"Bob", 400}};
    struct Mission {
        // A plain int and not the enum, so that tests can write kinds the game doesn't know.
        int type;
        float progress, max;
        int reward;
    };
    std::vector<Mission> missions{{3, 12.5f, 30.0f, 2}, {7, 100.0f, 1500.0f, 200}};
    std::vector<std::pair<std::string, int>> properties{{"Donut:0", 2}, {"Magnet:1", 4}};

    // Each group is added by its first version and stays in all later ones, so the order of these
    // lines is the file's layout. Versions 5, 6, 11 and 17 add nothing: Encode(11) differs from
    // Encode(10) only in the version number. A new version needs its line at the end here, and its
    // expectations in ExpectLoadedAsVersion.
    std::vector<std::uint8_t> Encode(int v) const {
        LE e;
        e.I32(v).I32(1234);
        e.I32(static_cast<int>(consumables.size()));
        for (auto [type, count] : consumables) e.I32(type).I32(count);
        e.I32(static_cast<int>(characters.size()));
        for (const auto& c : characters) e.Str(c);
        e.I32(1);                                     // usedCharacter
        e.I32(1).Str("Donut:Icing RadGreen");         // characterAccessories
        e.I32(2).Str("House").Str("Garden").I32(1);  // themes, usedTheme
        if (v >= 2) e.I32(77).I32(5);
        if (v >= 3) {
            e.I32(static_cast<int>(highscores.size()));
            for (const auto& [name, score] : highscores) e.Str(name).I32(score);
        }
        if (v >= 4) {
            e.I32(static_cast<int>(missions.size()));
            for (const auto& m : missions) e.I32(m.type).F32(m.progress).F32(m.max).I32(m.reward);
        }
        // Four bytes for three characters, so a reader that counts characters instead of bytes
        // would lose its place in the fields after it.
        if (v >= 7) e.Str("Zo\xC3\xAB");
        if (v >= 8) e.Bool(true);
        // Three different values, so that swapped volumes would show.
        if (v >= 9) e.F32(-10.0f).F32(-20.0f).F32(-30.0f);
        if (v >= 10) e.I32(2).I32(7);
        if (v >= 12) e.Bool(true);
        if (v >= 13) e.I32(3);
        if (v >= 14) e.Bool(true);
        if (v >= 15) {
            e.I32(static_cast<int>(properties.size()));
            for (const auto& [key, level] : properties) e.Str(key).I32(level);
        }
        if (v >= 16) e.Bool(true).Bool(true).Bool(true).Bool(true);
        if (v >= 18) e.Bool(true);
        if (v >= 19) e.I32(5).Bool(true).I32(3).I32(200).Str("Tuesday");
        // Both fractions have an exact float form, which lets the expectations compare with ==
        // instead of a tolerance.
        if (v >= 20) e.I32(4000).I32(12).F32(2500.5f).F32(99999.25f).I32(31).I32(61);
        if (v >= 21) e.Bool(true).I32(2).I32(2026);
        if (v >= 22) e.I32(7).Str("638000000000000000").I32(120);
        return e.bytes;
    }
};

// What a profile loaded from FileProfile::Encode(v) must hold: the file's value for every field the
// version has, the new-object value for every other.
void ExpectLoadedAsVersion(const PlayerData& p, int v) {
    SCOPED_TRACE("file version " + std::to_string(v));
    // Most file values are true where a new profile has false, so for those flags has() is itself
    // the expected value.
    auto has = [v](int since) { return v >= since; };

    EXPECT_EQ(p.coins, 1234);
    EXPECT_EQ(p.consumables, (std::map<Type, std::int32_t>{{Type::COIN_MAG, 3}, {Type::EXTRALIFE, 2}}));
    // Up to version 10 the name gains its second c on loading. Version 11 has the same layout, so
    // only the version number decides this.
    EXPECT_EQ(p.characters, (std::vector<std::string>{"Donut", v <= 10 ? "Raccoon Rider" : "Racoon Rider"}));
    EXPECT_EQ(p.usedCharacter, 1);
    EXPECT_EQ(p.characterAccessories, std::vector<std::string>{"Donut:Icing RadGreen"});
    EXPECT_EQ(p.themes, (std::vector<std::string>{"House", "Garden"}));
    EXPECT_EQ(p.usedTheme, 1);
    // The currencies, high scores and missions are checked without has(), since the versions
    // passed in start at 6 and all of those have them. The helper can't be used for a version
    // below 4.
    EXPECT_EQ(p.premiumCandy, 77);
    EXPECT_EQ(p.premiumStar, 5);
    // An ASSERT here leaves only this helper, not the calling test. It stands before the indexing
    // below, which would read past the end of a shorter list.
    ASSERT_EQ(p.highscores.size(), 2u);
    EXPECT_EQ(p.highscores[0].name, "Ann");
    EXPECT_EQ(p.highscores[1].score, 400);
    ASSERT_EQ(p.missions.size(), 2u);
    EXPECT_EQ(p.missions[0]->GetMissionType(), game::MissionBase::MissionType::SLIDING);
    EXPECT_EQ(p.missions[0]->progress, 12.5f);
    EXPECT_EQ(p.missions[1]->GetMissionType(), game::MissionBase::MissionType::PICKUPSPRI);
    EXPECT_EQ(p.missions[1]->reward, 200);

    EXPECT_EQ(p.previousName, has(7) ? "Zo\xC3\xAB" : "Enter Name");
    EXPECT_EQ(p.licenceAccepted, has(8));
    EXPECT_EQ(p.masterVolume, has(9) ? -10.0f : kNeverSet);
    EXPECT_EQ(p.musicVolume, has(9) ? -20.0f : kNeverSet);
    EXPECT_EQ(p.masterSFXVolume, has(9) ? -30.0f : kNeverSet);
    EXPECT_EQ(p.ftueLevel, has(10) ? 2 : 0);
    EXPECT_EQ(p.rank, has(10) ? 7 : 0);
    EXPECT_EQ(p.tutorialStep1Done, has(12));
    EXPECT_EQ(p.lastZoneUsed, has(13) ? 3 : 0);
    EXPECT_EQ(p.adsRemoved, has(14));
    EXPECT_EQ(p.propertyDatabase.size(), has(15) ? 2u : 0u);
    EXPECT_EQ(p.hasRatedApp, has(16));
    EXPECT_EQ(p.hasDeniedRatingApp, has(16));
    EXPECT_EQ(p.tutorialStep2Done, has(16));
    EXPECT_EQ(p.tutorialStep3Done, has(16));
    EXPECT_EQ(p.tutorialBonusGiven, has(18));
    EXPECT_EQ(p.consecutiveLoginDays, has(19) ? 5 : 0);
    EXPECT_EQ(p.loggedToday, has(19));
    EXPECT_EQ(p.loginsThisWeek, has(19) ? 3 : 0);
    EXPECT_EQ(p.dayOfLastLogin, has(19) ? 200 : 0);
    EXPECT_EQ(p.weekDayOflastLogin, has(19) ? "Tuesday" : "");
    EXPECT_EQ(p.sprinklesGatheredTotal, has(20) ? 4000 : 0);
    EXPECT_EQ(p.upgradedTimes, has(20) ? 12 : 0);
    EXPECT_EQ(p.maxSingleDistanceRolled, has(20) ? 2500.5f : 0.0f);
    EXPECT_EQ(p.maxTotalDistanceRolled, has(20) ? 99999.25f : 0.0f);
    EXPECT_EQ(p.missionsCompleted, has(20) ? 31 : 0);
    EXPECT_EQ(p.thrownObstacles, has(20) ? 61 : 0);
    EXPECT_EQ(p.hasChosenDifficulty, has(21));
    // Some new-object values are not zero: difficulty 1, year 2020 and ten donuts. A loader that
    // cleared missing fields to zero would fail here.
    EXPECT_EQ(p.difficulty, has(21) ? 2 : 1);
    EXPECT_EQ(p.yearOfLastLogin, has(21) ? 2026 : 2020);
    EXPECT_EQ(p.avaiableDonuts, has(22) ? 7 : 10);
    EXPECT_EQ(p.savedSystemTime, has(22) ? "638000000000000000" : "");
    EXPECT_EQ(p.partialBakeTime, has(22) ? 120 : 0);
}

using ProfileSaveFormat = cwtest::ProfileFixture;
using ProfileLoad = cwtest::ProfileFixture;
using ProfileDamagedFile = cwtest::ProfileFixture;

}  // namespace

// Spells the layout out by hand instead of using FileProfile, so a field that is added, moved or
// resized in the writer fails here even if the reader changes along with it.
TEST_F(ProfileSaveFormat, FirstStartWritesTheVersion22LayoutByteForByte) {
    PlayerData::Create();
    const PlayerData& p = Profile();

    EXPECT_EQ(p.characters, std::vector<std::string>{"Donut"});
    EXPECT_EQ(p.themes, std::vector<std::string>{"House"});
    ASSERT_EQ(p.missions.size(), 2u);
    // This field has no place in the bytes below; it lives only in memory.
    EXPECT_EQ(p.usedAccessory, -1);

    LE e;
    e.I32(22).I32(0);             // version, coins
    e.I32(0);                     // consumables
    e.I32(1).Str("Donut").I32(0);  // characters, usedCharacter
    e.I32(0);                     // characterAccessories
    e.I32(1).Str("House").I32(0);  // themes, usedTheme
    e.I32(0).I32(0);              // premiumCandy, premiumStar
    e.I32(0);                     // highscores
    e.I32(2);
    // Kind, goal and reward are taken from the live profile, so the test pins the layout and not
    // which two missions a new player gets. Progress must be zero.
    for (const auto& m : p.missions)
        e.I32(static_cast<int>(m->GetMissionType())).F32(0.0f).F32(m->max).I32(m->reward);
    e.Str("Enter Name").Bool(false);
    e.F32(kNeverSet).F32(kNeverSet).F32(kNeverSet);
    e.I32(0).I32(0);                                // ftueLevel, rank
    e.Bool(false).I32(0).Bool(false);               // tutorialStep1Done, lastZoneUsed, adsRemoved
    e.I32(0);                                       // propertyDatabase
    // The four flags that came with version 16, then the one from version 18.
    e.Bool(false).Bool(false).Bool(false).Bool(false).Bool(false);
    e.I32(0).Bool(false).I32(0).I32(0).Str("");     // daily login
    e.I32(0).I32(0).F32(0.0f).F32(0.0f).I32(0).I32(0);  // statistics
    e.Bool(false).I32(1).I32(2020);                 // difficulty, yearOfLastLogin
    e.I32(10).Str("").I32(0);                       // run energy

    EXPECT_EQ(cwtest::ReadFile(SavePath()), e.bytes);
}

TEST_F(ProfileSaveFormat, LongStringsUseMultiByteLengths) {
    // 300 bytes: the length needs two groups, 0xAC 0x02.
    PlayerData::Create();
    Profile().previousName = std::string(300, 'x');
    ASSERT_TRUE(Profile().Save());
    const auto bytes = cwtest::ReadFile(SavePath());
    // 300 is 2 * 128 + 44. The low seven bits, 44 or 0x2C, come first with the top bit set to say
    // that more follows, giving 0xAC; then comes 2. The two letters after them keep a chance 0xAC
    // 0x02 elsewhere in the file from passing.
    const std::vector<std::uint8_t> needle{0xAC, 0x02, 'x', 'x'};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()), bytes.end());

    // No reset is needed before reading back: Create on a live profile loads the file again.
    PlayerData::Create();
    EXPECT_EQ(Profile().previousName, std::string(300, 'x'));
}

TEST_F(ProfileLoad, EveryReadableVersionLoadsItsFieldsAndKeepsTheRestNew) {
    // Every version from 6 to 22, so each group's first version is pinned down (10 and 11 bracket the
    // raccoon correction, 14 stops before the property map, 21 before run energy).
    const FileProfile file;
    for (int v = 6; v <= 22; ++v) {
        // Each version starts without a live profile. Otherwise a field that the file lacks could
        // keep the value the previous round had loaded.
        PlayerData::ResetInstanceForTests();
        cwtest::WriteFile(SavePath(), file.Encode(v));
        LogCapture log;
        PlayerData::Create();
        ExpectLoadedAsVersion(Profile(), v);
        // The property map is logged once, whether the file had one or not.
        EXPECT_EQ(log.Count(LogLevel::Info, "reading property dictionary:"), 1u);
        EXPECT_FALSE(std::filesystem::exists(BadPath()));

        // Loading does not rewrite the file; the next save writes every field as version 22.
        EXPECT_EQ(cwtest::ReadFile(SavePath()), file.Encode(v));
        ASSERT_TRUE(Profile().Save());
        PlayerData::ResetInstanceForTests();
        PlayerData::Create();
        // The expectations are still those of version v, although the file is now version 22.
        // Values the old file lacked were written out as new-object values: for v = 9 the file now
        // holds an explicit rank of 0, not the 7 that Encode(10) would give. The corrected raccoon
        // name has to survive too.
        ExpectLoadedAsVersion(Profile(), v);
        // The version is a little-endian int at the start, so 22 fits in the first byte.
        EXPECT_EQ(cwtest::ReadFile(SavePath())[0], 22);
    }
}

TEST_F(ProfileLoad, BytesAfterTheLastFieldAreIgnored) {
    LE e;
    e.Append(FileProfile{}.Encode(22)).Raw({0xDE, 0xAD, 0xBE, 0xEF});
    cwtest::WriteFile(SavePath(), e.bytes);
    PlayerData::Create();
    ExpectLoadedAsVersion(Profile(), 22);
}

TEST_F(ProfileLoad, VersionFiveOrLowerIsReplacedEvenWithCurrencies) {
    // A negative version is damage, not an old format: see the damaged files below.
    for (int v : {5, 1, 0}) {
        PlayerData::ResetInstanceForTests();
        LE e;
        // The coins and candy are not zero, so the zeros expected below show that nothing was
        // carried over. The bytes stop after the currencies, so the version has to decide before
        // any later field is asked for.
        e.I32(v).I32(5000).I32(0).I32(1).Str("Racoon").I32(0).I32(0).I32(1).Str("House").I32(0).I32(900).I32(40);
        cwtest::WriteFile(SavePath(), e.bytes);

        LogCapture log;
        PlayerData::Create();
        SCOPED_TRACE("version " + std::to_string(v));
        EXPECT_EQ(Profile().coins, 0);
        EXPECT_EQ(Profile().premiumCandy, 0);
        EXPECT_EQ(Profile().characters, std::vector<std::string>{"Donut"});
        EXPECT_EQ(Profile().missions.size(), 2u);
        // Unlike a readable old version, this file is replaced during Create itself, without
        // waiting for the next save.
        EXPECT_EQ(cwtest::ReadFile(SavePath()), Profile().ToSaveBytes());
        // An old file is a known format, not a damaged one.
        EXPECT_FALSE(std::filesystem::exists(BadPath()));
        EXPECT_EQ(log.CountContaining("can't be read"), 0u);
    }
}

TEST_F(ProfileLoad, CreateReloadsFromDiskButKeepsTheUnsavedIcingChoice) {
    PlayerData::Create();
    Profile().coins = 40;
    ASSERT_TRUE(Profile().Save());
    Profile().coins = 999;          // not saved: lost at the next Create
    Profile().usedAccessory = 2;    // never saved: kept
    // Create fills the existing object again instead of making another, so pointers taken earlier
    // stay good.
    PlayerData* before = PlayerData::instance();

    PlayerData::Create();
    EXPECT_EQ(PlayerData::instance(), before);
    EXPECT_EQ(Profile().coins, 40);
    EXPECT_EQ(Profile().usedAccessory, 2);
}

TEST_F(ProfileLoad, UnknownMissionKindIsPassedOverAndTheRestLoads) {
    FileProfile file;
    // The unknown kinds stand between two known ones. The reader has to consume all 16 bytes of
    // each record it passes over, or the mission of kind 9 and every field after the list would be
    // read from the wrong place.
    file.missions = {{1, 5.0f, 1000.0f, 1}, {16, 1.0f, 2.0f, 3}, {-7, 1.0f, 2.0f, 3}, {9, 1.0f, 3.0f, 1}};
    cwtest::WriteFile(SavePath(), file.Encode(22));

    LogCapture log;
    PlayerData::Create();
    ASSERT_EQ(Profile().missions.size(), 2u);
    EXPECT_EQ(Profile().missions[0]->GetMissionType(), game::MissionBase::MissionType::PICKUP);
    EXPECT_EQ(Profile().missions[1]->GetMissionType(), game::MissionBase::MissionType::PLAYS);
    EXPECT_EQ(log.CountContaining("skipped a mission of unknown type 16"), 1u);
    EXPECT_EQ(log.CountContaining("skipped a mission of unknown type -7"), 1u);
    // This field comes right after the missions and the next one is the last in the file. Both
    // being right shows that the reader kept its place.
    EXPECT_EQ(Profile().previousName, "Zo\xC3\xAB");
    EXPECT_EQ(Profile().partialBakeTime, 120);
    EXPECT_FALSE(std::filesystem::exists(BadPath()));
}

TEST_F(ProfileLoad, FailedWriteIsAnErrorNotASuccess) {
    // A folder where the file should be: the rename over it fails even for root.
    std::filesystem::create_directories(SavePath());
    LogCapture log;
    PlayerData::Create();
    EXPECT_EQ(log.CountContaining("Can't save the profile to " + SavePath().string()), 1u);
    EXPECT_FALSE(Profile().Save());
    EXPECT_FALSE(PlayerData::NewSave());
    // The profile still works in memory.
    EXPECT_EQ(Profile().characters, std::vector<std::string>{"Donut"});
}

// --- damaged files ---------------------------------------------------------------------------

namespace {
struct DamagedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // A piece of the logged message that tells this kind of damage from the others, so a file
    // refused for the wrong reason fails the test.
    const char* reasonFragment;
};

// Each case is either a good version 22 file with one thing spoiled, or a short hand-made file
// that is right up to the bad field. That way the reader reaches the check the case is meant for.
std::vector<DamagedCase> DamagedCases() {
    const auto good = FileProfile{}.Encode(22);
    std::vector<DamagedCase> cases;
    cases.push_back({"empty", {}, "empty"});
    // Two of the version's four bytes.
    cases.push_back({"version cut short", {22, 0}, "ends"});
    {
        // One flipped bit turns version 22 into a negative number; no build ever wrote one.
        std::vector<std::uint8_t> flipped = good;
        // Byte 3 is the highest of the little-endian version, so this sets the sign bit: 22
        // becomes -2147483626.
        flipped[3] |= 0x80;
        cases.push_back({"version 22 with its top bit flipped", flipped, "negative"});
        LE e;
        e.I32(-3).I32(5000).I32(0);
        cases.push_back({"version -3", e.bytes, "negative"});
    }
    // The theme index starts at byte 97, after 97 bytes of currencies, lists and names, so 100
    // bytes leave it three of its four.
    cases.push_back({"truncated in the theme index", {good.begin(), good.begin() + 100}, "ends"});
    cases.push_back({"last byte missing", {good.begin(), good.end() - 1}, "ends"});
    {
        LE e;
        // The count has to be checked against the bytes left before memory is set aside for it or
        // a loop begins.
        e.I32(22).I32(0).I32(0).I32(0x7FFFFFFF).Str("Donut");
        cases.push_back({"character count past the file", e.bytes, "character count"});
    }
    {
        LE e;
        e.I32(22).I32(0).I32(-1);
        cases.push_back({"negative power-up count", e.bytes, "negative"});
    }
    {
        // 1000 power-ups need 8000 bytes; the file has fewer.
        LE e;
        e.I32(22).I32(0).I32(1000);
        // The 900 pairs present take 7200 bytes. All have the same kind, so a reader that began on
        // them before checking the count would report a kind listed twice, not the count.
        for (int i = 0; i < 900; ++i) e.I32(1).I32(1);
        cases.push_back({"power-up count larger than the bytes left", e.bytes, "power-up count"});
    }
    {
        LE e;
        // Two entries, both of kind 1, with counts 1 and 2. Neither is taken as the right one; the
        // whole file is refused.
        e.I32(22).I32(0).I32(2).I32(1).I32(1).I32(1).I32(2);
        cases.push_back({"power-up kind twice", e.bytes, "listed twice"});
    }
    {
        LE e;
        // The length of five matches the bytes given, so only the text is wrong: 0xC3 opens a
        // two-byte character, and 0x28 can't be its second byte.
        e.I32(22).I32(0).I32(0).I32(1).Raw({0x05, 'D', 0xC3, 0x28, 'n', 't'});
        cases.push_back({"bad UTF-8 in a name", e.bytes, "UTF-8"});
    }
    {
        LE e;
        // Five groups of seven bits spell 4294967295, the largest 32-bit length, with a single
        // byte after it. Adding such a length to a position could wrap round, while comparing it
        // with the bytes left can't.
        e.I32(22).I32(0).I32(0).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'});
        cases.push_back({"string length past the file", e.bytes, "claims"});
    }
    {
        LE e;
        // Five bytes in a row say that more follows. Five groups already cover 35 bits, enough for
        // any 32-bit length, so the reader must stop there.
        e.I32(22).I32(0).I32(0).I32(1).Raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
        cases.push_back({"string length of six groups", e.bytes, "five bytes"});
    }
    {
        std::vector<std::uint8_t> garbage(512);
        // A fixed seed gives the same bytes on each run and platform, because the standard defines
        // what mt19937 returns.
        std::mt19937 rng(7);
        for (auto& b : garbage) b = static_cast<std::uint8_t>(rng());
        // Puts a good version in front, so that the file is not turned away at its first field.
        garbage[0] = 22, garbage[1] = garbage[2] = garbage[3] = 0;
        cases.push_back({"garbage after a good version", garbage, ""});
    }
    return cases;
}
}  // namespace

TEST_F(ProfileDamagedFile, IsKeptAsideLoggedAndReplacedByANewProfile) {
    for (const auto& c : DamagedCases()) {
        SCOPED_TRACE(c.name);
        PlayerData::ResetInstanceForTests();
        std::filesystem::remove(BadPath());
        // The previous case left its files behind. Without them Create starts fresh, and the aside
        // file found later belongs to this case.
        std::filesystem::remove(SavePath());
        // The live profile already holds high scores; a damaged file must not leave any of its own.
        PlayerData::Create();
        // High scores are the one thing carried from the live profile into the new one. Cases made
        // from the full file hold Ann and Bob, so finding only "Kept" shows that none of theirs
        // came through.
        Profile().InsertScore(500, "Kept");
        ASSERT_TRUE(Profile().Save());
        cwtest::WriteFile(SavePath(), c.bytes);

        LogCapture log;
        PlayerData::Create();

        EXPECT_EQ(cwtest::ReadFile(BadPath()), c.bytes);
        ASSERT_EQ(Profile().highscores.size(), 1u);
        EXPECT_EQ(Profile().highscores[0].name, "Kept");
        EXPECT_EQ(Profile().characters, std::vector<std::string>{"Donut"});
        EXPECT_EQ(Profile().coins, 0);
        EXPECT_EQ(Profile().missions.size(), 2u);
        EXPECT_EQ(cwtest::ReadFile(SavePath()), Profile().ToSaveBytes());

        ASSERT_EQ(log.lines().size() > 0, true);
        std::size_t errors = 0;
        for (const auto& line : log.lines()) {
            // Lines of other levels are allowed. There must be exactly one error, and it has to
            // name both the file and the reason.
            if (line.level != LogLevel::Error) continue;
            ++errors;
            EXPECT_NE(line.text.find(SavePath().string()), std::string::npos) << line.text;
            EXPECT_NE(line.text.find(c.reasonFragment), std::string::npos) << line.text;
        }
        EXPECT_EQ(errors, 1u);
    }
}

// Cuts the file at each length from 0 up to one byte short of the whole, so each field is cut at
// each of its bytes. No prefix may pass as a shorter but valid save.
TEST_F(ProfileDamagedFile, EveryTruncationOfAFullFileIsRejected) {
    const auto good = FileProfile{}.Encode(22);
    for (std::size_t length = 0; length < good.size(); ++length) {
        PlayerData scratch;
        // The target is a fresh object each time. The full file has 1234 coins and two characters,
        // so a reader that filled it while reading would show up in the checks below.
        const SaveReadResult r = PlayerData::ReadFromBytes({good.data(), length}, scratch);
        ASSERT_EQ(r.status, SaveReadResult::Status::Damaged) << "length " << length;
        // The target is untouched: nothing of a half-read file reaches it.
        ASSERT_EQ(scratch.coins, 0) << "length " << length;
        ASSERT_TRUE(scratch.characters.empty()) << "length " << length;
    }
    PlayerData scratch;
    // The counterpart to the loop: the same bytes at full length are accepted, so the refusals
    // come from the cut alone.
    EXPECT_TRUE(PlayerData::ReadFromBytes(good, scratch).ok());
}

TEST_F(ProfileDamagedFile, EarlierBadFilesShiftAlongAndOnlyTheOldestOfFiveIsDropped) {
    // Number 0 is the plain name; the older ones add ".1", ".2" and so on.
    auto bad = [&](int n) {
        return n == 0 ? BadPath() : std::filesystem::path(BadPath().string() + "." + std::to_string(n));
    };
    // Five damaged files in a row, each a different truncation.
    for (std::uint8_t round = 1; round <= 5; ++round) {
        PlayerData::ResetInstanceForTests();
        // A good version and then one byte of the four that the coins need, so each file is
        // damaged. The last byte marks the round it came from.
        cwtest::WriteFile(SavePath(), {22, 0, 0, 0, round});
        PlayerData::Create();
        EXPECT_EQ(cwtest::ReadFile(BadPath()), (std::vector<std::uint8_t>{22, 0, 0, 0, round})) << "round " << +round;
    }
    // Newest at the plain name, then older and older; the first one is gone.
    for (int n = 0; n < PlayerData::k_DamagedFilesKept; ++n)
        EXPECT_EQ(cwtest::ReadFile(bad(n)), (std::vector<std::uint8_t>{22, 0, 0, 0, static_cast<std::uint8_t>(5 - n)}))
            << bad(n);
    // The oldest is dropped in the shift, not pushed on to one more name, so the number of kept
    // files has a limit.
    EXPECT_FALSE(std::filesystem::exists(bad(PlayerData::k_DamagedFilesKept)));
    EXPECT_EQ(cwtest::ReadFile(SavePath()), Profile().ToSaveBytes());
}

namespace {
// What must hold when a damaged file can't be kept aside: it is left byte for byte, the log says
// so (and not that it was kept), and the game goes on with a new profile in memory only.
void ExpectLeftAloneAndNotSaved(const std::filesystem::path& save, const std::vector<std::uint8_t>& damaged,
                                const LogCapture& log) {
    EXPECT_EQ(cwtest::ReadFile(save), damaged);
    // The count is taken before the later saves and Creates.
    EXPECT_EQ(log.CountContaining("can't be kept aside"), 1u);
    EXPECT_EQ(log.CountContaining("not saved this session"), 1u);
    EXPECT_EQ(log.CountContaining("It is kept as"), 0u);

    PlayerData& p = *PlayerData::instance();
    // Saving stays off for the whole session, because a save would destroy the only copy of the
    // damaged file.
    EXPECT_TRUE(p.savingBlocked());
    EXPECT_EQ(p.characters, std::vector<std::string>{"Donut"});
    EXPECT_EQ(p.missions.size(), 2u);
    // Nothing the session does writes over the file, and a later Create keeps the session's profile.
    p.coins = 75;
    EXPECT_FALSE(p.Save());
    p.Add(game::ConsumableType::COIN_MAG);
    EXPECT_FALSE(PlayerData::Create());
    // Create normally reads the disk again and loses unsaved changes. Here that would throw away
    // the session's only profile, so the 75 has to stay.
    EXPECT_EQ(p.coins, 75);
    EXPECT_FALSE(PlayerData::NewSave());
    EXPECT_EQ(cwtest::ReadFile(save), damaged);
}
}  // namespace

TEST_F(ProfileDamagedFile, IsNeverOverwrittenWhenADirectoryStandsWhereItWouldBeKept) {
    const std::vector<std::uint8_t> damaged{22, 0, 0, 0, 9};
    cwtest::WriteFile(SavePath(), damaged);
    // A file can't be renamed over a directory, and having something inside also keeps a plain
    // remove from clearing the way. This stops root as well.
    std::filesystem::create_directories(BadPath() / "something");

    LogCapture log;
    EXPECT_FALSE(PlayerData::Create());

    ExpectLeftAloneAndNotSaved(SavePath(), damaged, log);
    EXPECT_TRUE(std::filesystem::is_directory(BadPath() / "something"));
    EXPECT_EQ(log.CountContaining(BadPath().string() + " is in the way"), 1u);
}

TEST_F(ProfileDamagedFile, IsNeverOverwrittenInAFolderThatCantBeChanged) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; the directory case covers root";
    const std::vector<std::uint8_t> damaged{22, 0, 0, 0, 9};
    cwtest::WriteFile(SavePath(), damaged);
    namespace fs = std::filesystem;
    // Replaces the mode, leaving the owner able to list and read but not to create, rename or
    // remove anything in the folder. The save itself can still be read, so it is found damaged but
    // can't be moved.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);

    LogCapture log;
    EXPECT_FALSE(PlayerData::Create());
    ExpectLeftAloneAndNotSaved(SavePath(), damaged, log);
    // This fixture has no tear-down of its own to give the rights back. The checks above are all
    // EXPECTs, which don't leave the test, so a failed one still gets here.
    fs::permissions(dir.path, fs::perms::owner_all);
}

TEST_F(ProfileLoad, TemporariesOfInterruptedSavesAreRemovedAtStart) {
    namespace fs = std::filesystem;
    const std::string save = SavePath().string();
    // The fixed name older builds used, and one of a process that has ended.
    cwtest::WriteFile(save + ".tmp", {1});
    // The number after ".tmp." is the id of the process that wrote the file. This one is above the
    // largest id Linux gives out, so no running process can own it.
    cwtest::WriteFile(save + ".tmp.999999999.1", {2});
    // A save in progress in this very process is no leftover.
    const fs::path live = save + ".tmp." + std::to_string(::getpid()) + ".777";
    cwtest::WriteFile(live, {3});

    PlayerData::Create();
    EXPECT_FALSE(fs::exists(save + ".tmp"));
    EXPECT_FALSE(fs::exists(save + ".tmp.999999999.1"));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_EQ(cwtest::ReadFile(SavePath()), Profile().ToSaveBytes());
}

// The seed is fixed, so a round that fails will fail again on the next run. Each round changes one
// to four bytes at random places; the same place may come up twice.
TEST_F(ProfileDamagedFile, RandomBytesNeverCrash) {
    std::mt19937 rng(99);
    const auto good = FileProfile{}.Encode(22);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> bytes = good;
        // Flip a few bytes of a real file so the reader gets deep into it before things go wrong.
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
        PlayerData scratch;
        const SaveReadResult r = PlayerData::ReadFromBytes(bytes, scratch);
        // Success is a fair result, since many changes only turn one value into another. Each
        // character or high score takes at least one byte of the file, so a loaded profile can't
        // hold more of them than there are bytes.
        if (r.ok()) {
            EXPECT_LE(scratch.characters.size() + scratch.highscores.size(), bytes.size());
        }
    }
}

// --- the command-line tools --------------------------------------------------------------------

TEST_F(ProfileDamagedFile, CheckAndDumpReadInMemoryAndWriteNothing) {
    std::string reason;
    // Version 14 shows that the check accepts any readable version, not only the current one.
    const auto good = FileProfile{}.Encode(14);
    EXPECT_TRUE(game::CheckSaveBytes(good, reason));
    EXPECT_EQ(reason, "");

    // The byte cut off is the adverts flag, the last field of version 14.
    EXPECT_FALSE(game::CheckSaveBytes(std::vector<std::uint8_t>(good.begin(), good.end() - 1), reason));
    EXPECT_NE(reason.find("ends"), std::string::npos);

    LE old;
    // Eight bytes are too few for any version, yet the reason has to name the version: that is
    // judged before the missing fields are.
    old.I32(5).I32(100);
    EXPECT_FALSE(game::CheckSaveBytes(old.bytes, reason));
    EXPECT_NE(reason.find("version 5"), std::string::npos);

    FileProfile withUnknown;
    // A mission of unknown kind doesn't fail the check but is still mentioned, so a filled-in
    // reason is no sign of failure. Callers have to look at the returned value.
    withUnknown.missions.push_back({42, 0, 1, 1});
    EXPECT_TRUE(game::CheckSaveBytes(withUnknown.Encode(22), reason));
    EXPECT_NE(reason.find("unknown type 42"), std::string::npos);

    PlayerData loaded;
    ASSERT_TRUE(PlayerData::ReadFromBytes(FileProfile{}.Encode(22), loaded).ok());
    // The version is passed in separately. Kinds are written by name, and the description is built
    // from the mission's goal of 30.
    const std::string json = game::ProfileToJson(loaded, 22);
    for (const char* fragment : {"\"fileVersion\": 22", "\"COIN_MAG\": 3", "\"type\": \"SLIDING\"",
                                 "\"description\": \"Slide for 30m\"", "\"Magnet:1\": 4", "\"avaiableDonuts\": 7"}) {
        EXPECT_NE(json.find(fragment), std::string::npos) << fragment << "\n" << json;
    }

    // The test never calls Create, so even a lock file or a leftover temporary would be caught
    // here.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}
