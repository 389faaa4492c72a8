#pragma once

#include <chrono>
#include <cstdint>

namespace veltaro {

// Proleptic Gregorian day arithmetic shared by the day counts, the lunar conversion and the
// solar-term dates, over <chrono>'s civil calendar. Everything is constexpr so that the lunar
// tables can be checked against it at compile time.
//
// <chrono> holds a year in a short, while plan files and the 16-bit fields of CCalendar::DayDiff
// reach beyond it; the calendar repeats every 400 years (4800 months, 146097 days), so a date is
// placed in its 400-year cycle and the cycles are counted apart.

namespace gregorian_cycle {

inline constexpr std::int64_t kMonths = 4800;
inline constexpr std::int64_t kDays = 146097;

constexpr std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// The month `monthsFromYear0` months after January of year 0, within the first cycle.
constexpr std::chrono::year_month MonthInCycle(std::int64_t monthsFromYear0) {
    return std::chrono::year{0} / std::chrono::January +
           std::chrono::months{monthsFromYear0 - FloorDiv(monthsFromYear0, kMonths) * kMonths};
}

}  // namespace gregorian_cycle

// Months from January of year 0 to the month, which counts on into the neighbouring years
// outside 1..12 (13 is January of the next year, 0 December of the one before), as mktime does.
constexpr std::int64_t MonthsFromYear0(std::int64_t year, std::int64_t month) {
    return year * 12 + month - 1;
}

constexpr int GregorianMonthDays(std::int64_t year, std::int64_t month) {
    const std::chrono::year_month inCycle =
        gregorian_cycle::MonthInCycle(MonthsFromYear0(year, month));
    return static_cast<int>(static_cast<unsigned>((inCycle / std::chrono::last).day()));
}

// Days from 1970-01-01 to the date. The month is normalised as above and the day counts on from
// the month's first day, so day 0 is the last day of the month before.
constexpr std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    using namespace gregorian_cycle;
    const std::int64_t months = MonthsFromYear0(year, month);
    const std::chrono::sys_days first{MonthInCycle(months) / 1};
    return first.time_since_epoch().count() + FloorDiv(months, kMonths) * kDays + (day - 1);
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

constexpr CivilDate CivilFromDays(std::int64_t daysSince1970) {
    using namespace gregorian_cycle;
    const std::int64_t cycles = FloorDiv(daysSince1970, kDays);
    const std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::days{daysSince1970 - cycles * kDays}}};
    return {static_cast<int>(date.year()) + cycles * 400,
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

// 1 for Monday to 7 for Sunday.
constexpr int IsoWeekdayOfDay(std::int64_t daysSince1970) {
    const std::chrono::weekday weekday{std::chrono::sys_days{std::chrono::days{daysSince1970}}};
    return static_cast<int>(weekday.iso_encoding());
}

}  // namespace veltaro
