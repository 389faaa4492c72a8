/*
 * Splits the reminders into a plain queue and a wake-up queue. Each queue is sorted once in the
 * constructor and then read through a cursor that only moves forward, so no entry is ever erased
 * from the vectors. NextDueAt looks at one queue's head. TakeDue hands out whichever of the two
 * heads comes first, once it is due.
 */
#include "remind/due_queue.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "remind/power_action.h"

namespace veltaro {

bool DueQueue::Entry::ComesBefore(const Entry& other) const {
    // Negating `late` sorts late entries first, because false orders before true; ties then go by
    // due moment and then by schedule position.
    return std::tuple(!late, dueAt, order) < std::tuple(!other.late, other.dueAt, other.order);
}

DueQueue::DueQueue(const std::vector<DueReminder>& reminders, const LocalDateTime& now,
                   const DeliveredOccurrences& delivered,
                   const std::optional<WallClockJump>& jump) {
    // Of equal occurrences (plans alike), as many as were delivered are left out.
    std::map<DueReminder, int> seen;
    for (std::size_t order = 0; order < reminders.size(); ++order) {
        const DueReminder& reminder = reminders[order];
        const bool late =
            jump && JumpedOver(*jump, reminder.time) && IsExistingDateTime(reminder.time);
        if (!late && !IsOccurrenceArmed({nullptr, reminder.time, reminder.action}, now)) {
            continue;
        }
        const int deliveredCount = delivered.Count(reminder);
        // `seen` counts the copies of an equal occurrence met so far: with two alike and one
        // delivered, the first is skipped and the second is queued.
        if (deliveredCount > 0 && ++seen[reminder] <= deliveredCount) {
            continue;
        }
        const bool wake = reminder.action == kPowerActionRestorePowerOn;
        (wake ? wake_ : plain_)
            .push_back({EpochSecondsOfLocal(reminder.time), order, late, &reminder});
    }
    const auto before = [](const Entry& left, const Entry& right) {
        return left.ComesBefore(right);
    };
    std::sort(plain_.begin(), plain_.end(), before);
    std::sort(wake_.begin(), wake_.end(), before);
}

const DueQueue::Entry* DueQueue::Head(const Entries& entries, std::size_t next) const {
    return next < entries.size() ? &entries[next] : nullptr;
}

std::optional<std::int64_t> DueQueue::NextDueAt(bool wake) const {
    const Entry* head = wake ? Head(wake_, wakeNext_) : Head(plain_, plainNext_);
    if (head == nullptr) {
        return std::nullopt;
    }
    return head->dueAt;
}

const DueReminder* DueQueue::TakeDue(std::int64_t nowSeconds) {
    const Entry* plain = Head(plain_, plainNext_);
    const Entry* wake = Head(wake_, wakeNext_);
    // Each position in the schedule is unique, so two heads never compare equal, and this merges
    // the two queues into one order.
    const bool wakeFirst = wake != nullptr && (plain == nullptr || wake->ComesBefore(*plain));
    const Entry* first = wakeFirst ? wake : plain;
    // A late entry is handed out whatever its dueAt; any other entry waits until its moment has
    // passed.
    if (first == nullptr || (!first->late && first->dueAt > nowSeconds)) {
        return nullptr;
    }
    ++(wakeFirst ? wakeNext_ : plainNext_);
    return first->reminder;
}

}  // namespace veltaro
