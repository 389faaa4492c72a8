/*
 * Tests the tray clock's wake schedule: the next top of the hour, the next wake and whether it
 * falls on the hour, the first wake after a start, whether a missed chime still sounds, and when
 * memory is trimmed. Expected instants come from Local, so zone-dependent cases build them under
 * the zone set by ZoneScope; the other cases use the zone the process runs in.
 */
#include "tray/clock_schedule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "zone_scope.h"

namespace veltaro {
namespace {

using testing::ZoneScope;

std::int64_t Local(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A value of -1 lets mktime decide whether summer time applies to the given local fields.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

TEST(ClockSchedule, NextTopOfHourInWholeAndHalfHourZones) {
    // Kolkata's half-hour offset puts a local top of the hour at half past in UTC (09:00 is 03:30
    // UTC), so rounding the UTC count up to a multiple of 3600 would fail here.
    for (const char* zone : {"Asia/Shanghai", "Asia/Kolkata", "America/St_Johns"}) {
        SCOPED_TRACE(zone);
        const ZoneScope scope(zone);
        EXPECT_EQ(NextTopOfHour(Local(2026, 3, 14, 8, 30, 0)), Local(2026, 3, 14, 9, 0, 0));
        EXPECT_EQ(NextTopOfHour(Local(2026, 3, 14, 8, 59, 59)), Local(2026, 3, 14, 9, 0, 0));
        // A time exactly on the hour yields the next hour, never itself.
        EXPECT_EQ(NextTopOfHour(Local(2026, 3, 14, 9, 0, 0)), Local(2026, 3, 14, 10, 0, 0));
        EXPECT_EQ(NextTopOfHour(Local(2026, 12, 31, 23, 10, 0)), Local(2027, 1, 1, 0, 0, 0));
    }
}

TEST(ClockSchedule, WakesAtTheTopOfTheHourAndNotBefore) {
    const ClockWake lastSecond = NextClockWake(Local(2026, 3, 14, 14, 59, 59));
    EXPECT_EQ(lastSecond.atSeconds, Local(2026, 3, 14, 15, 0, 0));
    EXPECT_TRUE(lastSecond.topOfHour);
    // Between hours, the wake comes within the next minute and is not a chime.
    const ClockWake midHour = NextClockWake(Local(2026, 3, 14, 15, 20, 0));
    EXPECT_GT(midHour.atSeconds, Local(2026, 3, 14, 15, 20, 0));
    EXPECT_LE(midHour.atSeconds, Local(2026, 3, 14, 15, 21, 0));
    EXPECT_FALSE(midHour.topOfHour);
}

// A start within the first second of an hour still chimes for that hour, at once; any later start
// waits for the next wake. Half-hour zones count their own hour.
TEST(ClockSchedule, AStartInTheFirstSecondOfAnHourChimesForIt) {
    for (const char* zone : {"Asia/Shanghai", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        const ZoneScope scope(zone);
        const std::int64_t hour = Local(2026, 3, 14, 3, 0, 0);
        const ClockWake atTheHour = FirstClockWake(hour);
        EXPECT_EQ(atTheHour.atSeconds, hour);
        EXPECT_TRUE(atTheHour.topOfHour);
        // Whether the start is one second early, one second late or half an hour late, the first
        // wake is simply the next wake.
        for (const std::int64_t start : {hour - 1, hour + 1, hour + 30 * 60}) {
            SCOPED_TRACE(start - hour);
            const ClockWake later = FirstClockWake(start);
            EXPECT_EQ(later.atSeconds, NextClockWake(start).atSeconds);
            EXPECT_EQ(later.topOfHour, NextClockWake(start).topOfHour);
        }
    }
}

TEST(ClockSchedule, MissedChimesAndTrimming) {
    const std::int64_t hour = Local(2026, 3, 14, 15, 0, 0);
    // A chime five seconds late still sounds; one 25 minutes late does not.
    EXPECT_TRUE(ChimeStillDue(hour, hour));
    EXPECT_TRUE(ChimeStillDue(hour, hour + 5));
    EXPECT_FALSE(ChimeStillDue(hour, hour + 25 * 60)) << "woke from a suspend long after";

    const std::uint64_t MiB = 1024 * 1024;
    const struct {
        std::uint64_t resident;
        bool topOfHour;
        int menus;
        bool trims;
    } cases[] = {
        {3 * MiB, false, 0, true},     {3 * MiB - 1, false, 0, false}, {1 * MiB, true, 0, true},
        {1 * MiB - 1, true, 0, false}, {64 * MiB, false, 1, false},    {64 * MiB, true, 2, false},
    };
    // The thresholds are inclusive: 3 MiB off the hour and 1 MiB on the hour. Any open menu blocks
    // trimming whatever the size.
    for (const auto& c : cases) {
        EXPECT_EQ(ShouldTrimMemory(c.resident, c.topOfHour, c.menus), c.trims)
            << c.resident << " " << c.topOfHour << " " << c.menus;
    }
}

}  // namespace
}  // namespace veltaro
