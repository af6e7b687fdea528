/*
 * Finds the game's data and cache folders and does the file work behind saves: whole reads,
 * replacing writes, appends, clean-up and keeping old copies. Folder paths are resolved once and
 * cached in State, while their existence is checked at each request. WriteAtomic fills a uniquely
 * named temporary beside the target and renames it into place; RemoveStaleTemporaries later
 * recognises leftovers by that same name pattern, so the two must change together. Failures come
 * back as a false result with an optional error text, or are logged once per folder.
 */
#include "platform/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>

#include "platform/Log.h"

namespace platform {
namespace fs = std::filesystem;
namespace {
// Where a folder is, once known (empty when it can't be named), and what was already logged
// about it, so a missing folder is reported once rather than at every save.
struct Folder {
    // Unset means not looked up yet; set but empty means the lookup was done and gave no usable
    // name.
    std::optional<fs::path> path;
    std::string problem;
    bool reported = false;
};
struct Folders {
    Folder data;
    Folder cache;
};
Folders& State() {
    static Folders folders;
    return folders;
}

// A temporary older than this belongs to no write in progress: a save takes milliseconds.
constexpr auto k_StaleTemporaryAge = std::chrono::minutes(10);

// Callers may pass null when they do not want the text.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Tries the variable, then HOME with the fallback, then a dot folder in the working folder. A
// variable that is set but empty counts as unset. With only HOME=/home/u, the data folder lands
// under /home/u/.local/share.
fs::path XdgFolder(const char* variable, const char* fallback, std::string& problem) {
    if (const char* v = std::getenv(variable); v && *v) return fs::path(v) / "crumblewick";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / fallback / "crumblewick";
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (ec || here.empty()) {
        problem = Log::Format("neither {0} nor HOME is set and the working folder can't be used ({1})", variable,
                              ec ? ec.message() : "no name");
        return {};
    }
    return here / ".crumblewick";
}

// The returned reference points into the cached state, so a later SetFolder changes what a holder
// of it reads. An empty path tells the caller that no folder could be named.
const fs::path& Ensure(Folder& folder, const char* variable, const char* fallback, const char* what) {
    if (!folder.path) folder.path = XdgFolder(variable, fallback, folder.problem);
    const fs::path& path = *folder.path;
    if (path.empty()) {
        if (!folder.reported) Log::Error(Log::Format("There is no {0} folder: {1}.", what, folder.problem));
        folder.reported = true;
        return path;
    }
    std::error_code ec;
    // Checked on each call, so a folder deleted while the game runs is created again at the next
    // request.
    if (fs::is_directory(path, ec)) return path;
    fs::create_directories(path, ec);
    if (ec && !folder.reported) {
        Log::Error(Log::Format("Can't create folder {0}: {1}", path.string(), ec.message()));
        folder.reported = true;
    }
    // The path is returned even when creation failed; the caller's own read or write then fails
    // and reports it.
    return path;
}

bool SetFolder(Folder& folder, const fs::path& dir, const char* what, std::string* error) {
    // A new choice of folder deserves its own report, even if the old one was already logged.
    folder.reported = false;
    folder.problem.clear();
    std::error_code ec;
    // Made absolute now, so a later change of the working folder cannot move it.
    const fs::path absolute = dir.empty() ? fs::path() : fs::absolute(dir, ec);
    if (!dir.empty() && !ec) {
        folder.path = absolute;
        return true;
    }
    // Falling back to the default folder here would quietly use the player's real data.
    folder.problem = dir.empty() ? Log::Format("the {0} folder was given as an empty name", what)
                                 : Log::Format("the {0} folder {1} can't be made absolute ({2})", what, dir.string(),
                                               ec.message());
    // An empty path, not an unset one: Ensure would take an unset one as a request to look up the
    // default.
    folder.path = fs::path();
    SetError(error, folder.problem);
    return false;
}

// A write may take only part of the data: if 4 of 10 bytes go out, the loop goes on with the
// remaining 6. On failure errno is left for the caller to read, and a size of 0 succeeds without a
// call.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

struct WriteFault {
    int errnoValue = 0;
    int remaining = 0;
};
// Writes run on the profile's save writer as well as on the game thread.
std::mutex& FaultMutex() {
    static std::mutex mutex;
    return mutex;
}
// Hold FaultMutex while using the reference this returns.
WriteFault& Fault() {
    static WriteFault fault;
    return fault;
}

// The injected failure of the next write, if any: the errno it fails with, else 0.
int TakeWriteFault() {
    std::lock_guard lock(FaultMutex());
    WriteFault& fault = Fault();
    if (fault.remaining <= 0) return 0;
    // Each write uses up one injected failure: with a count of 2, the next two fail and the third
    // goes through.
    --fault.remaining;
    return fault.errnoValue;
}

// Staying in the target's folder lets the final rename work within one file system. The process id
// separates running copies and the atomic counter separates threads: the third temporary of
// process 412 for "save" is "save.tmp.412.3".
fs::path UniqueTemporary(const fs::path& path) {
    static std::atomic<unsigned long long> counter{0};
    fs::path temp = path;
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
    return temp;
}

bool ProcessIsGone(long pid) {
    // To kill, 0 and negative ids mean process groups, so they are turned away first.
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
    // Signal 0 only tests for existence. Any error other than ESRCH, such as EPERM for another
    // user's process, means the process may still be there.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool IsOlderThan(const fs::path& path, fs::file_time_type::duration age) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(path, ec);
    // A file whose time can't be read counts as young and is kept.
    return !ec && fs::file_time_type::clock::now() - written > age;
}

// `rest` is what follows "<file>.tmp" in a sibling's name.
bool IsStaleTemporary(const fs::path& candidate, std::string_view rest) {
    std::error_code ec;
    // The link itself is looked at, not its target, so a symbolic link is never taken for a
    // temporary.
    if (!fs::is_regular_file(fs::symlink_status(candidate, ec))) return false;
    // The fixed name of older builds: no writer of this build uses it.
    if (rest.empty()) return true;
    if (!rest.starts_with('.')) return false;
    rest.remove_prefix(1);
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return false;
    long pid = 0;
    const auto [end, parsed] = std::from_chars(rest.data(), rest.data() + dot, pid);
    // The number must run right up to the dot: ".412.3" yields 412, while ".41x.3" is left alone.
    if (parsed != std::errc() || end != rest.data() + dot) return false;
    // The age test covers files of this very process and ids that the system has since given to
    // another process.
    return ProcessIsGone(pid) || IsOlderThan(candidate, k_StaleTemporaryAge);
}

// The places KeepAside uses: "<path><suffix>", then "<path><suffix>.1" and on.
std::vector<fs::path> AsideNames(const fs::path& path, std::string_view suffix, int keep) {
    // With suffix ".bad" and keep 3, "save" gives "save.bad", "save.bad.1" and "save.bad.2",
    // newest first. Since keep is at least 1, the caller may use front and back.
    std::vector<fs::path> names;
    names.reserve(static_cast<std::size_t>(keep));
    for (int i = 0; i < keep; ++i) {
        fs::path name = path;
        name += suffix;
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "." + to_string(i).
        if (i > 0) {
            name += ".";
            name += std::to_string(i);
        }
        names.push_back(std::move(name));
    }
    return names;
}

// Nothing there, or a regular file: the only things KeepAside moves or drops.
bool SlotIsUsable(const fs::path& slot, bool& occupied, std::string* error) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(slot, ec);
    occupied = status.type() != fs::file_type::not_found;
    // Tested before ec, because a missing file can set the error code too and is a good result
    // here.
    if (!occupied) return true;
    if (ec) {
        SetError(error, Log::Format("{0} can't be looked at: {1}", slot.string(), ec.message()));
        return false;
    }
    if (status.type() == fs::file_type::regular) return true;
    SetError(error, Log::Format("{0} is in the way and is not a file", slot.string()));
    return false;
}
}  // namespace

bool Files::SetDataDir(const fs::path& dir, std::string* error) { return SetFolder(State().data, dir, "data", error); }
bool Files::SetCacheDir(const fs::path& dir, std::string* error) {
    return SetFolder(State().cache, dir, "cache", error);
}
const fs::path& Files::DataDir() { return Ensure(State().data, "XDG_DATA_HOME", ".local/share", "data"); }
const fs::path& Files::CacheDir() { return Ensure(State().cache, "XDG_CACHE_HOME", ".cache", "cache"); }

bool Files::Exists(const fs::path& path) {
    std::error_code ec;
    // Links are followed; a folder, or a path that can't be examined, answers false.
    return fs::is_regular_file(path, ec);
}

bool Files::ReadAll(const fs::path& path, std::vector<std::uint8_t>& out, std::string* error, std::uintmax_t maxBytes) {
    out.clear();
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        SetError(error, ec.message());
        return false;
    }
    // The limit is applied before any memory is taken for the contents.
    if (size > maxBytes) {
        SetError(error, "file too large");
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        SetError(error, std::strerror(errno));
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    const std::size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
    // A file that shrank since its size was read gives a short count and fails. An empty file
    // skips the read and succeeds with an empty result.
    const bool ok = got == out.size() && !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        SetError(error, "read failed");
        out.clear();
    }
    return ok;
}

bool Files::WriteAtomic(const fs::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
    std::error_code ec;
    // An error here is not reported at once: if the folder is really missing, the open below fails
    // and says so.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const fs::path temp = UniqueTemporary(path);
    // O_EXCL: should the name somehow exist, this write fails rather than share a file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return false;
    }
    // Taken after the open, so an injected failure also goes through the closing and removal of
    // the temporary.
    const int injected = TakeWriteFault();
    if (injected != 0) errno = injected;
    // The data is flushed to disk before the rename, so the target's name is not given to contents
    // that are still only in memory.
    bool ok = injected == 0 && WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Closing may change errno, so the value is saved first.
    const int savedErrno = errno;
    // The close stands on the left so that it runs even when the write has failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        SetError(error, std::strerror(savedErrno ? savedErrno : errno));
        fs::remove(temp, ec);
        return false;
    }
    // The rename replaces an existing target in one step: a reader finds the old contents or the
    // new, not a mixture.
    fs::rename(temp, path, ec);
    if (ec) {
        // The text is taken before the removal below reuses ec.
        SetError(error, ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool Files::WriteAtomic(const fs::path& path, std::string_view text, std::string* error) {
    return WriteAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

void Files::FailWritesForTests(int errnoValue, int count) {
    std::lock_guard lock(FaultMutex());
    // Replaces any earlier setting; a count of 0 turns the failures off.
    Fault() = WriteFault{errnoValue, count};
}

int Files::RemoveStaleTemporaries(const fs::path& path) {
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string prefix = path.filename().string() + ".tmp";
    std::vector<fs::path> stale;
    std::error_code ec;
    // Names are collected first and removed afterwards, so the folder does not change under the
    // iterator. A listing error ends the search, but what was found by then is still handled.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && IsStaleTemporary(it->path(), std::string_view(name).substr(prefix.size())))
            stale.push_back(it->path());
    }
    int removed = 0;
    for (const fs::path& file : stale) {
        std::error_code removeError;
        if (fs::remove(file, removeError)) {
            ++removed;
            Log::Info(Log::Format("Removed the temporary file {0} that an interrupted save left behind.", file.string()));
        }
    }
    return removed;
}

bool Files::KeepAside(const fs::path& path, std::string_view suffix, int keep, fs::path& keptAs, std::string* error) {
    const std::vector<fs::path> names = AsideNames(path, suffix, std::max(keep, 1));
    std::vector<bool> occupied(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool there = false;
        // All slots are checked before anything moves, so an obstacle in one of them leaves every
        // file where it was.
        if (!SlotIsUsable(names[i], there, error)) return false;
        occupied[i] = there;
    }
    // Oldest first, so every move below lands on a name that was just freed: nothing is overwritten.
    std::error_code ec;
    if (occupied.back() && !fs::remove(names.back(), ec)) {
        SetError(error, Log::Format("the oldest copy {0} can't be removed: {1}", names.back().string(), ec.message()));
        return false;
    }
    // With keep 3 and the first two slots filled, ".bad.1" moves to ".bad.2" and ".bad" to
    // ".bad.1", which frees ".bad" for the new copy. A failure midway leaves the moves already
    // made in place.
    for (std::size_t i = names.size() - 1; i > 0; --i) {
        if (!occupied[i - 1]) continue;
        fs::rename(names[i - 1], names[i], ec);
        if (ec) {
            SetError(error, Log::Format("{0} can't be moved to {1}: {2}", names[i - 1].string(), names[i].string(),
                                        ec.message()));
            return false;
        }
    }
    fs::rename(path, names.front(), ec);
    if (!ec) {
        keptAs = names.front();
        return true;
    }
    // Renaming can fail where copying works (a file that may not be moved on some file systems).
    std::error_code copyError;
    // After a copy the original is still at its path, unlike after a rename. With
    // copy_options::none an existing file at the new name is an error, not replaced.
    if (fs::copy_file(path, names.front(), fs::copy_options::none, copyError)) {
        keptAs = names.front();
        return true;
    }
    SetError(error, Log::Format("it can't be moved to {0} ({1}) nor copied there ({2})", names.front().string(),
                                ec.message(), copyError.message()));
    return false;
}

bool Files::Append(const fs::path& path, std::string_view text, std::string* error) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // O_APPEND puts each write at the current end of the file, even if another writer has extended
    // it.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return false;
    }
    const bool ok = WriteAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    ::close(fd);
    // Text goes straight into the file, so a failed append may leave part of it there.
    if (!ok) SetError(error, "write failed");
    return ok;
}

}  // namespace platform
