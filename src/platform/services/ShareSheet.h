#pragma once
// The share sheet. On this build there is no system sheet, so a share is recorded where the player
// and tests can see it: one info line in the log and one JSON line (path, subject, text) appended
// to "shares.jsonl" in the data folder. The file itself is not copied; the caller wrote it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ShareRecord {
    std::string path;
    std::string subject;
    std::string text;
    bool fileExists = false;  // whether the attachment was there when it was shared
};

class ShareSheet {
public:
    static constexpr const char* k_FileName = "shares.jsonl";

    // What the sheet reports back: "Shared" once the share is recorded, "Failed" when the record
    // could not be written; the target is where it went.
    using ResultCallback = std::function<void(std::string_view result, std::string_view target)>;

    static void Share(std::string_view path, std::string_view subject, std::string_view text,
                      ResultCallback onResult = {});

    // The last share since start-up (or ClearMemory).
    static const std::optional<ShareRecord>& last();
    static void ClearMemory();

    static std::string ToJsonLine(const ShareRecord& record);
};

}  // namespace platform
