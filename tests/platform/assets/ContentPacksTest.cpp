/*
 * Tests the fetching, checking and installing of content packs against a small HTTP server that
 * runs on its own thread in the test process. The server publishes a manifest and a pack;
 * ContentPacks is pointed at the manifest, and ordinary catalogue requests then wait for the
 * transfers while the test steps frames in real time. ContentPacks keeps static state and a folder
 * on disk, so it is reset around each fixture test, and tests that loop over cases also empty the
 * folder. Most tests finish by checking three things: which version of an asset loads, which files
 * remain, and what was logged.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Sha256.h"
#include "platform/assets/Assets.h"
#include "platform/assets/ContentPacks.h"
#include "platform/assets/HttpFetch.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/ContentTestTypes.h"

using namespace platform;
using namespace contenttest;
using namespace std::chrono_literals;

namespace {

// A one-client HTTP/1.1 server on 127.0.0.1 for the duration of a test: enough of the protocol for
// GET with an optional "Range: bytes=N-", plus the misbehaviours the downloader must survive.
class LocalHttpServer {
public:
    // Tests fill this by position, for example {200, "", true, true}, so a new field belongs at
    // the end; reordering would silently change what those routes do.
    struct Route {
        int status = 200;
        std::string body;
        bool truncateFirst = false;  // the first answer promises the whole body and sends half
        bool ignoreRange = false;    // answers a range request with the whole body (200)
        int delayMs = 0;             // waits this long before answering
    };

    LocalHttpServer() {
        m_Listen = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, so servers running at the same time do not
        // collide. The chosen number is read back below.
        addr.sin_port = 0;
        bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_Listen, 8);
        socklen_t len = sizeof addr;
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_Port = ntohs(addr.sin_port);
        // Started last: the thread uses the listening socket straight away, and Url() needs the
        // port that has just been read.
        m_Thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        // Flag, join, close, in this order. Closing first would leave the thread polling a
        // descriptor that is closed or already reused.
        m_Stop = true;
        m_Thread.join();
        close(m_Listen);
    }

    void Set(const std::string& path, Route route) {
        // The serving thread reads the routes at the same time, so every access to the two maps
        // takes this lock.
        const std::lock_guard lock(m_Mutex);
        m_Routes[path] = std::move(route);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    // The Range header of each request for the path ("" when none), in order.
    std::vector<std::string> RangesAsked(const std::string& path) {
        const std::lock_guard lock(m_Mutex);
        // Asking about a path nobody requested adds an empty list for it. That is harmless,
        // because an empty list still counts as "no request yet" in Answer.
        return m_Ranges[path];
    }

private:
    void Serve() {
        // Bounded: a test never needs more than a few dozen requests.
        for (int served = 0; served < 200 && !m_Stop;) {
            pollfd p{m_Listen, POLLIN, 0};
            // The short poll lets the loop notice m_Stop within about 20 ms. A timeout does not
            // count towards the 200 requests.
            if (poll(&p, 1, 20) <= 0) continue;
            const int client = accept(m_Listen, nullptr, nullptr);
            if (client < 0) continue;
            Answer(client);
            close(client);
            ++served;
        }
    }

    void Answer(int client) {
        std::string request;
        char chunk[2048];
        // Headers may arrive in pieces, so reading goes on to the blank line that ends them. The
        // size cap and the two-second poll keep a silent or endless client from holding the
        // thread.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = recv(client, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            request.append(chunk, static_cast<std::size_t>(n));
        }
        // The path lies between the first two spaces. In "GET /kitchen.pack HTTP/1.1" they are at
        // 3 and 17, so 13 characters are taken from position 4.
        const auto sp1 = request.find(' ');
        const auto sp2 = request.find(' ', sp1 + 1);
        const std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
        std::string range;
        // The searched text is 15 characters long, so the value starts at r + 15; "Range:
        // bytes=100-" yields "100-". The search for the line end starts at r + 2 to skip the break
        // that the match itself begins with.
        if (const auto r = request.find("\r\nRange: bytes="); r != std::string::npos)
            range = request.substr(r + 15, request.find("\r\n", r + 2) - r - 15);
        Route route;
        bool first = false;
        {
            // Held only for the lookup. The route is copied out, so the delay and the sending
            // below do not block Set or RangesAsked.
            const std::lock_guard lock(m_Mutex);
            auto& asked = m_Ranges[path];
            // Must be read before the push, which makes the list non-empty.
            first = asked.empty();
            asked.push_back(range);
            const auto it = m_Routes.find(path);
            route = it == m_Routes.end() ? Route{404, "not here"} : it->second;
        }
        // Sleeps in slices of 10 ms, so that the destructor does not have to sit out a long delay.
        for (int waited = 0; waited < route.delayMs && !m_Stop; waited += 10) std::this_thread::sleep_for(10ms);
        if (m_Stop) return;
        int status = route.status;
        std::string body = route.body;
        std::string extra;
        if (!range.empty() && !route.ignoreRange && status == 200) {
            // stoul stops at the dash, so "100-" gives 100.
            const std::size_t from = std::stoul(range);
            status = 206;
            extra = "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) + "/" +
                    std::to_string(body.size()) + "\r\n";
            // For a 300-byte body and from = 100, the header reads "bytes 100-299/300" and 200
            // bytes follow. The clamp matters because substr throws when the start lies beyond the
            // end.
            body = body.substr(std::min(from, body.size()));
        }
        // The length is that of the full answer, taken before any truncation, so a cut body
        // reaches the client as a broken transfer and not as a shorter file.
        const std::string head = "HTTP/1.1 " + std::to_string(status) +
                                 " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra +
                                 "Connection: close\r\n\r\n";
        // Only the first request for a path is cut; the next one gets everything it asked for.
        const std::string sent = route.truncateFirst && first ? body.substr(0, body.size() / 2) : body;
        const std::string all = head + sent;
        // MSG_NOSIGNAL turns a client that has already hung up into an error return; otherwise
        // SIGPIPE could end the whole test process.
        send(client, all.data(), all.size(), MSG_NOSIGNAL);
    }

    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::map<std::string, Route> m_Routes;
    std::map<std::string, std::vector<std::string>> m_Ranges;
};

// A pack that brings a newer "Crate" (layer 12 instead of the shipped 9) and a "Jar" of its own.
std::string PackBundle() {
    // The corruption test changes the first "13" in this text, which is the jar's layer. Keep that
    // the first occurrence when editing the bundle.
    return R"({"files": {
  "assets.json": {"assets": [
    {"key": "Crate", "type": "template", "file": "props/crate.json"},
    {"key": "Jar", "type": "template", "file": "props/jar.json"}]},
  "props/crate.json": {"layer": 12, "components": [{"type": "TestMover", "speed": 2, "label": "new crate"}]},
  "props/jar.json": {"layer": 13, "components": [{"type": "TestMover", "speed": 3, "label": "jar"}]}
}})";
}

// Size and digest are passed in and not worked out from what is served, so a test can make the
// manifest and the pack disagree.
std::string Manifest(const std::string& name, const std::string& url, std::size_t size, const std::string& sha) {
    return R"({"packs": [{"name": ")" + name + R"(", "url": ")" + url + R"(", "size": )" + std::to_string(size) +
           R"(, "sha256": ")" + sha + R"(", "assets": ["Crate", "Jar"]}]})";
}

class ContentPacksTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // The pack state is static, so it is cleared both before and after each test.
        ContentPacks::Reset();
        ContentPacks::SetTimeoutSeconds(5);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the packs are reset while the local server can
        // still answer.
        ContentPacks::Reset();
        ContentPacks::SetTimeoutSeconds(30);
        ContentFixture::TearDown();
    }

    // Serves the bundle (or `served` in its place) under a manifest that lists the bundle's digest.
    void Offer(LocalHttpServer::Route packRoute, const std::string& name = "kitchen") {
        const std::string bundle = PackBundle();
        // An empty body stands for the good bundle. The manifest keeps the good bundle's size and
        // digest either way, so any other body fails to match it.
        if (packRoute.body.empty()) packRoute.body = bundle;
        server.Set("/kitchen.pack", packRoute);
        server.Set("/manifest.json",
                   {200, Manifest(name, server.Url("/kitchen.pack"), bundle.size(), Sha256::HexOf(bundle))});
        // Comes after both routes are in place, so that a fetch cannot meet a server that does not
        // know them yet.
        ContentPacks::Configure(server.Url("/manifest.json"));
    }

    // Ticks frames (in real time, the transfers run on threads) until the request is done.
    void Finish(const AsyncOperation& op) {
        // 3000 rounds of at least 2 ms give 6 seconds or more, longer than the 5-second transfer
        // limit from SetUp, so a timeout can still be seen as a finished request.
        for (int i = 0; i < 3000 && !op.isDone(); ++i) {
            backend.Step(scene);
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(op.isDone());
    }
    std::int64_t DownloadSize() {
        AsyncOperation size = catalogue.GetDownloadSizeAsync(std::vector<std::string>{"Crate", "Jar"});
        Finish(size);
        return size.downloadSize();
    }
    // Waits for the load and returns -1 when it gave no object. The layer tells the versions
    // apart: 9 is the shipped crate, 12 the pack's crate, 13 the jar.
    int LayerOf(const char* key) {
        AsyncOperation load = catalogue.LoadAssetAsync(key);
        Finish(load);
        return load.gameObject() ? load.gameObject()->layer : -1;
    }

    // Declared first and so destroyed last, after the scene and the catalogue that may still be
    // using it.
    LocalHttpServer server;
    Scene scene;
    HeadlessBackend backend;
    AssetCatalogue& catalogue = AssetCatalogue::For(scene);
    LogCapture log;
};

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(Sha256::HexOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::HexOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // At 56 bytes, the message leaves too little room in one 64-byte block for the padding and
    // length, so a second block is needed.
    EXPECT_EQ(Sha256::HexOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Fed in pieces that straddle the 64-byte blocks, the digest is the same.
    const std::string million(1000000, 'a');
    Sha256 h;
    // 777 is 12 blocks and 9 bytes, so pieces keep ending inside a block. The last piece is a
    // single byte, as 1287 × 777 = 999,999.
    for (std::size_t at = 0; at < million.size(); at += 777) h.Update(million.substr(at, 777));
    EXPECT_EQ(h.FinishHex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(HttpFetch, OnlyHttpAndHttpsAddresses) {
    // The upper-case entry shows that the scheme is compared without regard to case.
    for (const char* good : {"http://127.0.0.1/x", "https://example.test/m.json", "HTTPS://h/p"})
        EXPECT_TRUE(HttpFetch::IsAllowedUrl(good)) << good;
    // Besides other schemes, this covers a missing host, a space in the address, an empty string
    // and an address with no scheme.
    for (const char* bad : {"file:///etc/passwd", "ftp://h/x", "http:///x", "http://h/a b", "gopher://h", "", "//h/x"})
        EXPECT_FALSE(HttpFetch::IsAllowedUrl(bad)) << bad;
}

TEST(ContentPacksNames, PackNamesCannotBecomePaths) {
    for (const char* good : {"kitchen", "props-2024_v1", "a.b"}) EXPECT_TRUE(ContentPacks::IsSafeName(good)) << good;
    // Names end up as file names in the pack folder. A single dot inside a name passes, as in
    // "a.b", but a leading dot or two in a row do not; the last entry is refused for its length.
    const std::vector<std::string> bad = {"", "..", "../up", "a/b", "a\\b", ".hidden", "a..b", "sp ace",
                                          std::string(65, 'x')};
    for (const auto& name : bad) EXPECT_FALSE(ContentPacks::IsSafeName(name)) << name;
}

// The baseline for the other tests: the crate has its shipped layer, and the jar, which only the
// pack brings, does not load.
TEST_F(ContentPacksTest, WithoutAManifestEverythingIsLocalAndUpToDate) {
    EXPECT_EQ(DownloadSize(), 0);
    EXPECT_EQ(LayerOf("Crate"), 9);
    EXPECT_EQ(LayerOf("Jar"), -1);
}

TEST_F(ContentPacksTest, GoodPackIsFetchedVerifiedAndJoinsTheContent) {
    Offer({});
    // Both keys are in the same pack, so its size is counted once and not once per key.
    EXPECT_EQ(DownloadSize(), static_cast<std::int64_t>(PackBundle().size()));
    EXPECT_EQ(LayerOf("Jar"), 13);
    EXPECT_EQ(LayerOf("Crate"), 12);  // the pack's newer version wins over the shipped one
    EXPECT_EQ(DownloadSize(), 0);
    EXPECT_TRUE(std::filesystem::exists(ContentPacks::Folder() / "kitchen.pack"));
    // The .part file holds a transfer in progress and must be gone once the pack is installed
    // under its final name.
    EXPECT_FALSE(std::filesystem::exists(ContentPacks::Folder() / "kitchen.part"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Content pack kitchen installed."));

    // A later start trusts the cached pack only after checking it again, and fetches nothing.
    ContentPacks::Configure(server.Url("/manifest.json"));
    // A new scene has a new catalogue, so the jar cannot come from an object loaded earlier.
    Scene next;
    AsyncOperation again = AssetCatalogue::For(next).LoadAssetAsync("Jar");
    for (int i = 0; i < 3000 && !again.isDone(); ++i) {
        backend.Step(next);
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(again.succeeded());
    // One request in the whole test: the second Configure found the pack on disk and did not ask
    // for it again.
    EXPECT_EQ(server.RangesAsked("/kitchen.pack").size(), 1u);
}

TEST_F(ContentPacksTest, CorruptedPackIsDeletedReportedAndNeverLoaded) {
    std::string corrupted = PackBundle();
    // The jar's layer goes from 13 to 73, which is still valid JSON of the same length, so only
    // the digest can reveal the change.
    corrupted[corrupted.find("13")] = '7';  // same size, one byte off
    Offer({200, corrupted});
    EXPECT_EQ(LayerOf("Jar"), -1);
    EXPECT_EQ(LayerOf("Crate"), 9);  // the shipped crate is still there
    EXPECT_EQ(log.CountContaining("Content pack kitchen failed its SHA-256 check and was deleted"), 1u);
    EXPECT_FALSE(std::filesystem::exists(ContentPacks::Folder() / "kitchen.part"));
    EXPECT_FALSE(std::filesystem::exists(ContentPacks::Folder() / "kitchen.pack"));
    // Nothing may be left under the bare pack name either.
    EXPECT_FALSE(std::filesystem::exists(ContentPacks::Folder() / "kitchen"));
    EXPECT_EQ(ContentPacks::StateOf("kitchen"), ContentPacks::State::Failed);
    EXPECT_EQ(DownloadSize(), 0);  // nothing more will come: the screen does not wait for it
}

TEST_F(ContentPacksTest, BrokenTransfersAreContinuedOrStartedOver) {
    // Matches the server's own cut at body.size() / 2, so the follow-up request must ask for
    // exactly this offset.
    const std::size_t half = PackBundle().size() / 2;
    struct Case {
        const char* what;
        LocalHttpServer::Route route;
        std::vector<std::string> ranges;
    };
    const std::vector<Case> cases = {
        {"cut off halfway, then continued", {200, "", true}, {"", std::to_string(half) + "-"}},
        {"a server that ignores the range sends it all again", {200, "", true, true}, {"", std::to_string(half) + "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round's server is gone by now, so the state that refers to it is dropped
        // before the folder is emptied for a fresh start.
        ContentPacks::Reset();
        std::filesystem::remove_all(ContentPacks::Folder());
        // A new server per case starts with no recorded requests; on a shared one the truncation
        // would apply to the first case only.
        LocalHttpServer fresh;
        const std::string bundle = PackBundle();
        LocalHttpServer::Route route = c.route;
        // The cases leave the body empty, and this server has no fallback for that as Offer does,
        // so it is filled in here.
        route.body = bundle;
        fresh.Set("/kitchen.pack", route);
        fresh.Set("/manifest.json",
                  {200, Manifest("kitchen", fresh.Url("/kitchen.pack"), bundle.size(), Sha256::HexOf(bundle))});
        ContentPacks::Configure(fresh.Url("/manifest.json"));
        Scene s;
        AsyncOperation load = AssetCatalogue::For(s).LoadAssetAsync("Jar");
        for (int i = 0; i < 3000 && !load.isDone(); ++i) {
            backend.Step(s);
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(load.succeeded()) << load.error();
        // Both cases ask for the same ranges; they differ in the second answer. A 200 carries the
        // whole file, so the half already on disk must be replaced and not appended to.
        EXPECT_EQ(fresh.RangesAsked("/kitchen.pack"), c.ranges);
        EXPECT_EQ(Sha256::HexOfFile(ContentPacks::Folder() / "kitchen.pack").value_or(""), Sha256::HexOf(bundle));
    }
}

TEST_F(ContentPacksTest, PartialFileFromAnEarlierStartIsContinued) {
    const std::string bundle = PackBundle();
    std::filesystem::create_directories(ContentPacks::Folder());
    // The temporary stream closes at the end of this statement, so the 100 bytes are on disk
    // before Offer configures the packs.
    std::ofstream(ContentPacks::Folder() / "kitchen.part", std::ios::binary) << bundle.substr(0, 100);
    Offer({});
    // Bytes already on disk are not counted as a download still to come.
    EXPECT_EQ(DownloadSize(), static_cast<std::int64_t>(bundle.size() - 100));
    EXPECT_EQ(LayerOf("Jar"), 13);
    EXPECT_EQ(server.RangesAsked("/kitchen.pack"), std::vector<std::string>{"100-"});
}

TEST_F(ContentPacksTest, ServerAndManifestFailuresLeaveTheShippedContent) {
    // Each case sets up one broken server and names the text that must then be logged exactly
    // once.
    struct Case {
        const char* what;
        std::function<void(LocalHttpServer&)> setUp;
        const char* logged;
    };
    const std::string bundle = PackBundle();
    const std::string sha = Sha256::HexOf(bundle);
    const std::vector<Case> cases = {
        {"pack 404",
         [&](LocalHttpServer& s) {
             s.Set("/manifest.json", {200, Manifest("kitchen", s.Url("/gone.pack"), bundle.size(), sha)});
         },
         "Unable to fetch content pack kitchen"},
        {"manifest 404", [](LocalHttpServer&) {}, "Unable to read the content manifest"},
        {"manifest not JSON",
         [](LocalHttpServer& s) {
             // Answered with status 200, so the failure has to be found in the content and not in
             // the transfer.
             s.Set("/manifest.json", {200, "<html>"});
         },
         "is not a pack list"},
        {"unsafe pack name",
         [&](LocalHttpServer& s) {
             s.Set("/manifest.json", {200, Manifest("../../evil", s.Url("/kitchen.pack"), bundle.size(), sha)});
         },
         "a pack has a missing or unsafe name"},
        {"file address for a pack",
         [&](LocalHttpServer& s) {
             s.Set("/manifest.json", {200, Manifest("kitchen", "file:///etc/passwd", bundle.size(), sha)});
         },
         "has no http(s) address"},
        {"pack larger than listed",
         [&](LocalHttpServer& s) {
             // The extra bytes are spaces after a complete bundle, which a JSON reader could
             // accept. The pack must be refused because it exceeds the listed size.
             s.Set("/kitchen.pack", {200, bundle + std::string(5000, ' ')});
             s.Set("/manifest.json", {200, Manifest("kitchen", s.Url("/kitchen.pack"), bundle.size(), sha)});
         },
         "Unable to fetch content pack kitchen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContentPacks::Reset();
        std::filesystem::remove_all(ContentPacks::Folder());
        LocalHttpServer fresh;
        c.setUp(fresh);
        ContentPacks::Configure(fresh.Url("/manifest.json"));
        // Empties the log of what earlier cases wrote, so the count of one below belongs to this
        // case.
        log.Clear();
        EXPECT_EQ(LayerOf("Crate"), 9);
        EXPECT_EQ(LayerOf("Jar"), -1);
        // Two loads have run by now but only one report is allowed, so a failure must not be
        // logged again for each request.
        EXPECT_EQ(log.CountContaining(c.logged), 1u);
        EXPECT_FALSE(std::filesystem::exists(ContentPacks::Folder() / "kitchen.pack"));
    }
    // The address is judged inside Configure, so the error and the disabled state are checked
    // without stepping a frame.
    ContentPacks::Configure("file:///etc/passwd");
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Refused the content address file:///etc/passwd: only http and https are fetched."));
    EXPECT_FALSE(ContentPacks::enabled());
}

TEST_F(ContentPacksTest, SlowServerTimesOutAndTheShippedContentStays) {
    // Replaces the limit from SetUp, and does so before Offer configures the packs.
    ContentPacks::SetTimeoutSeconds(0.5);
    // Only the pack is held back, for 3000 ms against a limit of 500 ms. The manifest is answered
    // at once, so the failure is that of the pack transfer.
    Offer({200, "", false, false, 3000});
    EXPECT_EQ(LayerOf("Crate"), 9);
    EXPECT_EQ(log.CountContaining("Unable to fetch content pack kitchen"), 1u);
    EXPECT_EQ(ContentPacks::StateOf("kitchen"), ContentPacks::State::Failed);
}

}  // namespace
