#pragma once
// An advisory lock on a file beside the data it guards, so two copies of the game never write the
// same profile. The lock lives on an open file (flock), so a process that is killed leaves no
// stale lock behind: the kernel drops it with the process.
#include <filesystem>
#include <string>

namespace platform {

class FileLock {
public:
    enum class Result {
        Held,    // this process holds the lock
        Busy,    // another open file (another process, as a rule) holds it
        Failed,  // the lock file can't be opened or locked: `error` says why
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on `path` (created when missing; never removed, since removing it would let a
    // third process lock a fresh file while the second still holds the old one). Taking the lock
    // that is already held here answers Held at once; another path releases the first.
    Result Acquire(const std::filesystem::path& path, std::string* error = nullptr);
    void Release();

    bool held() const { return m_Fd >= 0; }
    const std::filesystem::path& path() const { return m_Path; }

private:
    int m_Fd = -1;
    std::filesystem::path m_Path;
};

}  // namespace platform
