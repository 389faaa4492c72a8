#pragma once

#include <string>
#include <string_view>

#include "calendar/official_schedule.h"
#include "calendar/working_day.h"

namespace veltaro {

// The calendar's mark of a day the notice names: 休 / 班 in the Chinese interface, "off" /
// "work" in the English one.
std::string_view ScheduleMarkText(ScheduleDayKind kind, int language);

// What the mark means, for the tooltip and the screen reader: "国庆节 放假" / "National Day:
// official day off", "国庆节 调休上班" / "National Day: make-up working day".
std::string ScheduleDayDescription(const ScheduleDay& day, int language);

// One line on whether a day is a working day and why, for `veltaro-cli workday`: "working day
// (National Day: make-up working day)", "工作日（国庆节 调休上班）", and for a year without
// a notice the Monday-to-Friday rule named as such.
std::string WorkdayStatusText(const WorkdayStatus& status, int year, int language);

// The editor's note for a working-day plan when the schedule lacks this year, or the year of a
// day in the month ahead: "" when it has both.
std::string MissingScheduleYearText(const OfficialSchedule& schedule, const LocalDate& today,
                                    int language);

}  // namespace veltaro
