#pragma once

#include <vector>

#include "calendar/local_date_time.h"
#include "calendar/official_schedule.h"
#include "ics/ics_event.h"

namespace veltaro {

class CTessvarXmlParse;

// The events of every remind plan as of `today`, each with an alarm at its time:
// - a Gregorian date plan is one event, repeated by an RRULE over its open fields (an open day
//   is every day, an open month every month, an open year every year), from its first date on
//   or after today (or in its own year);
// - a weekly plan repeats weekly on its weekdays from today;
// - lunar plans and working-day plans, which few clients can expand, become one event for each
//   day from today through `expandYears` years on which the program would ring them.
// A plan that never comes due (30 February, hour 25, no weekday) gives no event.
std::vector<IcsEvent> PlanEvents(const CTessvarXmlParse& remindRoot,
                                 const OfficialSchedule& schedule, const LocalDate& today,
                                 int expandYears, int language);

}  // namespace veltaro
