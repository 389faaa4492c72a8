/*
 * Decides which runs recorded only in heartbeat files belong in the run log. Each folder holds two
 * heartbeat files; their records are merged so that each run appears once, in its longest known
 * state, first within a folder and then across folders. Run-state files are merged the same way,
 * keyed on start time and boot tag. IsEarlierRun separates the run in progress from earlier ones.
 * PlanMerge combines the log's tail, the waiting runs and the heartbeat runs into what to append,
 * together with the most demanding kind of heartbeat run it met.
 */
#include "recorder/previous_run.h"

#include <algorithm>
#include <tuple>

#include "recorder/data_files.h"
#include "recorder/record_file.h"

namespace veltaro {
namespace {

// True when any record of `runs` is the same run as `run` by IsSameRun.
bool Holds(std::span<const RunRecord> runs, const RunRecord& run) {
    return std::any_of(runs.begin(), runs.end(),
                       [&](const RunRecord& held) { return IsSameRun(held, run); });
}

// Compares only boot tags: a zero tag on either side matches anything, so an untagged record
// merges with the first run found.
bool AreOneRun(const RunRecord& a, const RunRecord& b) {
    return a.bootTag == 0 || b.bootTag == 0 || a.bootTag == b.bootTag;
}

bool StartsBefore(const RunRecord& a, const RunRecord& b) {
    const StartTime& x = a.startTime;
    const StartTime& y = b.startTime;
    // The date is compared through the day of the year, so month and day of month are not needed.
    return std::tie(x.tm_year, x.tm_yday, x.tm_hour, x.tm_min, x.tm_sec) <
           std::tie(y.tm_year, y.tm_yday, y.tm_hour, y.tm_min, y.tm_sec);
}

// Adds `record` as a run of its own, or as the later state of a run `runs` holds already.
void AddHeartbeatRun(std::vector<RunRecord>& runs, const RunRecord& record) {
    // The first held run that AreOneRun matches takes the record.
    const auto same = std::find_if(runs.begin(), runs.end(),
                                   [&](const RunRecord& run) { return AreOneRun(run, record); });
    if (same == runs.end()) {
        // upper_bound keeps the runs sorted by start time and places a record after those that
        // start at the same moment.
        runs.insert(std::upper_bound(runs.begin(), runs.end(), record, StartsBefore), record);
    } else if (record.durationMs > same->durationMs) {
        *same = record;
    }
}

}  // namespace

std::vector<RunRecord> HeartbeatRuns(const std::optional<RunRecord>& first,
                                     const std::optional<RunRecord>& second) {
    std::vector<RunRecord> runs;
    // The first file is added before the second, so it wins ties.
    for (const std::optional<RunRecord>& record : {first, second}) {
        if (record) {
            AddHeartbeatRun(runs, *record);
        }
    }
    return runs;
}

std::vector<RunRecord> ReadHeartbeatRuns(std::span<const std::filesystem::path> folders) {
    std::vector<RunRecord> runs;
    for (const std::filesystem::path& folder : folders) {
        for (const RunRecord& run : HeartbeatRuns(ReadHeartbeatRecord(HeartbeatPath(folder, 1)),
                                                  ReadHeartbeatRecord(HeartbeatPath(folder, 2)))) {
            // Runs of later folders merge into those already found by the same rule, so earlier
            // folders win ties.
            AddHeartbeatRun(runs, run);
        }
    }
    return runs;
}

std::vector<RunState> ReadHeartbeatStates(std::span<const std::filesystem::path> folders) {
    std::vector<RunState> states;
    const auto later = [](const RunState& a, const RunState& b) {
        // Greater run time wins, then the later end; on a full tie the state found first stays.
        return std::tie(a.durationMs, a.end) > std::tie(b.durationMs, b.end);
    };
    for (const std::filesystem::path& folder : folders) {
        for (const int which : {1, 2}) {
            const std::optional<RunState> state = ReadRunStateFile(RunStateBeatPath(folder, which));
            if (!state) {
                continue;
            }
            const auto same = std::find_if(states.begin(), states.end(), [&](const RunState& held) {
                // Here one run means an equal start time and boot tag, which is stricter than
                // AreOneRun.
                return held.startTime == state->startTime && held.bootTag == state->bootTag;
            });
            if (same == states.end()) {
                states.push_back(*state);
            } else if (later(*state, *same)) {
                *same = *state;
            }
        }
    }
    return states;
}

std::optional<RunRecord> HeartbeatOfBoot(std::span<const RunRecord> heartbeats,
                                         std::uint32_t currentBootTag) {
    for (const RunRecord& run : heartbeats) {
        // A current tag of zero matches nothing, not even records whose tag is zero.
        if (currentBootTag != 0 && run.bootTag == currentBootTag) {
            return run;
        }
    }
    return std::nullopt;
}

bool IsEarlierRun(const RunRecord& heartbeat, std::uint32_t currentBootTag,
                  std::uint64_t tickNowMs) {
    if (heartbeat.bootTag != 0 && currentBootTag != 0) {
        return heartbeat.bootTag != currentBootTag;
    }
    // Without both tags, a recorded run time longer than the current uptime cannot belong to this
    // boot: 5,000,000 ms recorded against an uptime of 60,000 ms is earlier. A run time of zero or
    // less never counts as earlier.
    return heartbeat.durationMs > 0 && static_cast<std::uint64_t>(heartbeat.durationMs) > tickNowMs;
}

MergePlan PlanMerge(std::span<const RunRecord> logTail, std::span<const RunRecord> waiting,
                    std::span<const RunRecord> heartbeats, std::uint32_t currentBootTag,
                    std::uint64_t tickNowMs) {
    MergePlan plan;
    // Waiting runs come first, skipping those the log's tail already holds and repeats among
    // themselves.
    for (const RunRecord& run : waiting) {
        if (!Holds(logTail, run) && !Holds(plan.runs, run)) {
            plan.runs.push_back(run);
        }
    }
    for (const RunRecord& heartbeat : heartbeats) {
        HeartbeatRun kind = HeartbeatRun::Earlier;
        // The run in progress is never appended.
        if (!IsEarlierRun(heartbeat, currentBootTag, tickNowMs)) {
            kind = HeartbeatRun::InProgress;
        } else if (Holds(logTail, heartbeat) || Holds(plan.runs, heartbeat) ||
                   Holds(waiting, heartbeat)) {
            kind = HeartbeatRun::AlreadyStored;
        } else {
            plan.runs.push_back(heartbeat);
        }
        // std::max relies on the enum's order None < InProgress < AlreadyStored < Earlier; with no
        // heartbeats the plan stays None.
        plan.heartbeat = std::max(plan.heartbeat, kind);
    }
    return plan;
}

}  // namespace veltaro
