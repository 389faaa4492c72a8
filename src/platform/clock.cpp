/*
 * Supplies Clock's readings from the system: calendar seconds from time(), tick milliseconds from
 * the boot clock, and suspend time as the boot clock's lead over the monotonic one.
 */
#include "platform/clock.h"

#include <time.h>

namespace veltaro {

std::int64_t SystemClock::NowSeconds() const {
    return static_cast<std::int64_t>(::time(nullptr));
}

namespace {

std::uint64_t Milliseconds(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    // Nanoseconds are truncated to whole milliseconds; 2 s and 999999 ns give 2000 ms.
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec / 1'000'000);
}

}  // namespace

std::uint64_t SystemClock::TickMs() const {
    return Milliseconds(CLOCK_BOOTTIME);
}

// The boot clock counts suspend, the monotonic one does not: their difference is the sleep.
std::uint64_t SystemClock::AsleepMs() const {
    const std::uint64_t awake = Milliseconds(CLOCK_MONOTONIC);
    const std::uint64_t boot = Milliseconds(CLOCK_BOOTTIME);
    // The clamp keeps the unsigned subtraction from wrapping should the two readings cross.
    return boot > awake ? boot - awake : 0;
}

std::tm LocalTime(std::int64_t seconds) {
    const time_t value = static_cast<time_t>(seconds);
    std::tm result{};
    ::localtime_r(&value, &result);
    return result;
}

}  // namespace veltaro
