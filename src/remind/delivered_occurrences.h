#pragma once

#include <map>

#include "calendar/local_date_time.h"
#include "remind/due_reminder.h"

namespace veltaro {

// The occurrences handed to an alert lately, so that none comes twice: a rebuild in the same
// second, a clock set back or a time-zone change that moves its wall-clock time ahead again
// finds it here. Two equal occurrences (two plans alike) are counted as two.
class DeliveredOccurrences {
public:
    void Add(const DueReminder& reminder);
    // How often `reminder` was delivered.
    int Count(const DueReminder& reminder) const;
    // Forgets the occurrences dated before `date`: no change of zone moves the wall clock back
    // by more than 26 hours, so two days before today they can't come again.
    void ForgetBefore(const LocalDate& date);
    // How many different occurrences are kept.
    std::size_t size() const { return counts_.size(); }

private:
    std::map<DueReminder, int> counts_;
};

}  // namespace veltaro
