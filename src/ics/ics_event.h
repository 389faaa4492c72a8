#pragma once

#include <string>

#include "calendar/local_date_time.h"

namespace veltaro {

// One VEVENT: a whole day (a holiday, a day of the official schedule) or a plan at a local
// wall-clock time, written as floating time since plans ring at that time in whatever zone the
// computer is in.
struct IcsEvent {
    std::string uid;
    std::string summary;
    std::string description;  // may be empty
    bool allDay = false;
    LocalDateTime start;  // the date alone for an all-day event
    std::string rule;     // the RRULE value; empty for a single occurrence
    bool alarm = false;   // a display alarm at the start, as the program's own alert
};

}  // namespace veltaro
