/*
 * Converts between ticks, day numbers and calendar fields. UtcNowTicks takes the pinned instant or
 * the system clock, ToLocal adds the zone offset valid at that instant, and FromLocalTicks splits
 * the sum into date, time, day of year and weekday. FromCivil skips the zone step because its
 * input already counts as local. The pin is static state shared without a lock, so Pin must not
 * run while another thread reads the clock.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {
struct Pinned {
    // While this is empty the system clock and zone apply, and offsetMinutes is ignored.
    std::optional<std::int64_t> utc;
    int offsetMinutes = 0;
};
Pinned& State() {
    static Pinned pinned;
    return pinned;
}

// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr std::int64_t kUnixEpochDays = 719162;

// Howard Hinnant's civil-from-days, on days since 1970-01-01.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // Moves the origin to 1 March of year 0, so that the leap day falls at the end of a counted
    // year. Day 0 becomes 719468, which gives era 4, year 1969, doy 306 and mp 10, and comes out
    // as 1 January 1970.
    z += 719468;
    // An era is 400 years, or 146097 days. Subtracting 146096 makes negative values round down: -1
    // lands in era -1, not 0.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March, so 10 and 11 are January and February, which belong to the next
    // calendar year.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

std::int64_t DaysFromCivil(int y, int m, int d) {
    // The reverse shift: January and February count as the last months of the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

LocalDateTime FromLocalTicks(std::int64_t ticks) {
    LocalDateTime t;
    t.ticks = ticks;
    // Ticks must not be negative, because division and remainder truncate toward zero and the time
    // of day would come out negative.
    std::int64_t seconds = ticks / kTicksPerSecond;
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    CivilFromDays(days - kUnixEpochDays, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    static constexpr int kCumulative[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // 1 March 2024 gives 59 + 1 + 1 = 61, and 1 March 2023 gives 60.
    t.dayOfYear = kCumulative[t.month - 1] + t.day + (t.month > 2 && IsLeap(t.year) ? 1 : 0);
    t.dayOfWeek = static_cast<int>((days + 1) % 7);  // 0001-01-01 was a Monday
    return t;
}

int LocalOffsetSeconds(std::int64_t utcTicks) {
    const auto& pinned = State();
    // A pinned zone has one fixed offset without daylight saving: 120 minutes give 7200 seconds.
    if (pinned.utc) return pinned.offsetMinutes * 60;
    // The zone is asked about this very instant, so times on either side of a daylight-saving
    // change get their own offsets.
    std::time_t unix = static_cast<std::time_t>(utcTicks / kTicksPerSecond - kUnixEpochDays * 86400);
    std::tm local{};
    localtime_r(&unix, &local);
    return static_cast<int>(local.tm_gmtoff);
}
}  // namespace

std::string_view LocalDateTime::DayOfWeekName() const {
    static constexpr std::string_view kNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                   "Thursday", "Friday", "Saturday"};
    // The double remainder keeps the index within 0 to 6 even for a negative day: -1 gives 6.
    return kNames[(dayOfWeek % 7 + 7) % 7];
}

std::int64_t Clock::TicksFromCivil(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days = DaysFromCivil(year, month, day) + kUnixEpochDays;
    return ((days * 86400) + hour * 3600 + minute * 60 + second) * kTicksPerSecond;
}

std::int64_t Clock::UtcNowTicks() {
    if (State().utc) return *State().utc;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Counts 100-nanosecond ticks since 1970; the return then moves the origin to year 1.
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(now);
    return ticks.count() + kUnixEpochDays * 86400 * kTicksPerSecond;
}

LocalDateTime Clock::ToLocal(std::int64_t utcTicks) {
    return FromLocalTicks(utcTicks + static_cast<std::int64_t>(LocalOffsetSeconds(utcTicks)) * kTicksPerSecond);
}

LocalDateTime Clock::Now() { return ToLocal(UtcNowTicks()); }

LocalDateTime Clock::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    return FromLocalTicks(TicksFromCivil(year, month, day, hour, minute, second));
}

void Clock::Pin(std::optional<std::int64_t> utcTicks, int utcOffsetMinutes) {
    State().utc = utcTicks;
    State().offsetMinutes = utcOffsetMinutes;
}

}  // namespace platform
