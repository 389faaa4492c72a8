#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/official_schedule.h"

namespace veltaro {

// The schedule in a JSON text of the npm package chinese-days's format: an object whose
// "holidays" (days off) and "workdays" (make-up working days) map "YYYY-MM-DD" to "English
// name,Chinese name[,...]"; other members are ignored. Each day goes to the year of its notice,
// each year's days in date order. Empty, with the problem in one line, for a text that is not
// such a file, names a day that does not exist or in both lists, or names no day at all.
std::optional<OfficialSchedule> ReadScheduleJson(std::string_view text, std::string& problem);

}  // namespace veltaro
