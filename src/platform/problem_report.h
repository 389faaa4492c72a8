#pragma once

#include <string_view>

namespace veltaro {

// The resident program's one way to tell the user, on stderr (which the journal and a terminal
// show), what it could not do or what it did instead: "veltaro: LINE", written whole. Safe from
// any thread.
void ReportProblem(std::string_view line);

// The same, one line per cause however often the cause recurs, so that a failing heartbeat
// doesn't flood the journal.
void ReportProblemOnce(std::string_view cause, std::string_view line);

// The cause is cured: the next time it occurs it is reported again.
void ForgetProblem(std::string_view cause);

}  // namespace veltaro
