#pragma once
// One HTTP(S) transfer into a file, on the calling thread. Only http and https are spoken (also
// after redirects), every transfer has a deadline and a stall limit, and a body larger than the
// caller's bound is cut off. A file that already holds the first bytes is continued with a Range
// request; a server that answers the whole body instead starts the file over.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

struct HttpFetchResult {
    bool ok = false;        // a complete 2xx body is in the file
    bool partial = false;   // the transfer broke off; the file holds a prefix worth continuing
    long httpStatus = 0;    // 0 when no answer came
    std::string error;      // why it failed, for the log
};

struct HttpFetchOptions {
    std::uint64_t maxBytes = 0;       // the largest body accepted (the file's final size bound)
    double timeoutSeconds = 30;       // for the whole transfer
    double stallSeconds = 10;         // no byte for this long ends it
    const std::atomic<bool>* cancel = nullptr;
};

class HttpFetch {
public:
    // True for an absolute http:// or https:// URL with a host.
    static bool IsAllowedUrl(std::string_view url);
    // Fetches `url` into `file`, continuing what the file already holds.
    static HttpFetchResult ToFile(const std::string& url, const std::filesystem::path& file,
                                  const HttpFetchOptions& options);
};

}  // namespace platform
