/*
 * Holds at most one non-blocking flock at a time. The open descriptor is the lock, so closing it
 * in Release or the destructor gives the lock up.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FileLock::~FileLock() { Release(); }

FileLock::Result FileLock::Acquire(const std::filesystem::path& path, std::string* error) {
    // Releasing and locking again would leave a gap in which another process could take the lock.
    if (held() && m_Path == path) return Result::Held;
    Release();
    // O_CLOEXEC keeps a program started from this process from inheriting the descriptor, and the
    // lock with it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return Result::Failed;
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, since close may overwrite errno.
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Result::Busy;
        if (error) *error = std::strerror(why);
        return Result::Failed;
    }
    m_Fd = fd;
    m_Path = path;
    return Result::Held;
}

void FileLock::Release() {
    if (m_Fd < 0) return;
    // Closing the only descriptor of the open file drops its flock.
    ::close(m_Fd);
    m_Fd = -1;
    m_Path.clear();
}

}  // namespace platform
