#pragma once

#include <optional>

#include "calendar/local_date_time.h"
#include "calendar/official_schedule.h"

namespace veltaro {

enum class WorkdayReason {
    OfficialDayOff,  // the notice gives the day off
    MakeUpWorkday,   // the notice makes a weekend day a working day
    Weekday,         // Monday to Friday, no notice names it
    Weekend,         // Saturday or Sunday, no notice names it
};

// Whether a day is a working day by the official schedule, and why.
struct WorkdayStatus {
    bool working = false;
    WorkdayReason reason = WorkdayReason::Weekday;
    // The notice's entry for the day; null when none names it.
    const ScheduleDay* entry = nullptr;
    // False when the schedule has no notice for the day's year: Monday to Friday is then assumed.
    bool yearHasData = false;
};

// `date` must exist; the entry points into `schedule`.
WorkdayStatus WorkdayStatusOf(const OfficialSchedule& schedule, const LocalDate& date);

// The first working day from `from` on, `from` included; empty when a hand-edited schedule leaves
// none in the year ahead.
std::optional<LocalDate> NextWorkingDay(const OfficialSchedule& schedule, const LocalDate& from);

}  // namespace veltaro
