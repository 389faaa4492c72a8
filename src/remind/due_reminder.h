#pragma once

#include <compare>
#include <string>
#include <vector>

#include "calendar/local_date_time.h"
#include "remind/remind_schedule.h"

namespace veltaro {

// An occurrence as the alert needs it: a copy, so that no rebuild of the schedule can leave an
// alert pointing at a freed entry. Its date, time, action and message are also what tells one
// occurrence from another: a plan edited to another time or text is another occurrence.
struct DueReminder {
    LocalDateTime time;
    int action = 0;
    std::string message;
    friend auto operator<=>(const DueReminder&, const DueReminder&) = default;
};

// The reminders of a schedule, with each plan's message.
std::vector<DueReminder> DueRemindersOf(const RemindSchedule& schedule);

}  // namespace veltaro
