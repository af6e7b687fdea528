#pragma once
// The data folder (kept) and the cache folder (may be wiped), plus whole-file binary I/O.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Files {
public:
    // Defaults follow XDG: $XDG_DATA_HOME/crumblewick and $XDG_CACHE_HOME/crumblewick. A relative
    // folder is made absolute at once. False, with the reason in `error`, for an empty name or a
    // relative one that can't be resolved (the working folder is gone); the folder is then
    // unknown (empty), never silently the default one.
    static bool SetDataDir(const std::filesystem::path& dir, std::string* error = nullptr);
    static bool SetCacheDir(const std::filesystem::path& dir, std::string* error = nullptr);
    // Created on first use; an uncreatable folder is logged once and returned anyway. Empty, with
    // an error logged once, when no folder can be named: a failed Set...Dir, or no XDG variable,
    // no HOME and no working folder to fall back on.
    static const std::filesystem::path& DataDir();
    static const std::filesystem::path& CacheDir();

    static bool Exists(const std::filesystem::path& path);
    // Reads the whole file, refusing anything larger than maxBytes.
    static bool ReadAll(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string* error = nullptr,
                        std::uintmax_t maxBytes = 64u * 1024u * 1024u);
    // Writes to a temporary sibling named "<file>.tmp.<process>.<n>", unique to this write, flushes
    // it to disk and renames it over the target, so a crash half-way leaves the old file whole and
    // two processes writing the same file never write into each other's temporary.
    static bool WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                            std::string* error = nullptr);
    static bool WriteAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
    // Stands in for a full disk or a failing device in tests: the next `count` WriteAtomic calls
    // (of any file) fail with `errnoValue` once their temporary is open, as a write that runs out
    // of room does. A count of 0 clears it.
    static void FailWritesForTests(int errnoValue, int count = 1);
    // Removes the temporaries that WriteAtomic left beside `path` in a crash: those of processes
    // that no longer run, those older than a few minutes, and the fixed "<file>.tmp" of older
    // builds. A live writer's temporary is left alone. Returns how many were removed.
    static int RemoveStaleTemporaries(const std::filesystem::path& path);
    // Moves `path` to "<path><suffix>", first shifting earlier copies along to "<path><suffix>.1"
    // up to "<path><suffix>.<keep-1>" (the oldest beyond that is dropped), so the newest is always
    // the plain name. Only regular files are shifted or dropped: anything else in one of those
    // places stops it. False, with the reason in `error`, when `path` could not be kept; `path`
    // is then still where it was.
    static bool KeepAside(const std::filesystem::path& path, std::string_view suffix, int keep,
                          std::filesystem::path& keptAs, std::string* error = nullptr);
    // Appends text (for line-oriented logs such as analytics); creates the file when missing.
    static bool Append(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
};

}  // namespace platform
