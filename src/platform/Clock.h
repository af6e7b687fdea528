#pragma once
// Wall-clock time for the calendar features (daily login, run energy). Tests pin "now".
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// 100-nanosecond ticks since 0001-01-01 00:00:00, the unit of the saved clock format.
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;

struct LocalDateTime {
    int year = 1;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfYear = 1;  // 1..366
    int dayOfWeek = 1;  // 0 = Sunday .. 6 = Saturday
    std::int64_t ticks = 0;  // local wall-clock ticks

    std::string_view DayOfWeekName() const;  // "Sunday" .. "Saturday"
};

class Clock {
public:
    static std::int64_t UtcNowTicks();
    static LocalDateTime Now();
    // The local calendar for a UTC instant, in the current (or pinned) time zone.
    static LocalDateTime ToLocal(std::int64_t utcTicks);
    static LocalDateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    // Tests: pin the UTC instant and the zone's offset from UTC in minutes; nullopt releases.
    static void Pin(std::optional<std::int64_t> utcTicks, int utcOffsetMinutes = 0);

    static std::int64_t TicksFromCivil(int year, int month, int day, int hour, int minute, int second);
};

}  // namespace platform
