#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>

#include "platform/clock.h"
#include "platform/exit_signal.h"
#include "recorder/live_run.h"
#include "recorder/run_log.h"
#include "recorder/run_record.h"
#include "recorder/run_state.h"
#include "recorder/state_write_request.h"

namespace veltaro {

inline constexpr std::chrono::milliseconds kHeartbeatWait{310};
// How often runs that wait for the log are tried again: slow, since the cause (a full disk, a
// read-only folder) is for the user to mend.
inline constexpr std::chrono::seconds kWaitingRunsRetry{30};

struct HeartbeatSetup {
    std::filesystem::path dataFolder;
    std::uint32_t currentBootTag = 0;
    // What the start-up left to do: runs waiting for the log, or one only the files hold.
    EarlierRunsState earlierRuns;
    std::chrono::milliseconds wait = kHeartbeatWait;
    std::chrono::milliseconds retry = kWaitingRunsRetry;
    // Where waiting runs and the heartbeat go while the data folder can't take them
    // (StandInFolder).
    std::filesystem::path standInFolder;
    // Where the files are written: LoadRunLog's choice; empty for the data folder.
    std::filesystem::path heartbeatFolder;
    // The current run's state as the start found it (LoadRunLog): sleep and suspends so far.
    RunState runState;
    // Set by the program before the exit signal when the run ends in order: the heartbeat then
    // writes this end with the exact run time, flushed. Left Unclean (or absent), the files keep
    // the last beat and the run counts as ended uncleanly.
    const std::atomic<RunEnd>* announcedEnd = nullptr;
    // Requests to write the state at once (before a suspend or a shutdown), woken through the
    // exit signal; none when absent. A Shutdown asked for stays the end of every later beat.
    StateWriteRequest* writeNow = nullptr;
};

// The heartbeat thread's procedure: keeps the run time of `currentRun` up to date and writes the
// run into the two heartbeat files in turn, one file per `wait`, until `exitSignal` is set.
// Returns 0. Writing two files means a power loss during one write still leaves the other whole.
// Each beat also carries the run's state (time asleep, suspends, end) after the record.
// Earlier runs and states that wait for the log and the run-state file are tried again every
// `retry`; while the files are the only place of one, they are not written. A state asked for
// through `setup.writeNow` goes at once to the file the next beat would take, flushed, and ends
// the wait.
int HeartbeatThread(LiveRun& currentRun, const Clock& clock, ExitSignal& exitSignal,
                    const HeartbeatSetup& setup);

}  // namespace veltaro
