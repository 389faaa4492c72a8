#include <gtest/gtest.h>

#include <cstdint>

#include "calendar/calendar.h"
#include "calendar/gregorian.h"

namespace veltaro {
namespace {

constexpr int kFirstTableYear = 1900;
constexpr int kLastTableYear = 2100;
constexpr int kTermsPerYear = 24;

// Published moments (China Standard Time) of terms; the first five were a day off while the days
// came from a mean tropical year.
TEST(SolarTermDay, GivesTheChinaStandardTimeDayOfTheTerm) {
    struct TermCase {
        int year, term, day;
        const char* moment;
    };
    const TermCase cases[] = {
        {2023, 11, 21, "夏至 2023-06-21 22:57"}, {2024, 15, 22, "处暑 2024-08-22 22:55"},
        {2026, 10, 5, "芒种 2026-06-05 23:48"},  {2030, 10, 5, "芒种 2030-06-05 22:44"},
        {2040, 0, 6, "小寒 2040-01-06 02:03"},   {2024, 0, 6, "小寒 2024-01-06 04:49"},
        {2024, 23, 21, "冬至 2024-12-21 17:20"}, {2000, 5, 20, "春分 2000-03-20 15:35"},
        {1950, 12, 8, "小暑 1950-07-08 01:13"},  {1900, 0, 6, "小寒 1900-01-06 02:03"},
    };
    const CCalendar calendar;
    for (const TermCase& c : cases) {
        EXPECT_EQ(calendar.SolarTermDay(c.year, c.term), c.day) << c.moment;
    }
}

TEST(SolarTermDay, IsZeroOutsideTheTermsAndYearsOfTheTable) {
    struct OutsideCase {
        int year, term;
    };
    const OutsideCase cases[] = {
        {2024, -1},      {2024, 24}, {1899, 0},  {2101, 23}, {-2147483647 - 1, 0},
        {2147483647, 0}, {0, 0},     {1900, 24}, {2100, -1},
    };
    const CCalendar calendar;
    for (const OutsideCase& c : cases) {
        EXPECT_EQ(calendar.SolarTermDay(c.year, c.term), 0) << c.year << " term " << c.term;
    }
}

// The Sun takes 14.7 to 15.8 days for 15 degrees of longitude, so consecutive term days lie 14 to
// 16 days apart, across the turn of a year too; a shifted or misread row breaks the spacing.
TEST(SolarTermDay, FallsInItsMonthFifteenDaysAfterThePreviousTerm) {
    const CCalendar calendar;
    std::int64_t previous = 0;
    for (int year = kFirstTableYear; year <= kLastTableYear; ++year) {
        for (int term = 0; term < kTermsPerYear; ++term) {
            const int month = term / 2 + 1;
            const int day = calendar.SolarTermDay(year, term);
            ASSERT_GE(day, 1) << year << " term " << term;
            ASSERT_LE(day, GregorianMonthDays(year, month)) << year << " term " << term;
            const std::int64_t dayNumber = DaysFromCivil(year, month, day);
            if (year > kFirstTableYear || term > 0) {
                ASSERT_GE(dayNumber - previous, 14) << year << " term " << term;
                ASSERT_LE(dayNumber - previous, 16) << year << " term " << term;
            }
            previous = dayNumber;
        }
    }
}

}  // namespace
}  // namespace veltaro
