#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "calendar/local_date_time.h"
#include "remind/delivered_occurrences.h"
#include "remind/due_reminder.h"
#include "remind/wall_clock_jump.h"

namespace veltaro {

// The reminders a scheduler cycle waits for, in the order they come due: those that have not
// passed and exist on the calendar (IsOccurrenceArmed), those a change of the time zone jumped
// over (due at once, as late alerts), never one already delivered. Wake-up reminders
// (Restore(PowerOn)) are kept apart, as they go on a timer that wakes the computer. Holds
// pointers into `reminders`, which must outlive it.
class DueQueue {
public:
    DueQueue(const std::vector<DueReminder>& reminders, const LocalDateTime& now,
             const DeliveredOccurrences& delivered, const std::optional<WallClockJump>& jump);

    // How many are still to come.
    std::size_t size() const { return plain_.size() - plainNext_ + wake_.size() - wakeNext_; }
    bool HasWakeUps() const { return !wake_.empty(); }
    // The moment (seconds since 1970) the next plain or wake-up reminder is due, in the zone now
    // in effect; empty when none is left.
    std::optional<std::int64_t> NextDueAt(bool wake) const;
    // Takes out the first reminder due at `nowSeconds`: the jumped-over ones first, then by due
    // moment; equal moments in schedule order.
    const DueReminder* TakeDue(std::int64_t nowSeconds);

private:
    struct Entry {
        std::int64_t dueAt;
        std::size_t order;  // in the schedule
        bool late;
        const DueReminder* reminder;
        bool ComesBefore(const Entry& other) const;
    };
    using Entries = std::vector<Entry>;

    const Entry* Head(const Entries& entries, std::size_t next) const;

    Entries plain_;
    Entries wake_;
    std::size_t plainNext_ = 0;
    std::size_t wakeNext_ = 0;
};

}  // namespace veltaro
