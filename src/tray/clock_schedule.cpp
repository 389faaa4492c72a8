/*
 * Works out the tray's timing from local time. NextClockWake moves to the next change of the clock
 * picture or minute and flags the wake when that moment is a local top of the hour. FirstClockWake
 * also covers a start within an hour's first second. The chime's time and deadline and the
 * memory-trim threshold are the remaining pure decisions.
 */
#include "tray/clock_schedule.h"

#include "platform/clock.h"
#include "tray/clock_picture.h"

namespace veltaro {
namespace {

constexpr std::int64_t kChimeGraceSeconds = 60;
constexpr std::uint64_t kHourlyTrimBytes = 1024 * 1024;
constexpr std::uint64_t kRegularTrimBytes = 3 * 1024 * 1024;

}  // namespace

ClockWake NextClockWake(std::int64_t nowSeconds) {
    const std::tm local = LocalTime(nowSeconds);
    const std::int64_t at = nowSeconds + SecondsUntilClockChanges(local.tm_min, local.tm_sec);
    const std::tm then = LocalTime(at);
    // Flags the wake by the local time at the wake itself, so a half-hour zone chimes on its own
    // hour.
    return {at, then.tm_min == 0 && then.tm_sec == 0};
}

ClockWake FirstClockWake(std::int64_t nowSeconds) {
    const std::tm local = LocalTime(nowSeconds);
    if (local.tm_min == 0 && local.tm_sec == 0) {
        return {nowSeconds, true};
    }
    return NextClockWake(nowSeconds);
}

std::int64_t NextTopOfHour(std::int64_t nowSeconds) {
    // Counted from the local minute and second, so zones half an hour off UTC chime on their own
    // hour.
    const std::tm local = LocalTime(nowSeconds);
    // At 10:42:15 this subtracts 2535 and adds 3600, landing on 11:00:00; at exactly 10:00:00 it
    // gives 11:00:00.
    return nowSeconds - (local.tm_min * 60 + local.tm_sec) + 3600;
}

bool ChimeStillDue(std::int64_t topOfHourSeconds, std::int64_t nowSeconds) {
    // Within 60 seconds after the hour; a time before the hour gives a negative difference and
    // also counts as due.
    return nowSeconds - topOfHourSeconds < kChimeGraceSeconds;
}

bool ShouldTrimMemory(std::uint64_t residentBytes, bool topOfHour, int menuOpenCount) {
    if (menuOpenCount > 0) {
        return false;
    }
    // Both thresholds are inclusive: exactly 1 MiB trims at the top of the hour.
    return residentBytes >= (topOfHour ? kHourlyTrimBytes : kRegularTrimBytes);
}

}  // namespace veltaro
