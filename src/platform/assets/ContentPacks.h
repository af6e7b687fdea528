#pragma once
// Content that is not on the device yet. A manifest (JSON, fetched over HTTP(S)) lists packs:
//     {"packs": [{"name": "kitchen-props", "url": "https://…/kitchen-props.pack", "size": 1234,
//                 "sha256": "<64 hex digits>", "assets": ["StartOven", …]}]}
// A pack is a JSON bundle of content files, {"files": {"assets.json": {…}, "props/oven.json": {…}}},
// that forms a small content folder of its own: once installed, its assets are found before the
// shipped ones under the same key (a newer prop replaces the shipped one), and keys only it has
// become loadable. A pack is fetched into the cache folder when one of its assets is first
// asked for, verified against its SHA-256 before a byte of it is read, and only then unpacked; a
// broken transfer is continued with a Range request, a pack that fails its check is deleted and
// logged. Nothing that goes wrong on the network takes the shipped content away.
//
// Transfers run on worker threads; everything else (the catalogue's questions) is main-thread.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/content/Content.h"

namespace platform {

class ContentPacks {
public:
    enum class State : std::uint8_t { Listed, Fetching, Installed, Failed };

    // Points at a manifest and starts fetching it; an empty URL means all content is local. A URL
    // that is not http or https is refused with an error in the log.
    static void Configure(const std::string& manifestUrl);
    // Stops every transfer and forgets the manifest (tests, shutdown).
    static void Reset();
    // Deadline for each transfer (default 30 s; tests shorten it).
    static void SetTimeoutSeconds(double seconds);

    static bool enabled();
    // True once the manifest was read or given up on.
    static bool manifestSettled();
    // The installed pack that has this key, with its index; null when none.
    static const AssetEntry* FindInstalled(std::string_view key, std::shared_ptr<const AssetIndex>& owner);
    // A listed pack with this key that is not installed yet and has not failed; empty when none.
    static std::string PendingPackFor(std::string_view key);
    // Bytes still to fetch for the packs that hold these keys (each pack counted once).
    static std::int64_t BytesToFetch(const std::vector<std::string>& keys);
    // True when some listed pack names the key.
    static bool Lists(std::string_view key);
    // Starts fetching a pack (once); true while it is being fetched.
    static void Fetch(const std::string& pack);
    static bool Busy(const std::string& pack);
    static State StateOf(const std::string& pack);

    // Where packs are kept: <cache>/packs.
    static std::filesystem::path Folder();
    // Pack names become file names: letters, digits, '-', '_' and '.', no "..", at most 64.
    static bool IsSafeName(std::string_view name);

private:
    struct Pack;
    struct Shared;
    static Shared& shared();
};

}  // namespace platform
