#include "platform/wall_clock_timer.h"

#include <sys/timerfd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

namespace veltaro {

namespace {

int CreateTimer(bool wake) {
    if (wake && WakeTimersAvailable()) {
        return ::timerfd_create(CLOCK_REALTIME_ALARM, TFD_NONBLOCK | TFD_CLOEXEC);
    }
    return ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
}

bool SetTimer(int fd, const itimerspec& due) {
    return ::timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &due, nullptr) == 0;
}

}  // namespace

WallClockTimer::WallClockTimer(bool wake) : fd_(CreateTimer(wake)) {}

bool WallClockTimer::Arm(std::int64_t epochSeconds) {
    itimerspec due{};
    // Zero would disarm: a moment at or before the epoch is simply due at once.
    due.it_value.tv_sec = epochSeconds > 0 ? static_cast<time_t>(epochSeconds) : 1;
    return SetTimer(fd_.Get(), due);
}

bool WallClockTimer::Disarm() {
    return SetTimer(fd_.Get(), itimerspec{});
}

std::int64_t TimerClockSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

WallClockTimer::Outcome WallClockTimer::Read() {
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(fd_.Get(), &expirations, sizeof expirations);
    if (got == static_cast<ssize_t>(sizeof expirations)) {
        return Outcome::Due;
    }
    return got < 0 && errno == ECANCELED ? Outcome::ClockChanged : Outcome::NotYet;
}

}  // namespace veltaro

namespace veltaro {

bool WakeTimersAvailable() {
    // Decided once, but not by a probe that only found the descriptors used up.
    static std::atomic<int> known{-1};
    if (const int answer = known.load(); answer >= 0) {
        return answer == 1;
    }
    timespec resolution{};
    if (::clock_getres(CLOCK_REALTIME_ALARM, &resolution) != 0) {
        known = 0;  // no wake-up hardware
        return false;
    }
    const FileDescriptor probe(::timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC));
    if (!probe.IsOpen() && (errno == EMFILE || errno == ENFILE || errno == ENOMEM)) {
        return false;
    }
    known = probe.IsOpen() ? 1 : 0;  // EPERM without CAP_WAKE_ALARM
    return probe.IsOpen();
}

}  // namespace veltaro
