#pragma once
// The application's outward links: its package identifier (a build setting), the store's rating
// page, and opening an address with the system.
//
// Only http and https addresses reach the system opener, started as `xdg-open <url>` through an
// argument vector (never a shell) and only when a display is there to show it. Store links
// ("market://...") and every other scheme have no opener on this system: they are logged and
// recorded. Addresses with spaces or control characters are refused. In test mode nothing is ever
// started; the request is only recorded. Every request is kept in memory for tests.
#include <string>
#include <string_view>
#include <vector>

#ifndef CW_APP_IDENTIFIER
#define CW_APP_IDENTIFIER "com.crumblewick.game"
#endif

namespace platform {

enum class UrlOutcome {
    Opened,    // handed to the system opener
    Recorded,  // well-formed, but not opened here (other scheme, no display, test mode)
    Refused,   // malformed: empty, spaces or control characters
    Failed     // the opener could not be started
};
std::string_view UrlOutcomeName(UrlOutcome outcome);

struct UrlRequest {
    std::string url;
    UrlOutcome outcome;
};

class Application {
public:
    static constexpr std::string_view identifier = CW_APP_IDENTIFIER;

    // "market://details?id=" + identifier: the store's page of the game.
    static std::string StoreRatingUrl();

    static UrlOutcome OpenURL(std::string_view url);

    // Tests and headless tools switch this on so no browser is ever started.
    static void SetTestMode(bool enabled);
    static bool testMode();

    static const std::vector<UrlRequest>& openedUrls();
    static void ClearMemory();
};

}  // namespace platform
