/*
 * Counts deliveries per distinct occurrence in an ordered map keyed by the whole DueReminder;
 * ForgetBefore prunes the entries by each occurrence's local date.
 */
#include "remind/delivered_occurrences.h"

namespace veltaro {

void DeliveredOccurrences::Add(const DueReminder& reminder) {
    ++counts_[reminder];
}

int DeliveredOccurrences::Count(const DueReminder& reminder) const {
    const auto found = counts_.find(reminder);
    return found == counts_.end() ? 0 : found->second;
}

void DeliveredOccurrences::ForgetBefore(const LocalDate& date) {
    std::erase_if(counts_, [&](const auto& entry) { return DateOf(entry.first.time) < date; });
}

}  // namespace veltaro
