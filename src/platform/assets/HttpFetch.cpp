/*
 * Runs one curl transfer on the calling thread and streams the body into a file. ToFile checks the
 * address, opens the file for appending or afresh depending on what it already holds, sets up a
 * curl handle and blocks in curl_easy_perform. Meanwhile curl calls Write with the chunks and
 * Progress for cancellation. A Sink on ToFile's stack links the two sides: Write keeps the byte
 * count and flags there, and ToFile reads them afterwards to word the error and decide whether the
 * prefix can be continued.
 */
#include "platform/assets/HttpFetch.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <mutex>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Curl's global set-up must not run on two threads at once; call_once makes later callers wait
// until the first has finished it.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

struct Sink {
    std::FILE* file = nullptr;
    fs::path path;
    std::uint64_t written = 0;  // bytes in the file, counting what was there before
    std::uint64_t maxBytes = 0;
    // Set once the first chunk of a resumed transfer has been looked at, even when the server
    // honoured the range.
    bool restarted = false;
    bool tooLarge = false;
    bool rangeAsked = false;
    CURL* curl = nullptr;
};

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    if (sink->rangeAsked && !sink->restarted) {
        // The first byte tells whether the server honoured the range; a 200 is the whole body.
        long status = 0;
        curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
        sink->restarted = true;
        if (status != 206) {
            sink->file = std::freopen(sink->path.c_str(), "wb", sink->file);
            sink->written = 0;
            if (!sink->file) return 0;
        }
    }
    // The count includes bytes already on disk: with 1000 there and a bound of 1234, a chunk of
    // 235 is refused whole. Returning fewer bytes than were offered makes curl end the transfer.
    if (sink->written + bytes > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;
    }
    if (std::fwrite(data, 1, bytes, sink->file) != bytes) return 0;
    sink->written += bytes;
    return bytes;
}

// A non-zero return makes curl abort with a code that ToFile does not count as partial.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

}  // namespace

bool HttpFetch::IsAllowedUrl(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else
        return false;
    if (rest.empty() || rest.front() == '/') return false;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and be refused
    // along with the control characters.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

HttpFetchResult HttpFetch::ToFile(const std::string& url, const fs::path& file, const HttpFetchOptions& options) {
    HttpFetchResult result;
    if (!IsAllowedUrl(url)) {
        result.error = "only http and https addresses are fetched";
        return result;
    }
    GlobalInit();
    std::error_code ec;
    const std::uint64_t have = fs::exists(file, ec) ? fs::file_size(file, ec) : 0;
    Sink sink;
    sink.path = file;
    sink.maxBytes = options.maxBytes;
    // A failed size query returns a huge number, so the error code decides; 0 then makes the open
    // below truncate.
    sink.written = ec ? 0 : have;
    sink.file = std::fopen(file.c_str(), sink.written > 0 ? "ab" : "wb");
    if (!sink.file) {
        result.error = "cannot write " + file.string();
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        std::fclose(sink.file);
        result.error = "the transfer library could not start";
        return result;
    }
    sink.curl = curl;
    char errorText[CURL_ERROR_SIZE] = {};
    // With 1000 bytes on disk this is "1000-": from offset 1000 to the end.
    const std::string range = std::to_string(sink.written) + "-";
    sink.rangeAsked = sink.written > 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Without this the body of a 404 answer would be written to the file as content.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(options.stallSeconds)));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Curl calls Progress only when this is 0; otherwise the cancel flag would go unread.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, options.cancel);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    if (sink.rangeAsked) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    curl_easy_cleanup(curl);
    if (sink.file) std::fclose(sink.file);

    if (code == CURLE_OK) {
        result.ok = true;
        return result;
    }
    result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    // Curl sees the refusal in Write as a plain write error, so the real reason replaces its
    // message.
    if (sink.tooLarge)
        result.error = "the server sent more than the " + std::to_string(options.maxBytes) + " bytes listed";
    // A body cut short (or a stall) left a prefix that a Range request can continue; an HTTP
    // error or an oversized body did not.
    result.partial = !sink.tooLarge && sink.written > 0 &&
                     (code == CURLE_PARTIAL_FILE || code == CURLE_OPERATION_TIMEDOUT || code == CURLE_RECV_ERROR);
    return result;
}

}  // namespace platform
