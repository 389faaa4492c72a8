#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/exit_signal.h"
#include "recorder/run_state.h"

namespace veltaro {

// Has the heartbeat thread write the run's state at once (before a suspend or a shutdown) and
// waits for it, bounded: whoever asks holds logind's delay lock meanwhile, and a disk that hangs
// must not hold the lock, and so the suspend, for long.
class StateWriteRequest {
public:
    // `heartbeatWake` is the signal the heartbeat waits on.
    explicit StateWriteRequest(ExitSignal& heartbeatWake) : wake_(heartbeatWake) {}

    // From any thread but the heartbeat's: asks for the state to be written with `end` (Unclean
    // for the live state) and waits up to `bound`. True once it is written and flushed.
    bool WriteNow(RunEnd end, std::chrono::milliseconds bound);

    // For the heartbeat: the end asked for while a request waits.
    std::optional<RunEnd> Pending() const;
    // For the heartbeat, after serving the waiting request.
    void Answer(bool written);

private:
    ExitSignal& wake_;
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    std::uint64_t asked_ = 0;
    std::uint64_t served_ = 0;
    bool lastWritten_ = false;
    RunEnd end_ = RunEnd::Unclean;
};

}  // namespace veltaro
