#include "remind/due_reminder.h"

namespace veltaro {

// Copies each occurrence of the schedule into a DueReminder, keeping schedule order; an occurrence
// without a plan gets an empty message.
std::vector<DueReminder> DueRemindersOf(const RemindSchedule& schedule) {
    std::vector<DueReminder> reminders;
    reminders.reserve(schedule.size());
    for (const RemindOccurrence& occurrence : schedule) {
        std::string message;
        if (occurrence.plan != nullptr) {
            message = occurrence.plan->GetText();
        }
        reminders.push_back({occurrence.time, occurrence.action, std::move(message)});
    }
    return reminders;
}

}  // namespace veltaro
