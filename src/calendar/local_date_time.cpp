/*
 * Parses, formats and computes with local calendar dates and wall-clock times. Day arithmetic goes
 * through DayNumber, which turns a LocalDate into days since 1970 with DaysFromCivil, so months
 * and days out of range normalise as mktime does. Conversion to and from epoch seconds uses the C
 * library's local-time functions. The ISO parsers accept only fixed-width digits, with dashes at
 * positions 4 and 7.
 */
#include "calendar/local_date_time.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "calendar/gregorian.h"
#include "platform/clock.h"

namespace veltaro {
namespace {

std::int64_t DayNumber(const LocalDate& date) {
    return DaysFromCivil(date.year, date.month, date.day);
}

// Clamps a 64-bit day difference to int instead of letting it wrap; a difference of 3,000,000,000
// days gives 2,147,483,647.
int SaturatedInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

bool HasDash(std::string_view text, std::size_t position) {
    return position < text.size() && text[position] == '-';
}

}  // namespace

std::optional<int> FixedDigitsAt(std::string_view text, std::size_t position, std::size_t digits) {
    // Short text fails here. A sign, a space or any other non-digit fails in the loop. "0042" at
    // four digits reads as 42.
    if (position + digits > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = position; i < position + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<LocalDate> IsoDateAtStart(std::string_view text) {
    // Each field returns empty when the text is too short, so any text under ten characters fails
    // the check below.
    const std::optional<int> year = FixedDigitsAt(text, 0, 4);
    const std::optional<int> month = FixedDigitsAt(text, 5, 2);
    const std::optional<int> day = FixedDigitsAt(text, 8, 2);
    if (!year || !month || !day || !HasDash(text, 4) || !HasDash(text, 7)) {
        return std::nullopt;
    }
    // Year 0 is refused, and so is a day past the month's end: day 31 of month 4 fails because
    // GregorianMonthDays gives 30.
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1 ||
        *day > GregorianMonthDays(*year, *month)) {
        return std::nullopt;
    }
    return LocalDate{*year, *month, *day};
}

std::optional<LocalDate> ParseIsoDate(std::string_view text) {
    // The length check rules out trailing text, which IsoDateAtStart would ignore.
    return text.size() == 10 ? IsoDateAtStart(text) : std::nullopt;
}

std::string IsoDateOf(const LocalDate& date) {
    // Wide enough for every field at the full range of int, so a far year is never cut.
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::int64_t EpochSecondsOfLocal(const LocalDateTime& time) {
    std::tm local{};
    local.tm_year = time.year - 1900;
    local.tm_mon = time.month - 1;
    local.tm_mday = time.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    // With -1, mktime decides whether daylight saving applies on that date. mktime normalises
    // fields out of range, and its failure value of -1 passes through unchanged.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

LocalDateTime LocalDateTimeFromTm(const std::tm& time) {
    return {time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
            time.tm_hour,        time.tm_min,     time.tm_sec};
}

LocalDateTime LocalDateTimeAt(std::int64_t seconds) {
    return LocalDateTimeFromTm(LocalTime(seconds));
}

LocalDateTime LocalNow(const Clock& clock) {
    return LocalDateTimeAt(clock.NowSeconds());
}

bool IsExistingDateTime(const LocalDateTime& time) {
    const bool dateExists = time.month >= 1 && time.month <= 12 && time.day >= 1 &&
                            time.day <= GregorianMonthDays(time.year, time.month);
    const bool timeExists = time.hour >= 0 && time.hour <= 23 && time.minute >= 0 &&
                            time.minute <= 59 && time.second >= 0 && time.second <= 59;
    return dateExists && timeExists;
}

int DaysBetween(const LocalDate& from, const LocalDate& to) {
    return SaturatedInt(DayNumber(to) - DayNumber(from));
}

LocalDate AddDays(const LocalDate& date, int days) {
    // Going through the day number normalises an invalid date first: day 31 of month 4 plus 0 days
    // gives day 1 of month 5.
    const CivilDate civil = CivilFromDays(DayNumber(date) + days);
    return {static_cast<int>(civil.year), civil.month, civil.day};
}

int IsoWeekday(const LocalDate& date) {
    return IsoWeekdayOfDay(DayNumber(date));
}

}  // namespace veltaro
