#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "recorder/past_runs.h"
#include "recorder/run_record.h"
#include "recorder/run_state.h"

namespace veltaro {

enum class MergeOutcome {
    NoHeartbeat,    // neither heartbeat file holds a record: first start, or files deleted
    RunGoesOn,      // the heartbeat files describe the run in progress: the program was restarted
    AlreadyStored,  // the heartbeat files hold an earlier run that is already in the log
    Appended,       // the previous run was appended to the run log
    KeptPending,    // the log could not take it: it waits in pending.tm for a later attempt
    NotStored,      // nothing could take it: the heartbeat files keep it, and must not be rewritten
};

// The result of one attempt to bring the earlier runs' states into the run-state file.
struct SettledStates {
    bool waiting = false;  // states wait in a pendingstate.tm for the run-state file
    // Not even that could be written: the states of earlier runs that only the heartbeat's files
    // hold stay there, and those files must not be rewritten.
    bool heldInHeartbeat = false;
};

// The result of one attempt to bring the earlier runs into the log.
struct SettledRuns {
    MergeOutcome outcome = MergeOutcome::NoHeartbeat;
    std::vector<RunRecord> appended;   // now in the log, in order
    std::vector<RunRecord> unwritten;  // still waiting: in pending.tm, or only in the heartbeat
    SettledStates states;
};

// The recorder's folders: the data folder, which holds the log, and its stand-in (StandInFolder),
// which takes the heartbeat and the waiting runs while the data folder can't; empty for none.
struct RecorderFolders {
    std::filesystem::path data;
    std::filesystem::path standIn;

    // The folders that may hold heartbeat files or waiting runs, the data folder first.
    std::vector<std::filesystem::path> Places() const;
};

// The runs waiting in the pending.tm of either folder, each once, oldest first.
std::vector<RunRecord> ReadWaitingRuns(const RecorderFolders& folders);

// The states waiting in the pendingstate.tm of either folder, each run's once.
std::vector<RunState> ReadWaitingStates(const RecorderFolders& folders);

// Appends the states waiting in pendingstate.tm and those written with the heartbeat files of the
// earlier runs among `heartbeats` to the run-state file, each run's once: before the runs
// themselves reach the log, so a stop in between loses no state. What the file can't take waits
// in a pendingstate.tm beside the runs' pending.tm. Part of SettleEarlierRuns.
SettledStates SettleRunStates(const RecorderFolders& folders, std::span<const RunRecord> heartbeats,
                              std::uint32_t currentBootTag, std::uint64_t tickNowMs,
                              std::int64_t nowSeconds);

// Appends the runs waiting in pending.tm (of either folder) and the earlier runs of `heartbeats`
// to the log, each once, after their states (SettleRunStates); what the log can't take is kept in
// a pending.tm, the data folder's when it can be written, else the stand-in's. Used at start-up
// and while running, until the log and the run-state file took them all.
SettledRuns SettleEarlierRuns(const RecorderFolders& folders, std::span<const RunRecord> heartbeats,
                              std::uint32_t currentBootTag, std::uint64_t tickNowMs,
                              std::int64_t nowSeconds);

// While the log can't take an earlier run, the heartbeat keeps trying; and while nothing but the
// heartbeat files holds it, the heartbeat must not overwrite them.
struct EarlierRunsState {
    bool waiting = false;  // runs wait for the log, or states for the run-state file
    bool heldInHeartbeat = false;
};
EarlierRunsState StateOf(const SettledRuns& settled);

struct LoadedRunLog {
    PastRuns pastRuns;     // the log, then the runs that are not in it yet
    RunRecord currentRun;  // start time and boot tag fixed; the heartbeat moves the rest
    // Its sleep and suspends so far, as an earlier start of the program in this boot left them.
    RunState runState;
    MergeOutcome merge = MergeOutcome::NoHeartbeat;
    EarlierRunsState earlierRuns;
    // Where the heartbeat writes: the data folder, or its stand-in while the data folder's
    // heartbeat files can't be written or replaced.
    std::filesystem::path heartbeatFolder;
    // Why the run goes to the stand-in, for the user to see; empty while it goes to the data
    // folder.
    std::string notRecorded;
};

// The current run as `clock` sees it: started uptime ago, lasting the uptime so far. A heartbeat
// record of the same boot knows its start already: taking it keeps the start time the same from
// one start of the program to the next, where now - uptime may differ by a second.
RunRecord CurrentRunAt(const Clock& clock, std::uint32_t currentBootTag,
                       std::span<const RunRecord> heartbeats = {});

// The state of `currentRun` now: where an earlier start of the program in this boot left it
// (`heartbeatStates`), brought up to `asleepMs`; its end is yet to come.
RunState CurrentRunState(const RunRecord& currentRun, std::uint64_t asleepMs,
                         std::span<const RunState> heartbeatStates);

// Start-up: merges the earlier runs into the run log, points both heartbeat files at the current
// run once nothing but them holds an earlier run, and loads the log. Creates a missing data
// folder. Heartbeat files the user can't write in a data folder of the user's own are kept aside
// and made anew; where that can't be done, the heartbeat goes to `standInFolder` and the result
// says why. Call before the heartbeat starts.
LoadedRunLog LoadRunLog(const Clock& clock, std::uint32_t currentBootTag,
                        const std::filesystem::path& dataFolder,
                        const std::filesystem::path& standInFolder = {});

}  // namespace veltaro
