/*
 * Fetches optional content packs over HTTP and makes them readable as asset indexes. Configure
 * starts a worker thread that reads the pack list from a manifest. Fetch later starts one worker
 * for a listed pack, which downloads, checks its digest, unpacks it and publishes the index.
 * Workers and the main thread meet in one Shared object: its mutex guards the packs and the queued
 * log lines, and the queries copy what they need while holding it. Worker messages reach the log
 * when a main-thread call flushes them.
 */
#include "platform/assets/ContentPacks.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Sha256.h"
#include "platform/assets/HttpFetch.h"

namespace platform {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
constexpr std::uint64_t k_MaxManifestBytes = 1u << 20;
// Packs are start-screen props and seasonal extras, not whole games; a manifest asking for more
// is wrong or hostile.
constexpr std::uint64_t k_MaxPackBytes = 64u << 20;
// Tries per Fetch call. A try is repeated only when the transfer stopped short; a hard failure or
// a wrong digest ends the fetch at once.
constexpr int k_Attempts = 3;
constexpr std::size_t k_MaxFilesPerPack = 4096;

// Accepts lower-case digits only, so callers must lower the text first.
bool IsHexDigest(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A missing or unreadable file counts as 0 bytes, which callers treat as nothing fetched yet.
std::uint64_t SizeOnDisk(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : size;
}
}  // namespace

// The state moves from Listed to Fetching, then to Installed or Failed, and never back: a failed
// pack is tried again only after Configure has read the manifest anew. The index is set only
// together with Installed.
struct ContentPacks::Pack {
    std::string name;
    std::string url;
    std::uint64_t size = 0;
    std::string sha256;
    std::vector<std::string> assets;
    State state = State::Listed;
    std::shared_ptr<const AssetIndex> index;
};

// The mutex is not recursive, so Say and Flush must not be called while holding it. The atomics
// are read by workers without the lock; enabled and the worker list are touched only by the
// calling side.
struct ContentPacks::Shared {
    std::mutex mutex;
    bool enabled = false;
    std::atomic<bool> settled{true};
    std::atomic<bool> cancel{false};
    std::atomic<double> timeoutSeconds{30};
    std::vector<Pack> packs;
    std::vector<std::pair<LogLevel, std::string>> messages;  // from the workers, logged on the main thread
    std::vector<std::thread> workers;

    // Joining here, before the members are destroyed, keeps the mutex and the packs alive for
    // running workers; destroying a thread that is still joinable would end the program.
    ~Shared() { Stop(); }

    // Must be called without the mutex, since a worker may need it to finish and the join would
    // then wait forever. The cancel flag is cleared only after the last join, so that no old
    // worker misses it and later workers don't start cancelled.
    void Stop() {
        cancel = true;
        for (auto& w : workers)
            if (w.joinable()) w.join();
        workers.clear();
        cancel = false;
    }
    void Say(LogLevel level, std::string text) {
        const std::lock_guard lock(mutex);
        messages.emplace_back(level, std::move(text));
    }
    // Main thread: the workers' lines reach the log in the order they were said.
    void Flush() {
        // The lines are swapped out under the lock and written after it is dropped, so workers are
        // not held up by logging.
        std::vector<std::pair<LogLevel, std::string>> lines;
        {
            const std::lock_guard lock(mutex);
            lines.swap(messages);
        }
        for (const auto& [level, text] : lines) Log::Write(level, text);
    }
    // The caller must hold the mutex, and may use the pointer only while holding it, because the
    // manifest worker and Reset replace the list.
    Pack* Find(std::string_view name) {
        for (auto& p : packs)
            if (p.name == name) return &p;
        return nullptr;
    }
    HttpFetchOptions Options(std::uint64_t maxBytes) const {
        HttpFetchOptions o;
        o.maxBytes = maxBytes;
        o.timeoutSeconds = timeoutSeconds.load();
        // The stall limit never exceeds the whole timeout: a timeout of 30 gives 10, a timeout of
        // 4 gives 4.
        o.stallSeconds = std::min(o.timeoutSeconds, 10.0);
        o.cancel = &cancel;
        return o;
    }
};

ContentPacks::Shared& ContentPacks::shared() {
    static Shared s;
    return s;
}

fs::path ContentPacks::Folder() { return Files::CacheDir() / "packs"; }

// The name becomes part of paths in the cache folder: "winter" gives winter.part, winter.pack and
// the folder winter. Separators and a leading dot are therefore refused, as is "..", so "a.b"
// passes and "a..b" does not.
bool ContentPacks::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.find("..") != std::string_view::npos || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}

// --- the worker side -------------------------------------------------------------------------

namespace {

// One manifest entry; a bad entry is left out with the reason, the rest stay usable.
bool ReadPackEntry(const Json& item, std::string& name, std::string& url, std::uint64_t& size, std::string& sha,
                   std::vector<std::string>& assets, std::string& why) {
    // The comma operator sets the reason and then yields false; the same form is used for each
    // refusal below.
    if (!item.is_object()) return why = "an entry is not an object", false;
    const auto text = [&](const char* field, std::string& out) {
        const auto it = item.find(field);
        if (it == item.end() || !it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    if (!text("name", name) || !ContentPacks::IsSafeName(name))
        return why = "a pack has a missing or unsafe name", false;
    if (!text("url", url) || !HttpFetch::IsAllowedUrl(url))
        return why = "pack " + name + " has no http(s) address", false;
    if (!text("sha256", sha)) return why = "pack " + name + " has no SHA-256", false;
    std::transform(sha.begin(), sha.end(), sha.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!IsHexDigest(sha)) return why = "pack " + name + " has a malformed SHA-256", false;
    const auto s = item.find("size");
    // The unsigned test turns away negative and fractional numbers before the value is read.
    if (s == item.end() || !s->is_number_unsigned() || s->get<std::uint64_t>() == 0 ||
        s->get<std::uint64_t>() > k_MaxPackBytes)
        return why = "pack " + name + " has a missing or out-of-range size", false;
    size = s->get<std::uint64_t>();
    const auto a = item.find("assets");
    if (a == item.end() || !a->is_array()) return why = "pack " + name + " lists no assets", false;
    // Unusable keys are dropped without a message and the pack is kept, even if its list ends up
    // empty.
    for (const auto& k : *a)
        if (k.is_string() && Content::IsSafeKey(k.get<std::string>())) assets.push_back(k.get<std::string>());
    return true;
}

// Unpacks a verified bundle into `dir` (emptied first) and reads it as a content folder.
std::shared_ptr<const AssetIndex> Unpack(const fs::path& bundle, const fs::path& dir, std::string& why) {
    std::ifstream in(bundle, std::ios::binary);
    const Json doc = Json::parse(in, nullptr, false);
    // Parsing without exceptions yields a discarded value on bad input. The presence of "files" is
    // tested before indexing, because a const lookup of a missing key is undefined.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("files") || !doc["files"].is_object())
        return why = "it is not a content bundle", nullptr;
    const Json& files = doc["files"];
    if (files.size() > k_MaxFilesPerPack || !files.contains("assets.json"))
        return why = "it has no asset list or too many files", nullptr;
    std::error_code ec;
    // Files from an earlier unpacking would otherwise remain and be read as part of this pack.
    fs::remove_all(dir, ec);
    for (const auto& [rel, content] : files.items()) {
        if (!Content::IsSafeKey(rel) || rel.front() == '.')
            return why = "it names the unsafe path \"" + rel + "\"", nullptr;
        const fs::path target = dir / fs::path(rel);
        fs::create_directories(target.parent_path(), ec);
        std::string error;
        // Each entry's value is itself JSON and is written out as text. A failure here leaves the
        // folder half filled; the next unpacking empties it.
        if (!Files::WriteAtomic(target, std::string_view(content.dump(2)), &error)) return why = error, nullptr;
    }
    return AssetIndex::Load(dir);
}

}  // namespace

// --- the main-thread side --------------------------------------------------------------------

void ContentPacks::Configure(const std::string& manifestUrl) {
    Reset();
    if (manifestUrl.empty()) return;
    Shared& s = shared();
    if (!HttpFetch::IsAllowedUrl(manifestUrl)) {
        Log::Error(Log::Format("Refused the content address {0}: only http and https are fetched.", manifestUrl));
        return;
    }
    s.enabled = true;
    // Cleared before the thread starts, or a caller could see the manifest as settled before it
    // was read.
    s.settled = false;
    s.workers.emplace_back([&s, manifestUrl] {
        std::error_code ec;
        fs::create_directories(Folder(), ec);
        const fs::path file = Folder() / "manifest.json.part";
        fs::remove(file, ec);
        const HttpFetchResult got = HttpFetch::ToFile(manifestUrl, file, s.Options(k_MaxManifestBytes));
        std::vector<Pack> packs;
        if (!got.ok) {
            s.Say(LogLevel::Error, Log::Format("Unable to read the content manifest {0}: {1}", manifestUrl, got.error));
        } else {
            std::ifstream in(file, std::ios::binary);
            const Json doc = Json::parse(in, nullptr, false);
            // A value that is not an object gets end() here, so the test below rejects it along
            // with a missing list.
            const auto list = doc.is_object() ? doc.find("packs") : doc.end();
            if (doc.is_discarded() || list == doc.end() || !list->is_array()) {
                s.Say(LogLevel::Error, Log::Format("The content manifest {0} is not a pack list.", manifestUrl));
            } else {
                for (const auto& item : *list) {
                    Pack p;
                    std::string why;
                    if (ReadPackEntry(item, p.name, p.url, p.size, p.sha256, p.assets, why))
                        packs.push_back(std::move(p));
                    else
                        s.Say(LogLevel::Error, "Content manifest: " + why + "; skipped.");
                }
            }
        }
        fs::remove(file, ec);
        {
            const std::lock_guard lock(s.mutex);
            s.packs = std::move(packs);
        }
        // Set after the list is published, and on failure too: whoever sees it settled finds the
        // final list, possibly empty, and waits always end.
        s.settled = true;
    });
}

// The order matters: workers are joined first, then their last lines are logged, and only then is
// the mutex taken, since both earlier steps need it free.
void ContentPacks::Reset() {
    Shared& s = shared();
    s.Stop();
    s.Flush();
    const std::lock_guard lock(s.mutex);
    s.enabled = false;
    s.settled = true;
    s.packs.clear();
    s.messages.clear();
}

// Running workers read the value when they build the options for their next transfer, so a change
// does not affect one already under way.
void ContentPacks::SetTimeoutSeconds(double seconds) { shared().timeoutSeconds = std::max(0.1, seconds); }

bool ContentPacks::enabled() { return shared().enabled; }

bool ContentPacks::manifestSettled() {
    shared().Flush();
    return shared().settled;
}

// The first installed pack in manifest order wins. The entry belongs to the pack's index, so the
// caller must keep `owner` for as long as it uses the pointer; `owner` is left untouched when
// nothing is found.
const AssetEntry* ContentPacks::FindInstalled(std::string_view key, std::shared_ptr<const AssetIndex>& owner) {
    Shared& s = shared();
    if (!s.enabled) return nullptr;
    s.Flush();
    const std::lock_guard lock(s.mutex);
    for (const auto& p : s.packs) {
        if (p.state != State::Installed || !p.index) continue;
        if (const AssetEntry* e = p.index->Find(key)) {
            owner = p.index;
            return e;
        }
    }
    return nullptr;
}

// Empty means that no listed or fetching pack brings the key. That covers installed and failed
// packs, but also a manifest still being read, so check manifestSettled first.
std::string ContentPacks::PendingPackFor(std::string_view key) {
    Shared& s = shared();
    if (!s.enabled) return {};
    s.Flush();
    const std::lock_guard lock(s.mutex);
    for (const auto& p : s.packs) {
        if (p.state != State::Listed && p.state != State::Fetching) continue;
        if (std::find(p.assets.begin(), p.assets.end(), key) != p.assets.end()) return p.name;
    }
    return {};
}

// Ignores the state, so a key of a failed pack still counts as listed.
bool ContentPacks::Lists(std::string_view key) {
    Shared& s = shared();
    const std::lock_guard lock(s.mutex);
    for (const auto& p : s.packs)
        if (std::find(p.assets.begin(), p.assets.end(), key) != p.assets.end()) return true;
    return false;
}

std::int64_t ContentPacks::BytesToFetch(const std::vector<std::string>& keys) {
    std::vector<std::string> counted;
    std::int64_t bytes = 0;
    for (const auto& k : keys) {
        const std::string name = PendingPackFor(k);
        // Each pack is counted once, however many of the keys it brings.
        if (name.empty() || std::find(counted.begin(), counted.end(), name) != counted.end()) continue;
        counted.push_back(name);
        std::uint64_t size = 0;
        {
            const std::lock_guard lock(shared().mutex);
            if (const Pack* p = shared().Find(name)) size = p->size;
        }
        // Takes the larger of the partial and the finished file, and caps it at the pack's size so
        // the unsigned subtraction can't wrap. With a size of 1000 and 400 bytes in the .part
        // file, 600 are added; with 1200 on disk, 0.
        const std::uint64_t have =
            std::max(SizeOnDisk(Folder() / (name + ".part")), SizeOnDisk(Folder() / (name + ".pack")));
        bytes += static_cast<std::int64_t>(size - std::min(size, have));
    }
    return bytes;
}

ContentPacks::State ContentPacks::StateOf(const std::string& pack) {
    Shared& s = shared();
    s.Flush();
    const std::lock_guard lock(s.mutex);
    const Pack* p = s.Find(pack);
    // An unknown name reads as Failed, also while the manifest is still being read.
    return p ? p->state : State::Failed;
}

bool ContentPacks::Busy(const std::string& pack) { return StateOf(pack) == State::Fetching; }

void ContentPacks::Fetch(const std::string& name) {
    Shared& s = shared();
    Pack copy;
    {
        const std::lock_guard lock(s.mutex);
        Pack* p = s.Find(name);
        // Testing and changing the state under one lock means a repeated call returns here, so a
        // pack never has two workers writing its files.
        if (!p || p->state != State::Listed) return;
        p->state = State::Fetching;
        // The worker uses its own copy, so it needs no lock during the transfer.
        copy = *p;
    }
    s.workers.emplace_back([&s, copy] {
        const fs::path part = Folder() / (copy.name + ".part");
        const fs::path done = Folder() / (copy.name + ".pack");
        std::error_code ec;
        fs::create_directories(Folder(), ec);
        // Looks the pack up again by name, since no pointer is kept across the unlocked work.
        const auto finish = [&](State state, std::shared_ptr<const AssetIndex> index) {
            const std::lock_guard lock(s.mutex);
            if (Pack* p = s.Find(copy.name)) {
                p->state = state;
                p->index = std::move(index);
            }
        };
        // The cheap size test spares hashing a short file. A file that can't be hashed gives an
        // empty text, which never equals a 64-digit digest.
        const auto verified = [&](const fs::path& file) {
            return SizeOnDisk(file) == copy.size && Sha256::HexOfFile(file).value_or("") == copy.sha256;
        };
        // A pack fetched on an earlier start is checked again before it is trusted.
        if (fs::exists(done, ec) && !verified(done)) {
            s.Say(LogLevel::Warning,
                  Log::Format("Content pack {0} in the cache no longer matches; fetching it again.", copy.name));
            fs::remove(done, ec);
        }
        // A cached pack that passed the check skips the loop, and a successful rename ends it.
        for (int attempt = 0; attempt < k_Attempts && !fs::exists(done, ec); ++attempt) {
            if (s.cancel) return finish(State::Failed, nullptr);
            const HttpFetchResult got = HttpFetch::ToFile(copy.url, part, s.Options(copy.size));
            const std::uint64_t have = SizeOnDisk(part);
            if (!got.ok && !got.partial) {
                fs::remove(part, ec);
                s.Say(LogLevel::Error, Log::Format("Unable to fetch content pack {0}: {1}", copy.name, got.error));
                return finish(State::Failed, nullptr);
            }
            // The .part file stays in place for the next try, and also after the last one, where
            // BytesToFetch can count it on a later start.
            if (have < copy.size) {
                s.Say(LogLevel::Warning, Log::Format("Content pack {0} broke off at {1} of {2} bytes; continuing.",
                                                     copy.name, have, copy.size));
                continue;
            }
            if (!verified(part)) {
                fs::remove(part, ec);
                s.Say(LogLevel::Error,
                      Log::Format("Content pack {0} failed its SHA-256 check and was deleted; it will not be used.",
                                  copy.name));
                return finish(State::Failed, nullptr);
            }
            // The .pack name is given only after the digest matched, so a half-fetched file never
            // carries it.
            fs::rename(part, done, ec);
            if (ec) {
                s.Say(LogLevel::Error, Log::Format("Unable to keep content pack {0}: {1}", copy.name, ec.message()));
                return finish(State::Failed, nullptr);
            }
        }
        if (!fs::exists(done, ec)) {
            s.Say(LogLevel::Error,
                  Log::Format("Unable to fetch content pack {0}: the transfer kept breaking off.", copy.name));
            return finish(State::Failed, nullptr);
        }
        std::string why;
        auto index = Unpack(done, Folder() / copy.name, why);
        if (!index) {
            // The digest matched, so a kept file would pass the check on the next start and fail
            // here again without a new download.
            fs::remove(done, ec);
            s.Say(LogLevel::Error, Log::Format("Content pack {0} cannot be used: {1}", copy.name, why));
            return finish(State::Failed, nullptr);
        }
        for (const auto& e : index->errors()) s.Say(LogLevel::Error, e.ToString());
        s.Say(LogLevel::Info, Log::Format("Content pack {0} installed.", copy.name));
        finish(State::Installed, std::move(index));
    });
}

}  // namespace platform
