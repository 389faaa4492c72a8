#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "recorder/run_record.h"
#include "recorder/run_state.h"

namespace veltaro {

// The runs the two heartbeat records hold, each once, oldest start first. Two records of one run
// give its last known state: the longer one, the first file's on a tie. Records of two boots are
// two runs: a start stopped between rewriting the first file and the second leaves its own run
// beside the one before it, and the shorter of them may be the one the log lacks. Records without
// a boot tag can't be told apart and count as one run.
std::vector<RunRecord> HeartbeatRuns(const std::optional<RunRecord>& first,
                                     const std::optional<RunRecord>& second);

// The runs of the heartbeat files of `folder`, then of each further folder, each run once.
std::vector<RunRecord> ReadHeartbeatRuns(std::span<const std::filesystem::path> folders);

// The run states written with the heartbeat files of `folders`, each run once: its last state, an
// announced end over the beat before it.
std::vector<RunState> ReadHeartbeatStates(std::span<const std::filesystem::path> folders);

// The record among `heartbeats` of the boot `currentBootTag`, if any.
std::optional<RunRecord> HeartbeatOfBoot(std::span<const RunRecord> heartbeats,
                                         std::uint32_t currentBootTag);

// Whether a heartbeat record belongs to an earlier run of the computer than the one in progress.
// Boot tags decide when both are known; otherwise a run time beyond the current uptime does.
bool IsEarlierRun(const RunRecord& heartbeat, std::uint32_t currentBootTag,
                  std::uint64_t tickNowMs);

// How many of the log's last records are enough to tell whether a run is stored already, besides
// the runs that were waiting: a start stops at worst between its append and its clean-up.
inline constexpr std::size_t kStoredRunsChecked = 8;

// In the order of what a run asks of the merge, least first.
enum class HeartbeatRun {
    None,           // neither heartbeat file holds a record: first start, or files deleted
    InProgress,     // the record is the run in progress: the program was merely restarted
    AlreadyStored,  // an earlier run, already in the log or waiting to be appended
    Earlier,        // an earlier run that nothing holds but the heartbeat files
};

struct MergePlan {
    // Of all heartbeat runs, the one that asks the most: an earlier run to append over one stored
    // already, over the run in progress.
    HeartbeatRun heartbeat = HeartbeatRun::None;
    // What goes into the log, in order: the waiting runs not yet in it, then the heartbeats'
    // earlier runs that nothing else holds.
    std::vector<RunRecord> runs;
};

// The one rule by which earlier runs reach the log, for the program and the companion alike. A run
// is stored already when a record of the same run (start time and boot tag) ends the log or waits.
MergePlan PlanMerge(std::span<const RunRecord> logTail, std::span<const RunRecord> waiting,
                    std::span<const RunRecord> heartbeats, std::uint32_t currentBootTag,
                    std::uint64_t tickNowMs);

}  // namespace veltaro
