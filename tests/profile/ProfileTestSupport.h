#pragma once
// Shared by the profile, mission and reporter tests: a fresh data folder per test, a profile that
// was never created with the game's hooks installed (as start-up does), and a little-endian
// encoder of our own so expected save files are built independently of the game's writer.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "flow/GameTypes.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "profile/PlayerData.h"
#include "support/EngineTest.h"

namespace cwtest {

class TempDataDir {
public:
    TempDataDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("cw_profile_" + std::to_string(rd()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(path);
        platform::Files::SetDataDir(path);
    }
    ~TempDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    std::filesystem::path path;
};

// Encodes the save-file primitives: int32 and float little-endian, bool as one byte, strings as a
// base-128 length and the bytes.
class LE {
public:
    LE& I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((u >> 8) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((u >> 16) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((u >> 24) & 0xFF));
        return *this;
    }
    LE& F32(float f) { return I32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(f))); }
    LE& Bool(bool b) {
        bytes.push_back(b ? 1 : 0);
        return *this;
    }
    LE& Str(std::string_view s) {
        std::size_t n = s.size();
        while (n >= 0x80) {
            bytes.push_back(static_cast<std::uint8_t>((n & 0x7F) | 0x80));
            n >>= 7;
        }
        bytes.push_back(static_cast<std::uint8_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    LE& Raw(std::initializer_list<std::uint8_t> raw) {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    LE& Append(const std::vector<std::uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }

    std::vector<std::uint8_t> bytes;
};

inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::vector<std::uint8_t> out;
    platform::Files::ReadAll(path, out);
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(platform::Files::WriteAtomic(path, bytes));
}

// Saves go through the writer thread, as in the game, for the life of the guard.
class SavesInBackground {
public:
    SavesInBackground() { game::PlayerData::SetSaveInBackground(true); }
    ~SavesInBackground() { game::PlayerData::SetSaveInBackground(false); }
    SavesInBackground(const SavesInBackground&) = delete;
    SavesInBackground& operator=(const SavesInBackground&) = delete;
};

// Every test starts with a profile that was never created, in an empty data folder of its own.
class ProfileFixture : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The fixture's own folder, where SavePath() and BadPath() look.
        platform::Files::SetDataDir(dir.path);
        game::InstallProfileHooks();
    }

    std::filesystem::path SavePath() const { return dir.path / game::PlayerData::k_SaveFileName; }
    std::filesystem::path BadPath() const {
        return dir.path / (std::string(game::PlayerData::k_SaveFileName) + ".bad");
    }
    game::PlayerData& Profile() { return *game::PlayerData::instance(); }

    TempDataDir dir;
};

}  // namespace cwtest
