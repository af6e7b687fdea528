#pragma once
// The data folder (kept) and the cache folder (may be wiped), plus whole-file binary I/O.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform {

class Files {
public:
    // Defaults follow XDG: $XDG_DATA_HOME/crumblewick and $XDG_CACHE_HOME/crumblewick.
    static void SetDataDir(const std::filesystem::path& dir);
    static void SetCacheDir(const std::filesystem::path& dir);
    // Created on first use; an uncreatable folder is logged once and returned anyway.
    static const std::filesystem::path& DataDir();
    static const std::filesystem::path& CacheDir();

    static bool Exists(const std::filesystem::path& path);
    // Reads the whole file, refusing anything larger than maxBytes.
    static bool ReadAll(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string* error = nullptr,
                        std::uintmax_t maxBytes = 64u * 1024u * 1024u);
    // Writes to a temporary sibling, flushes it to disk and renames it over the target, so a
    // crash half-way leaves the old file whole.
    static bool WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                            std::string* error = nullptr);
    static bool WriteAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
    // Appends text (for line-oriented logs such as analytics); creates the file when missing.
    static bool Append(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
};

}  // namespace platform
