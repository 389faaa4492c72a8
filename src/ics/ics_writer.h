#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "ics/ics_event.h"

namespace veltaro {

// A TEXT value with backslash, semicolon, comma and line breaks escaped.
std::string IcsEscapedText(std::string_view text);

// `line` folded into lines of at most 75 octets, each ended by CRLF; a UTF-8 character is never
// split.
std::string IcsFoldedLine(std::string_view line);

// A VCALENDAR of `events`; `stampSeconds` (since 1970, UTC) is each event's DTSTAMP.
void WriteIcsCalendar(std::span<const IcsEvent> events, std::int64_t stampSeconds,
                      std::ostream& out);

}  // namespace veltaro
