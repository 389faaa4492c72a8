#pragma once

#include <atomic>
#include <cstdint>

#include "recorder/run_record.h"

namespace veltaro {

// The run of the computer that goes on while the program runs. Its start and boot tag are fixed
// when it is made; its run time is moved on by the heartbeat thread while the UI thread reads it.
// Every read and write goes through here, so no reader can see half of an update.
class LiveRun {
public:
    explicit LiveRun(const RunRecord& run);
    LiveRun(const LiveRun&) = delete;
    LiveRun& operator=(const LiveRun&) = delete;

    // A copy that is safe to take while the heartbeat runs.
    RunRecord Snapshot() const;
    std::int64_t DurationMs() const { return durationMs_.load(); }
    // The heartbeat's step.
    void SetDurationMs(std::int64_t durationMs) { durationMs_.store(durationMs); }

private:
    const StartTime startTime_;
    const std::uint32_t bootTag_;
    std::atomic<std::int64_t> durationMs_;
};

}  // namespace veltaro
