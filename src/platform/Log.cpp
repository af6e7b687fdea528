/*
 * Sends each log line to every live LogCapture and, if the console settings allow, to stderr.
 * Captures register their own address in one shared state on construction and remove it on
 * destruction, so they may end in any order. FormatImpl fills placeholders with arguments already
 * turned into text.
 */
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {
struct LogState {
    std::vector<LogCapture*> captures;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};
// Created on first use, so logging from another file's static constructor finds it ready.
LogState& State() {
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}
}  // namespace

// Scans once and never rescans inserted text, so braces inside an argument stay literal. With the
// argument "a", "{0}" gives "a", "{{0}}" gives "{a}", and "{}" or "{5}" is copied unchanged.
std::string detail::FormatImpl(std::string_view fmt, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '{') {
            std::size_t close = fmt.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                std::size_t index = 0;
                auto digits = fmt.substr(i + 1, close - i - 1);
                auto res = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                // The whole text between the braces must be a number, so "{0x}" is not taken as 0.
                if (res.ec == std::errc() && res.ptr == digits.data() + digits.size() && index < args.size()) {
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += fmt[i];
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& state = State();
    // Done before the console filter, so captures also get lines that are not printed.
    for (LogCapture* capture : state.captures) capture->m_Lines.push_back({level, std::string(text)});
    // Relies on LogLevel being declared in rising order of severity.
    if (state.consoleEnabled && level >= state.consoleLevel) {
        // The view need not end in a null, so its length is passed explicitly.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

LogCapture::LogCapture() { State().captures.push_back(this); }
LogCapture::~LogCapture() {
    auto& caps = State().captures;
    caps.erase(std::remove(caps.begin(), caps.end(), this), caps.end());
}

std::size_t LogCapture::Count(LogLevel level, std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(m_Lines.begin(), m_Lines.end(), [&](const LogLine& l) {
        return l.level == level && l.text == text;
    }));
}

std::size_t LogCapture::CountContaining(std::string_view fragment) const {
    return static_cast<std::size_t>(std::count_if(m_Lines.begin(), m_Lines.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace platform
