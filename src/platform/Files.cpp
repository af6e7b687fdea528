#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include "platform/Log.h"

namespace platform {
namespace fs = std::filesystem;
namespace {
struct Folders {
    std::optional<fs::path> data;
    std::optional<fs::path> cache;
};
Folders& State() {
    static Folders folders;
    return folders;
}

fs::path XdgFolder(const char* variable, const char* fallback) {
    if (const char* v = std::getenv(variable); v && *v) return fs::path(v) / "crumblewick";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / fallback / "crumblewick";
    return fs::current_path() / ".crumblewick";
}

const fs::path& Ensure(std::optional<fs::path>& slot, const char* variable, const char* fallback) {
    if (!slot) {
        slot = XdgFolder(variable, fallback);
    }
    std::error_code ec;
    if (!fs::is_directory(*slot, ec)) {
        fs::create_directories(*slot, ec);
        if (ec) Log::Error(Log::Format("Can't create folder {0}: {1}", slot->string(), ec.message()));
    }
    return *slot;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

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
}  // namespace

void Files::SetDataDir(const fs::path& dir) { State().data = fs::absolute(dir); }
void Files::SetCacheDir(const fs::path& dir) { State().cache = fs::absolute(dir); }
const fs::path& Files::DataDir() { return Ensure(State().data, "XDG_DATA_HOME", ".local/share"); }
const fs::path& Files::CacheDir() { return Ensure(State().cache, "XDG_CACHE_HOME", ".cache"); }

bool Files::Exists(const fs::path& path) {
    std::error_code ec;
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
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path temp = path;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        SetError(error, std::strerror(savedErrno ? savedErrno : errno));
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        SetError(error, ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool Files::WriteAtomic(const fs::path& path, std::string_view text, std::string* error) {
    return WriteAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

bool Files::Append(const fs::path& path, std::string_view text, std::string* error) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return false;
    }
    const bool ok = WriteAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    ::close(fd);
    if (!ok) SetError(error, "write failed");
    return ok;
}

}  // namespace platform
