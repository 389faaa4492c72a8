/*
 * Tells whether a remembered process still runs: its pid is positive and its current start ticks
 * are unchanged.
 */
#include "process/process_identity.h"

#include "process/process_source.h"

namespace veltaro {

bool StillRuns(const ProcessIdentity& identity, const ProcessSource& source) {
    return identity.pid > 0 && source.StartTicks(identity.pid) == identity.startTicks;
}

}  // namespace veltaro
