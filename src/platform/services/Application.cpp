/*
 * Decides what happens to an address the game wants opened, acts on it and records the result.
 * OpenURL first collects finished opener processes, then Decide runs its checks in a fixed order
 * and may start xdg-open, and the request is stored with its outcome whatever that was. Test mode,
 * the request list and the running openers share one process-wide state object.
 */
#include "platform/services/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Log.h"

// Handed to the opener so that it inherits the display and session variables it needs.
extern char** environ;

namespace platform {
namespace {

struct AppState {
    bool testMode = false;
    std::vector<UrlRequest> requests;
    // A finished child stays a zombie until it is waited for, so its pid is kept here until
    // ReapOpeners collects it.
    std::vector<pid_t> openers;  // started and not yet reaped
};

AppState& State() {
    static AppState state;
    return state;
}

// Covers the space, the control characters below it and DEL. Bytes from 0x80 up pass, so UTF-8
// text is accepted.
bool IsUnsafeByte(unsigned char c) { return c <= 0x20 || c == 0x7F; }

// For log lines: a refused address may hold line breaks that would forge further log lines.
std::string Printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        // Spaces stay readable; other control bytes become hexadecimal, so a line feed turns into
        // the four characters \x0A.
        if (IsUnsafeByte(c) && c != ' ') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Folds ASCII letters of the text alone, independent of the locale, so the prefix must be given in
// lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char a = text[i];
        const char lower = (a >= 'A' && a <= 'Z') ? static_cast<char>(a - 'A' + 'a') : a;
        if (lower != prefix[i]) return false;
    }
    return true;
}

bool IsWebAddress(std::string_view url) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
    return false;
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as no display.
        if (value && *value) return true;
    }
    return false;
}

// The opener may outlive the call by a long time (it can wait for the browser), so it is reaped
// without waiting whenever another address is opened.
void ReapOpeners() {
    std::erase_if(State().openers, [](pid_t pid) {
        int status = 0;
        // With WNOHANG, waitpid gives 0 while the child still runs. Its pid means it was collected
        // just now and -1 means there is nothing to wait for, so both drop the entry.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

// Success means the process was started, not that a page appeared. Decide lets just http and https
// addresses reach this point, so the argument can't be mistaken for an option.
bool SpawnOpener(const std::string& url, std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The argument vector wants writable char pointers, so both strings are local copies that live
    // until the spawn returns.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawnp returns the error number itself and doesn't report through errno.
        error = std::strerror(rc);
        return false;
    }
    State().openers.push_back(pid);
    return true;
}

// The order matters: the byte check comes before the log lines that print the address unescaped,
// and the scheme check comes before test mode and display, so a store link gives the same outcome
// everywhere.
UrlOutcome Decide(std::string_view url) {
    if (url.empty()) {
        Log::Warning("Refused to open an empty address.");
        return UrlOutcome::Refused;
    }
    if (std::any_of(url.begin(), url.end(), [](char c) { return IsUnsafeByte(static_cast<unsigned char>(c)); })) {
        Log::Warning(Log::Format("Refused to open {0}: addresses may not hold spaces or control characters.", Printable(url)));
        return UrlOutcome::Refused;
    }
    if (!IsWebAddress(url)) {
        Log::Info(Log::Format("No opener for {0} on this system; recorded it.", url));
        return UrlOutcome::Recorded;
    }
    if (State().testMode) {
        Log::Info(Log::Format("Test mode: recorded {0} instead of opening it.", url));
        return UrlOutcome::Recorded;
    }
    if (!HasDisplay()) {
        Log::Info(Log::Format("No display to open {0} on; recorded it.", url));
        return UrlOutcome::Recorded;
    }
    std::string error;
    if (!SpawnOpener(std::string(url), error)) {
        Log::Warning(Log::Format("Could not start xdg-open for {0}: {1}", url, error));
        return UrlOutcome::Failed;
    }
    Log::Info(Log::Format("Opening {0}", url));
    return UrlOutcome::Opened;
}

}  // namespace

std::string_view UrlOutcomeName(UrlOutcome outcome) {
    switch (outcome) {
        case UrlOutcome::Opened: return "Opened";
        case UrlOutcome::Recorded: return "Recorded";
        case UrlOutcome::Refused: return "Refused";
        case UrlOutcome::Failed: return "Failed";
    }
    return "Failed";
}

std::string Application::StoreRatingUrl() { return "market://details?id=" + std::string(identifier); }

UrlOutcome Application::OpenURL(std::string_view url) {
    ReapOpeners();
    const UrlOutcome outcome = Decide(url);
    // Refused and failed requests are recorded too, with the address exactly as it was passed in.
    State().requests.push_back({std::string(url), outcome});
    return outcome;
}

void Application::SetTestMode(bool enabled) { State().testMode = enabled; }
bool Application::testMode() { return State().testMode; }
const std::vector<UrlRequest>& Application::openedUrls() { return State().requests; }
// Keeps test mode and the opener list, so children already started can still be collected.
void Application::ClearMemory() { State().requests.clear(); }

}  // namespace platform
