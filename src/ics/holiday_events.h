#pragma once

#include <vector>

#include "calendar/official_schedule.h"
#include "ics/ics_event.h"

namespace veltaro {

class CTessvarXmlParse;

// The all-day events of `firstYear` to `lastYear`: every holiday of the loaded holiday file
// (Gregorian and lunar, named in the interface language; a holiday without a name in it is left
// out), then every day off and make-up working day of `schedule`, each in date order.
std::vector<IcsEvent> HolidayEvents(const CTessvarXmlParse& holidayRoot,
                                    const OfficialSchedule& schedule, int firstYear, int lastYear,
                                    int language);

}  // namespace veltaro
