#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "cli/calendar_commands.h"

namespace veltaro {

inline constexpr std::string_view kIcsUsage =
    "[--years YEAR [YEAR2]] [--expand N] [--now \"YYYY-MM-DD HH:MM:SS\"] [--data-dir DIR] "
    "[--lang zh|en]";
inline constexpr std::string_view kIcsSummary =
    "an iCalendar file (RFC 5545) on stdout: the holidays, days off and make-up working days of "
    "YEAR to YEAR2 (default this year) and the remind plans; lunar and working-day plans as "
    "dated events for N years (default 2)";

// `ics` with the defaults of `context`: its clock gives now when --now is not given.
int RunIcsCommand(std::span<const std::string> arguments, const CalendarContext& context,
                  std::ostream& out, std::ostream& err);

}  // namespace veltaro
