#pragma once
// The engine log: three levels, `{0}`-style formatting, and a capture sink so tests can assert
// the exact lines the game writes.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace detail {
template <class T>
void AppendArg(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "True" : "False";
    } else if constexpr (std::is_arithmetic_v<T>) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, value);
        out.append(buf, res.ptr);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(value);
    } else {
        out += value.ToString();
    }
}
// Replaces `{N}` by the N-th argument; anything else is copied as it stands.
std::string FormatImpl(std::string_view fmt, const std::vector<std::string>& args);
}  // namespace detail

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    template <class... Args>
    static std::string Format(std::string_view fmt, const Args&... args) {
        std::vector<std::string> parts;
        parts.reserve(sizeof...(Args));
        (parts.push_back([&] {
            std::string s;
            detail::AppendArg(s, args);
            return s;
        }()), ...);
        return detail::FormatImpl(fmt, parts);
    }

    // Lines below this level are not printed to stderr (they still reach captures).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);
};

// While alive, records every line written to the log (captures nest; each sees all lines).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return m_Lines; }
    std::size_t Count(LogLevel level, std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
    // Lines whose text contains the fragment, at any level.
    std::size_t CountContaining(std::string_view fragment) const;
    void Clear() { m_Lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> m_Lines;
};

}  // namespace platform
