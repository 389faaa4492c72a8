/*
 * Runs the reminder thread: Start marks the time zone and starts Run, which repeats Cycle until
 * Stop. Each cycle copies the reminders and any pending zone jump under `mutex_` and builds a
 * DueQueue that skips what `delivered_` holds. It aims two timers at the queue's next plain and
 * wake-up due times, then polls them together with the eventfd. A timer firing delivers what is
 * due and re-aims. An Update or Stop signal ends the cycle, and a clock change is passed to
 * `clockChanged_`. `mutex_` guards `reminders_`, `jump_`, `stopping_` and `alertOpen_`; the timers
 * and `delivered_` are touched only by the scheduler thread.
 */
#include "remind/remind_scheduler.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/problem_report.h"

namespace veltaro {
namespace {

constexpr std::string_view kTimersProblem = "remind-timers";
// While the timers can't be opened, the scheduler tries again this often.
constexpr int kReopenMilliseconds = 60'000;

// Adds one to the eventfd counter, which makes it readable for poll; the result is ignored, so
// with `updateEvent_` at -1 the write just fails.
void Signal(int event) {
    const std::uint64_t one = 1;
    (void)::write(event, &one, sizeof one);
}

void AimTimer(WallClockTimer& timer, std::optional<std::int64_t> dueAt) {
    // No due time disarms the timer, so it stays silent while the queue has nothing for it.
    if (!(dueAt ? timer.Arm(*dueAt) : timer.Disarm())) {
        ReportProblemOnce("remind-arm", std::string("a reminder's timer could not be set: ") +
                                            std::strerror(errno));
    }
}

}  // namespace

RemindScheduler::RemindScheduler(const Clock& clock, Deliver deliver, ClockChanged clockChanged)
    : clock_(clock),
      deliver_(std::move(deliver)),
      clockChanged_(std::move(clockChanged)),
      updateEvent_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // The scheduler still runs without the eventfd; poll skips a negative descriptor.
    if (updateEvent_ < 0) {
        ReportProblemOnce("remind-event",
                          std::string("the reminders can't follow changes of the plans: ") +
                              std::strerror(errno));
    }
}

RemindScheduler::~RemindScheduler() {
    Stop();
    if (updateEvent_ >= 0) {
        ::close(updateEvent_);
    }
}

void RemindScheduler::Start(std::vector<DueReminder> reminders) {
    // The zone is marked only here, before the thread starts, so any Update before Start has no
    // mark and reports no jump.
    zoneMark_ = MarkZone(clock_.NowSeconds());
    reminders_ = std::move(reminders);
    thread_ = std::thread([this] { Run(); });
}

void RemindScheduler::Update(std::vector<DueReminder> reminders) {
    const std::int64_t now = clock_.NowSeconds();
    // Example: marked at offset +3600, and now at 10:30 UTC under +7200: the old wall clock shows
    // 11:30, the new one 12:30, and reminders from 11:30 up to before 12:30 come at once.
    const std::optional<WallClockJump> jump =
        zoneMark_ ? ForwardJumpSince(*zoneMark_, now) : std::nullopt;
    if (zoneMark_) {
        zoneMark_ = MarkZone(now);
    }
    {
        const std::lock_guard lock(mutex_);
        reminders_ = std::move(reminders);
        // A jump is only ever set here, never cleared, so a later Update without one keeps a jump
        // that no cycle has taken yet.
        if (jump) {
            jump_ = jump;
        }
    }
    Signal(updateEvent_);
}

void RemindScheduler::Stop() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, so Cycle, DeliverDue and WaitForAlert all see it; the notify then
        // ends a waiting `deliver`, and the signal ends a poll.
        stopping_ = true;
    }
    alertDone_.notify_all();
    Signal(updateEvent_);
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool RemindScheduler::WaitForAlert() {
    std::unique_lock lock(mutex_);
    // The predicate also covers spurious wake-ups; a stop returns false even when the alert has
    // closed.
    alertDone_.wait(lock, [this] { return !alertOpen_ || stopping_; });
    return !stopping_;
}

void RemindScheduler::AlertClosed() {
    {
        const std::lock_guard lock(mutex_);
        alertOpen_ = false;
    }
    alertDone_.notify_all();
}

void RemindScheduler::Run() {
    while (Cycle()) {
    }
}

bool RemindScheduler::OpenTimers() {
    // A timer is built again, with its wake flag, when it was never made or failed to open; both
    // must be open for the cycle to use them.
    for (auto [timer, wake] : {std::pair{&timer_, false}, std::pair{&wakeTimer_, true}}) {
        if (!timer->has_value() || !(*timer)->IsOpen()) {
            timer->emplace(wake);
        }
        if (!(*timer)->IsOpen()) {
            ReportProblemOnce(kTimersProblem,
                              std::string("no reminder can come due: a timer could not be "
                                          "opened (") +
                                  std::strerror(errno) + "); trying again every minute");
            return false;
        }
    }
    ForgetProblem(kTimersProblem);
    return true;
}

void RemindScheduler::AimTimers(const DueQueue& queue) {
    AimTimer(*timer_, queue.NextDueAt(false));
    AimTimer(*wakeTimer_, queue.NextDueAt(true));
}

bool RemindScheduler::DeliverDue(DueQueue& queue) {
    // Each reminder is recorded in `delivered_` before it is handed over, so a queue rebuilt
    // during or after the alert does not offer it again.
    while (const DueReminder* reminder = queue.TakeDue(TimerClockSeconds())) {
        delivered_.Add(*reminder);
        armed_ = queue.size();
        {
            // Open before it is handed over: a close that comes at once is not lost.
            const std::lock_guard lock(mutex_);
            alertOpen_ = true;
        }
        deliver_(*reminder);
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            return false;
        }
    }
    return true;
}

bool RemindScheduler::Cycle() {
    std::vector<DueReminder> reminders;
    std::optional<WallClockJump> jump;
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            return false;
        }
        // Copied under the lock, so Update can replace `reminders_` while this cycle works on its
        // copy; the jump is taken once and applies to this queue only.
        reminders = reminders_;
        jump = std::exchange(jump_, std::nullopt);
    }
    const LocalDateTime now = LocalNow(clock_);
    // The cut-off is two days before today's date: on 10 March, 8 March.
    delivered_.ForgetBefore(AddDays(DateOf(now), -2));
    DueQueue queue(reminders, now, delivered_, jump);
    armed_ = queue.size();
    if (queue.HasWakeUps() && !WakeTimersAvailable()) {
        ReportProblemOnce("wake",
                          "wake-up timers are not available to this process (it "
                          "needs CAP_WAKE_ALARM): Restore(PowerOn) plans will not "
                          "wake the computer");
    }
    // Opened on every cycle; while they can't be, poll waits at most a minute and the cycle
    // returns, which is the retry.
    const bool timersOpen = OpenTimers();
    for (;;) {
        if (timersOpen) {
            AimTimers(queue);
        }
        std::array<pollfd, 3> watched{{{updateEvent_, POLLIN, 0},
                                       {timersOpen ? timer_->Descriptor() : -1, POLLIN, 0},
                                       {timersOpen ? wakeTimer_->Descriptor() : -1, POLLIN, 0}}};
        const int ready =
            ::poll(watched.data(), watched.size(), timersOpen ? -1 : kReopenMilliseconds);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the one-minute timeout; any other poll error also starts a new cycle.
        if (ready <= 0) {
            return true;  // time to try the timers again
        }
        bool clockChanged = false;
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if (watched[i].revents != 0) {
                WallClockTimer& timer = i == 1 ? *timer_ : *wakeTimer_;
                // Read comes first in the expression, so both fired timers are read even when the
                // first already reported a clock change.
                clockChanged =
                    timer.Read() == WallClockTimer::Outcome::ClockChanged || clockChanged;
            }
        }
        if (clockChanged) {
            // Nothing is delivered here: the owner rebuilds and calls Update, and that signal
            // starts a cycle from the new schedule.
            clockChanged_();
            return true;
        }
        // Reminders that came due (also while an alert was open) are delivered before a new
        // schedule takes over: its rebuild counts them as passed and would never arm them again.
        if (!DeliverDue(queue)) {
            return false;
        }
        // Reading the counter resets it, so the next poll waits again; the new cycle then picks up
        // the new reminders or the stop.
        if (watched[0].revents != 0) {
            std::uint64_t count = 0;
            (void)::read(updateEvent_, &count, sizeof count);
            return true;
        }
    }
}

}  // namespace veltaro
