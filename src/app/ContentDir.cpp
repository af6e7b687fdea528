#include <optional>
#include <system_error>

#include "app/App.h"

namespace crumblewick {

namespace fs = std::filesystem;

namespace {
std::optional<fs::path>& Override() {
    static std::optional<fs::path> dir;
    return dir;
}

fs::path DefaultContentDir() {
    // An installed build finds its content relative to itself, wherever the prefix is; a build
    // tree falls back to the sources so developers never need to install.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = exe.parent_path() / ".." / "share" / "crumblewick" / "content";
        if (fs::is_directory(installed, ec)) {
            const fs::path tidy = fs::weakly_canonical(installed, ec);
            return ec ? installed : tidy;
        }
    }
    return fs::path(CW_SOURCE_CONTENT_DIR);
}
}  // namespace

const fs::path& ContentDir() {
    auto& dir = Override();
    if (!dir) dir = DefaultContentDir();
    return *dir;
}

void SetContentDir(const fs::path& dir) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(dir, ec);
    Override() = ec ? dir : absolute;
}

}  // namespace crumblewick
