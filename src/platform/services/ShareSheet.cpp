/*
 * Carries out a share by filling one record, checking the attachment, and keeping the record in
 * memory before appending it to the shares file. Memory and file are separate: a failed append
 * still leaves last() holding the share.
 */
#include "platform/services/ShareSheet.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {
namespace {
// A function-local static is built on first use, so it is ready however early the first share
// comes.
std::optional<ShareRecord>& Last() {
    static std::optional<ShareRecord> last;
    return last;
}
}  // namespace

std::string ShareSheet::ToJsonLine(const ShareRecord& record) {
    // The ordered variant writes the keys in the order they are assigned here; plain json would
    // sort them.
    nlohmann::ordered_json line;
    line["path"] = record.path;
    line["subject"] = record.subject;
    line["text"] = record.text;
    line["fileExists"] = record.fileExists;
    // Replace invalid UTF-8 rather than throw: a share must never take the game down.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void ShareSheet::Share(std::string_view path, std::string_view subject, std::string_view text, ResultCallback onResult) {
    ShareRecord record{std::string(path), std::string(subject), std::string(text), false};
    std::error_code ec;
    // With the error_code overload a failed lookup counts as no file instead of throwing.
    record.fileExists = !record.path.empty() && std::filesystem::is_regular_file(record.path, ec);
    if (!record.fileExists) Log::Warning(Log::Format("The shared file {0} does not exist; sharing the text alone.", path));

    Log::Info(Log::Format("Shared \"{0}\" with {1}", subject, path.empty() ? std::string_view("no file") : path));
    Last() = record;

    const std::filesystem::path target = Files::DataDir() / k_FileName;
    std::string error;
    const bool written = Files::Append(target, ToJsonLine(record) + "\n", &error);
    if (!written) Log::Warning(Log::Format("The share could not be recorded in {0}: {1}", target.string(), error));
    // Runs before Share returns. A successful target views the constant k_FileName, so it stays
    // valid after the call.
    if (onResult) onResult(written ? "Shared" : "Failed", written ? std::string_view(k_FileName) : std::string_view());
}

// The reference is to the shared slot itself, so a later Share or ClearMemory changes what its
// holder sees.
const std::optional<ShareRecord>& ShareSheet::last() { return Last(); }
void ShareSheet::ClearMemory() { Last().reset(); }

}  // namespace platform
