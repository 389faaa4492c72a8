#include "recorder/live_run.h"

namespace veltaro {

// The heartbeat's 310 ms path takes no lock.
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

LiveRun::LiveRun(const RunRecord& run)
    : startTime_(run.startTime), bootTag_(run.bootTag), durationMs_(run.durationMs) {}

RunRecord LiveRun::Snapshot() const {
    RunRecord copy;
    copy.startTime = startTime_;
    copy.bootTag = bootTag_;
    copy.durationMs = DurationMs();
    return copy;
}

}  // namespace veltaro
