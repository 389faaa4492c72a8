#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/wall_clock_timer.h"
#include "remind/delivered_occurrences.h"
#include "remind/due_queue.h"
#include "remind/due_reminder.h"
#include "remind/wall_clock_jump.h"

namespace veltaro {

// The scheduler thread: queues every occurrence that has not passed and waits for the first one
// on a wall-clock timer (the first Restore(PowerOn) one on a wake-up timer where the system
// allows it), so that any number of plans costs two timers. It sleeps in poll until a timer is
// due or the schedule changes, and hands each due reminder to `deliver`, one at a time in due
// order, never the same occurrence twice. `deliver` runs on the scheduler thread and returns
// when the alert is over: it should wait with WaitForAlert, which Stop also ends. An idle
// scheduler takes no wake-ups at all.
class RemindScheduler {
public:
    using Deliver = std::function<void(const DueReminder&)>;
    // The wall clock was set, or the computer resumed: the owner rebuilds the schedule (open
    // fields resolve from today's date) and calls Update. Runs on the scheduler thread.
    using ClockChanged = std::function<void()>;

    RemindScheduler(const Clock& clock, Deliver deliver, ClockChanged clockChanged);
    ~RemindScheduler();
    RemindScheduler(const RemindScheduler&) = delete;
    RemindScheduler& operator=(const RemindScheduler&) = delete;

    // Starts the thread with `reminders` (sorted by time).
    void Start(std::vector<DueReminder> reminders);
    // Replaces the reminders and re-arms. After a change of the time zone the reminders are
    // due at their wall-clock time in the new zone, and those the change jumped over come at
    // once. Start and Update are called from one thread.
    void Update(std::vector<DueReminder> reminders);
    // Ends the thread, also while an alert is open; waits for it.
    void Stop();

    // For `deliver`: waits until the alert it handed over is closed (AlertClosed) or the
    // scheduler stops. False when stopped.
    bool WaitForAlert();
    // The alert has closed (from any thread).
    void AlertClosed();

    // How many reminders the scheduler waits for.
    std::size_t ArmedCount() const { return armed_.load(); }

private:
    void Run();
    // One cycle; false when the thread is to end.
    bool Cycle();
    // Opens the timers that are not open; says so when it can't.
    bool OpenTimers();
    void AimTimers(const DueQueue& queue);
    // Hands over, one by one, the reminders due by the wall clock (also those that came due
    // during an alert); false when the scheduler stopped meanwhile.
    bool DeliverDue(DueQueue& queue);

    const Clock& clock_;
    Deliver deliver_;
    ClockChanged clockChanged_;
    int updateEvent_ = -1;  // eventfd: a new schedule, or the stop
    std::mutex mutex_;
    std::condition_variable alertDone_;
    std::vector<DueReminder> reminders_;
    // Of the last Update, until a cycle takes it.
    std::optional<WallClockJump> jump_;
    bool stopping_ = false;
    bool alertOpen_ = false;
    std::atomic<std::size_t> armed_{0};
    // The thread of Start and Update only: the zone the reminders were last given in, once the
    // scheduler has started (an update before has nothing to compare with).
    std::optional<ZoneMark> zoneMark_;
    // Scheduler thread only.
    DeliveredOccurrences delivered_;
    std::optional<WallClockTimer> timer_;
    std::optional<WallClockTimer> wakeTimer_;
    std::thread thread_;
};

}  // namespace veltaro
