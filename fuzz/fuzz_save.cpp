// Feeds arbitrary bytes to the save-file reader. Beyond "never crash, never over-allocate"
// (the sanitizers watch that), a file that reads must survive a save-and-load unchanged: the
// profile it produced writes a file that reads back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "missions/MissionFactory.h"
#include "platform/Log.h"
#include "profile/PlayerData.h"
#include "profile/SaveDump.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetConsoleEnabled(false);
    game::RegisterMissionKinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    std::string reason;
    const bool readable = game::CheckSaveBytes(bytes, reason);

    game::PlayerData first;
    const game::SaveReadResult result = game::PlayerData::ReadFromBytes(bytes, first);
    if (result.ok() != readable) __builtin_trap();
    if (!result.ok()) return 0;

    const auto encoded = first.ToSaveBytes();
    game::PlayerData second;
    if (!game::PlayerData::ReadFromBytes(encoded, second).ok()) __builtin_trap();
    if (second.ToSaveBytes() != encoded) __builtin_trap();
    // The dump must cope with whatever a readable file holds.
    if (game::ProfileToJson(first, result.version).empty()) __builtin_trap();
    return 0;
}
