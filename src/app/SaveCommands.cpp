/*
 * Shows a profile as JSON or checks a save file, with results on stdout, errors and warnings on
 * stderr, and 0 or 1 returned for success or failure. Without a file, SaveShow goes through the
 * PlayerData instance. With one, it and SaveCheck turn analytics file output off first, then read
 * the bytes through the same size-limited reader before decoding or checking them.
 */
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "platform/Files.h"
#include "platform/services/Analytics.h"
#include "profile/PlayerData.h"
#include "profile/SaveDump.h"

namespace crumblewick {

namespace fs = std::filesystem;

namespace {
void PrintError(const fs::path& file, const std::string& reason) {
    std::fprintf(stderr, "%s\n", OneLine("crumblewick: " + file.string() + ": " + reason).c_str());
}

// Prints its own error, so callers only have to return 1. The read is limited to k_MaxSaveBytes.
bool ReadSaveFile(const fs::path& file, std::vector<std::uint8_t>& bytes) {
    std::string error;
    if (platform::Files::ReadAll(file, bytes, &error, game::PlayerData::k_MaxSaveBytes)) return true;
    PrintError(file, "can't read the file: " + error);
    return false;
}
}  // namespace

std::string OneLine(std::string text) {
    for (char& c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test
        // below 0x20. The cast keeps such bytes intact, while "a\nb" becomes "a b".
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = ' ';
    }
    return text;
}

int SaveShow(const std::optional<fs::path>& file) {
    if (!file) {
        const bool matchesFile = game::PlayerData::Create();
        const game::PlayerData* profile = game::PlayerData::instance();
        // Checked before matchesFile, because the message for a failed match reads the profile
        // itself.
        if (!profile) return 1;
        if (!matchesFile) {
            // What memory holds is not the data folder's profile; showing it as such would mislead.
            PrintError(profile->saveFile.empty() ? fs::path("the profile") : fs::path(profile->saveFile),
                       profile->savingBlocked() ? "the damaged profile can't be kept aside, so nothing was written"
                                                : "the profile could not be written");
            return 1;
        }
        std::printf("%s\n", game::ProfileToJson(*profile).c_str());
        return 0;
    }

    // Looking at a file must never change anything: no analytics line, no ".bad" copy, no save.
    platform::Analytics::SetFileOutput(false);
    std::vector<std::uint8_t> bytes;
    if (!ReadSaveFile(*file, bytes)) return 1;
    // A local profile receives the decoded bytes, so the file being looked at doesn't replace the
    // one held by the instance.
    game::PlayerData profile;
    const game::SaveReadResult result = game::PlayerData::ReadFromBytes(bytes, profile);
    if (!result.ok()) {
        PrintError(*file, result.reason);
        return 1;
    }
    for (const auto& warning : result.warnings)
        std::fprintf(stderr, "%s\n", OneLine("warning: " + file->string() + ": " + warning).c_str());
    std::printf("%s\n", game::ProfileToJson(profile, result.version).c_str());
    return 0;
}

int SaveCheck(const fs::path& file) {
    platform::Analytics::SetFileOutput(false);
    std::vector<std::uint8_t> bytes;
    if (!ReadSaveFile(file, bytes)) return 1;
    std::string reason;
    if (!game::CheckSaveBytes(bytes, reason)) {
        PrintError(file, reason);
        return 1;
    }
    // A reason can accompany success too: it then tells what was passed over, and the file still
    // counts as ok with exit code 0.
    const std::string line = reason.empty() ? file.string() + ": ok" : file.string() + ": ok (passed over: " + reason + ")";
    std::printf("%s\n", OneLine(line).c_str());
    return 0;
}

}  // namespace crumblewick
