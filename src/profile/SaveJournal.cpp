#include "profile/SaveJournal.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/Sha256.h"

namespace game {
namespace {
// Opened once, on the first save, and kept for the process: the harness kills it anyway.
int JournalFd() {
    static const int fd = [] {
        const char* path = std::getenv("CW_SAVE_JOURNAL");
        if (!path || !*path) return -1;
        const int opened = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (opened < 0) platform::Log::Error(platform::Log::Format("Can't open the save journal {0}.", path));
        return opened;
    }();
    return fd;
}

void Append(const char* what, std::span<const std::uint8_t> bytes) {
    const int fd = JournalFd();
    if (fd < 0) return;
    platform::Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    std::string line(what);
    line.append(" ").append(hash.FinishHex()).append("\n");
    // One write per line: with O_APPEND a line is never split, even by a kill.
    ssize_t n = 0;
    do {
        n = ::write(fd, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
}
}  // namespace

void SaveJournal::Open() { JournalFd(); }

void SaveJournal::Pending(std::span<const std::uint8_t> bytes) { Append("pending", bytes); }

void SaveJournal::Finished(std::span<const std::uint8_t> bytes, bool saved) {
    Append(saved ? "saved" : "failed", bytes);
}

}  // namespace game
