#include "recorder/run_history.h"

#include <algorithm>

#include "platform/regular_file.h"
#include "recorder/data_files.h"
#include "recorder/previous_run.h"
#include "recorder/record_file.h"
#include "recorder/run_log.h"

namespace veltaro {
namespace {

constexpr std::size_t kLongestReason = 4096;

// The program's reason, when the live run's heartbeat is the stand-in's.
std::string NotRecordedReason(const std::filesystem::path& standInFolder,
                              std::uint32_t currentBootTag) {
    if (standInFolder.empty() ||
        !HeartbeatOfBoot(ReadHeartbeatRuns({{standInFolder}}), currentBootTag)) {
        return {};
    }
    RegularFileContent reason = ReadRegularFile(StandInReasonPath(standInFolder), kLongestReason);
    // An unreadable or empty reason file still gives a non-empty text naming the folder, so the
    // live run is still shown as kept outside.
    return reason.failure || reason.bytes.empty() ? "kept in " + standInFolder.string()
                                                  : std::move(reason.bytes);
}

}  // namespace

RunStates ReadKnownRunStates(const RecorderFolders& folders, const RunRecord& liveRun,
                             std::uint64_t asleepMs) {
    RunStates states(ReadRunStates(RunStatesPath(folders.data)));
    for (const RunState& state : ReadWaitingStates(folders)) {
        states.Add(state);
    }
    const std::vector<RunState> beats = ReadHeartbeatStates(folders.Places());
    for (const RunState& state : beats) {
        states.Add(state);
    }
    // The live run's state is added last, built from the same heartbeat states, so it continues
    // where an earlier start in this boot left it.
    states.Add(CurrentRunState(liveRun, asleepMs, beats));
    return states;
}

RunHistory ReadRunHistory(const std::filesystem::path& dataFolder, const Clock& clock,
                          std::uint32_t currentBootTag,
                          const std::filesystem::path& standInFolder) {
    RunHistory history;
    const RecorderFolders folders{dataFolder, standInFolder};
    const std::vector<RunRecord> heartbeats = ReadHeartbeatRuns(folders.Places());
    history.liveRun = CurrentRunAt(clock, currentBootTag, heartbeats);
    history.liveRunNotRecorded = NotRecordedReason(standInFolder, currentBootTag);
    RunLogRead log = ReadRunLog(RunLogPath(dataFolder));
    // A log that can't be read returns the live run with no past runs and no states.
    if (!log.error.empty()) {
        history.error = std::move(log.error);
        return history;
    }
    const std::vector<RunRecord> waiting = ReadWaitingRuns(folders);
    // Only the log's last records are compared, as many as the waiting runs plus
    // kStoredRunsChecked but never more than the log holds; a two-record log is compared whole.
    const std::size_t checked = std::min(log.records.size(), waiting.size() + kStoredRunsChecked);
    const MergePlan plan =
        PlanMerge(std::span(log.records).last(checked), waiting, heartbeats, currentBootTag,
                  static_cast<std::uint64_t>(history.liveRun.durationMs));
    history.pastRuns = PastRuns(std::move(log.records), plan.runs);
    history.states = ReadKnownRunStates(folders, history.liveRun, clock.AsleepMs());
    return history;
}

}  // namespace veltaro
