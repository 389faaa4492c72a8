#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "calendar/gregorian.h"
#include "calendar/local_date_time.h"
#include "platform/clock.h"
#include "zone_scope.h"

// The civil-date arithmetic against the C library's own: timegm and gmtime_r count the same
// proleptic Gregorian days, and timegm normalises months and days out of range as mktime does.

namespace veltaro {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t ReferenceDayNumber(std::int64_t year, std::int64_t month, std::int64_t day) {
    std::tm fields{};
    fields.tm_year = static_cast<int>(year - 1900);
    fields.tm_mon = static_cast<int>(month - 1);
    fields.tm_mday = static_cast<int>(day);
    return static_cast<std::int64_t>(timegm(&fields)) / kSecondsPerDay;
}

std::tm ReferenceDate(std::int64_t dayNumber) {
    const auto seconds = static_cast<std::time_t>(dayNumber * kSecondsPerDay);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    return fields;
}

int IsoWeekdayOf(const std::tm& fields) {
    return fields.tm_wday == 0 ? 7 : fields.tm_wday;
}

void ExpectDayMatches(std::int64_t dayNumber) {
    const std::tm reference = ReferenceDate(dayNumber);
    const CivilDate civil = CivilFromDays(dayNumber);
    ASSERT_EQ(civil.year, reference.tm_year + 1900) << dayNumber;
    ASSERT_EQ(civil.month, reference.tm_mon + 1) << dayNumber;
    ASSERT_EQ(civil.day, reference.tm_mday) << dayNumber;
    ASSERT_EQ(DaysFromCivil(civil.year, civil.month, civil.day), dayNumber);
    ASSERT_EQ(IsoWeekdayOfDay(dayNumber), IsoWeekdayOf(reference)) << dayNumber;
}

// Every day of years 1200 to 2999 (657,000 days, four and a half 400-year cycles around the
// calendar's 1900..2100): the date, its day number back and its weekday, and the LocalDate
// helpers over them.
TEST(CivilDays, EveryDayOfEighteenCenturiesMatchesTheCLibrary) {
    const std::int64_t first = ReferenceDayNumber(1200, 1, 1);
    const std::int64_t last = ReferenceDayNumber(2999, 12, 31);
    LocalDate previous = {1199, 12, 31};
    for (std::int64_t day = first; day <= last; ++day) {
        ExpectDayMatches(day);
        const std::tm reference = ReferenceDate(day);
        const LocalDate date{reference.tm_year + 1900, reference.tm_mon + 1, reference.tm_mday};
        ASSERT_EQ(AddDays(previous, 1), date);
        ASSERT_EQ(DaysBetween(previous, date), 1);
        ASSERT_EQ(IsoWeekday(date), IsoWeekdayOf(reference));
        previous = date;
    }
}

// Far years, as plan files and 16-bit day counts may carry them: beyond <chrono>'s year range
// of -32767..32767 on both sides, one day in 97 so that every weekday and month is met.
TEST(CivilDays, FarYearsMatchTheCLibrary) {
    for (std::int64_t day = ReferenceDayNumber(-60000, 1, 1);
         day <= ReferenceDayNumber(90000, 1, 1); day += 97) {
        ExpectDayMatches(day);
    }
}

// Months and days out of their range count on into the neighbouring months and years, and the
// month's length is the day before the next month's first.
TEST(CivilDays, OutOfRangeMonthsAndDaysCountOnAsTimegmDoes) {
    for (const std::int64_t year :
         {-401, -1, 0, 1, 1899, 1900, 2000, 2023, 2024, 2100, 32767, 65535, 70000}) {
        for (std::int64_t month = -30; month <= 30; ++month) {
            ASSERT_EQ(GregorianMonthDays(year, month),
                      ReferenceDayNumber(year, month + 1, 1) - ReferenceDayNumber(year, month, 1))
                << year << '-' << month;
            for (std::int64_t day = -40; day <= 70; ++day) {
                ASSERT_EQ(DaysFromCivil(year, month, day), ReferenceDayNumber(year, month, day))
                    << year << '-' << month << '-' << day;
            }
        }
    }
}

// A date that does not exist, as a plan may hold, moves on as mktime would.
TEST(CivilDays, LocalDateHelpersNormaliseDatesThatDoNotExist) {
    const struct {
        LocalDate date;
        int days;
    } cases[] = {
        {{2023, 2, 30}, 0},   {{2024, 13, 1}, 0},  {{2024, 0, 0}, 1},
        {{2024, 4, 31}, -31}, {{9999, 12, 31}, 1}, {{0, 1, 1}, -1},
    };
    for (const auto& c : cases) {
        const std::int64_t expected =
            ReferenceDayNumber(c.date.year, c.date.month, c.date.day) + c.days;
        const std::tm reference = ReferenceDate(expected);
        EXPECT_EQ(AddDays(c.date, c.days),
                  (LocalDate{reference.tm_year + 1900, reference.tm_mon + 1, reference.tm_mday}))
            << IsoDateOf(c.date) << " + " << c.days;
        EXPECT_EQ(IsoWeekday(c.date), IsoWeekdayOf(ReferenceDate(expected - c.days)))
            << IsoDateOf(c.date);
    }
}

class FixedClock final : public Clock {
public:
    explicit FixedClock(std::int64_t seconds) : seconds_(seconds) {}
    std::int64_t NowSeconds() const override { return seconds_; }
    std::uint64_t TickMs() const override { return 0; }

private:
    std::int64_t seconds_;
};

// The wall clock of the zone in effect: 2024-03-31 00:30 UTC is 01:30 in central Europe, before
// the change to summer time at 01:00 UTC, and an hour later it is 03:30.
TEST(LocalNow, IsTheClocksMomentOnTheWallClockOfTheZone) {
    const testing::ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::int64_t moment = ReferenceDayNumber(2024, 3, 31) * kSecondsPerDay + 1800;
    EXPECT_EQ(LocalNow(FixedClock(moment)), (LocalDateTime{2024, 3, 31, 1, 30, 0}));
    EXPECT_EQ(LocalDateTimeAt(moment + 3600), (LocalDateTime{2024, 3, 31, 3, 30, 0}));
    const testing::ZoneScope east("CST-8");
    EXPECT_EQ(LocalNow(FixedClock(moment + 16 * 3600)), (LocalDateTime{2024, 4, 1, 0, 30, 0}));
}

}  // namespace
}  // namespace veltaro
