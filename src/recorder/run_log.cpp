#include "recorder/run_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/keep_aside.h"
#include "platform/problem_report.h"
#include "platform/regular_file.h"
#include "platform/xdg_folders.h"
#include "recorder/data_files.h"
#include "recorder/previous_run.h"
#include "recorder/record_file.h"

namespace veltaro {
namespace {

MergeOutcome OutcomeOf(HeartbeatRun heartbeat) {
    switch (heartbeat) {
        case HeartbeatRun::None:
            return MergeOutcome::NoHeartbeat;
        case HeartbeatRun::InProgress:
            return MergeOutcome::RunGoesOn;
        case HeartbeatRun::AlreadyStored:
            return MergeOutcome::AlreadyStored;
        case HeartbeatRun::Earlier:
            break;
    }
    return MergeOutcome::Appended;
}

bool ReplaceWaitingFile(const std::filesystem::path& file, std::span<const RunRecord> runs) {
    return WritePendingRuns(file, runs);
}

bool ReplaceWaitingFile(const std::filesystem::path& file, std::span<const RunState> states) {
    return WritePendingStates(file, states);
}

bool HoldsRun(std::span<const RunRecord> runs, const RunRecord& run) {
    return std::any_of(runs.begin(), runs.end(),
                       [&](const RunRecord& held) { return IsSameRun(held, run); });
}

using WaitingFile = std::filesystem::path (*)(const std::filesystem::path& folder);

// Removes the waiting file of each folder: all it held reached its home.
void ForgetWaiting(const RecorderFolders& folders, WaitingFile waitingFile) {
    for (const std::filesystem::path& place : folders.Places()) {
        const std::filesystem::path file = waitingFile(place);
        if (LookAtFile(file).failure == FileFailure{FileFault::kMissing, ENOENT}) {
            continue;
        }
        ReplaceWaitingFile(file, std::span<const RunRecord>{});  // nothing: the file goes
    }
}

// Keeps `records` in the data folder's waiting file, else in the stand-in's; false when neither
// took them.
template <typename Record>
bool WriteWaiting(const RecorderFolders& folders, WaitingFile waitingFile,
                  std::span<const Record> records) {
    const std::filesystem::path file = waitingFile(folders.data);
    if (ReplaceWaitingFile(file, records)) {
        return true;
    }
    const std::filesystem::path standIn =
        folders.standIn.empty() ? std::filesystem::path{} : waitingFile(folders.standIn);
    if (standIn.empty() || !EnsurePrivateFolder(folders.standIn) ||
        !ReplaceWaitingFile(standIn, records)) {
        return false;
    }
    ReportProblemOnce(
        "waiting-stand-in:" + file.filename().string(),
        "cannot write " + file.string() + ": kept in " + standIn.string() + " instead");
    return true;
}

// The log could not take the runs: they wait in a pending.tm, or, when even that fails, the one
// that only the heartbeat files hold stays there.
SettledRuns KeepWaiting(const RecorderFolders& folders, const MergePlan& plan,
                        const std::string& reason, const SettledStates& states) {
    const std::filesystem::path log = RunLogPath(folders.data);
    ReportProblemOnce("append", "cannot append to " + log.string() + ": " + reason +
                                    "; the runs wait for it in pending.tm");
    SettledRuns settled{OutcomeOf(plan.heartbeat), {}, plan.runs, states};
    const bool earlierRun = plan.heartbeat == HeartbeatRun::Earlier;
    if (WriteWaiting(folders, PendingRunsPath, std::span<const RunRecord>(plan.runs))) {
        ForgetProblem("pending");
        settled.outcome = earlierRun ? MergeOutcome::KeptPending : settled.outcome;
    } else {
        ReportProblemOnce("pending", "cannot write " + PendingRunsPath(folders.data).string() +
                                         ": the previous run stays in the heartbeat files");
        settled.outcome = earlierRun ? MergeOutcome::NotStored : settled.outcome;
    }
    return settled;
}

bool IsOwnWritableFolder(const std::filesystem::path& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() &&
           ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// A heartbeat file the user may not write (left by a run as root, or another user's) is kept
// aside and made anew when the folder is the user's own: the user may rename in it, and the
// aside copy keeps whatever the file held.
bool ReplaceUnwritableHeartbeat(const std::filesystem::path& file, std::int64_t nowSeconds) {
    const FileAtPath present = LookAtFile(file);
    if (present.failure || ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 ||
        !IsOwnWritableFolder(file.parent_path())) {
        return false;
    }
    const KeptAside kept = KeepFileAside(file, "unwritable", nowSeconds);
    if (kept.failure) {
        return false;
    }
    ReportProblemOnce("aside:" + file.string(), file.string() + " belonged to user " +
                                                    std::to_string(present.owner) +
                                                    " and could not be written: kept aside as " +
                                                    kept.aside.string() + " and made anew");
    return true;
}

// Why `file` can't take a heartbeat, as the user reads it.
std::string HeartbeatFailure(const std::filesystem::path& file) {
    const FileAtPath present = LookAtFile(file);
    const bool missing = present.failure && present.failure->fault == FileFault::kMissing;
    const std::string cannot = "cannot write " + file.string();
    if (present.failure && !missing) {
        return cannot + ": " + present.failure->Reason();
    }
    const std::filesystem::path denied = missing ? file.parent_path() : file;
    if (::faccessat(AT_FDCWD, denied.c_str(), W_OK, AT_EACCESS) != 0) {
        return cannot + ": " + SystemFailure(errno).Reason();
    }
    return cannot;
}

// Points both heartbeat files of `folder` at `run`, flushed, so a power cut can't bring back the
// runs they held; empty when that worked, else why not.
std::string WriteBothHeartbeats(const std::filesystem::path& folder, const RunRecord& run,
                                const RunState& state, std::int64_t nowSeconds) {
    for (const int which : {1, 2}) {
        const std::filesystem::path file = HeartbeatPath(folder, which);
        // The state first: a record in the heartbeat files then always has its state beside it.
        // Without it the run's sleep and end are unknown; its record is what counts.
        WriteRunStateFile(RunStateBeatPath(folder, which), state, true);
        if (!WriteHeartbeatRecord(file, run, true) &&
            !(ReplaceUnwritableHeartbeat(file, nowSeconds) &&
              WriteHeartbeatRecord(file, run, true))) {
            return HeartbeatFailure(file);
        }
    }
    return {};
}

void RemoveStandInHeartbeat(const std::filesystem::path& standIn) {
    for (const std::filesystem::path& file :
         {HeartbeatPath(standIn, 1), HeartbeatPath(standIn, 2), RunStateBeatPath(standIn, 1),
          RunStateBeatPath(standIn, 2), StandInReasonPath(standIn)}) {
        ::unlink(file.c_str());
    }
}

struct HeartbeatPlace {
    std::filesystem::path folder;
    std::string notRecorded;
};

// The data folder when its heartbeat files take the run; else the stand-in, which then also
// keeps why, for the companion. Once the data folder takes the run again, the stand-in's files
// go: the runs they held were settled before.
HeartbeatPlace PlaceHeartbeat(const RecorderFolders& folders, const RunRecord& run,
                              const RunState& state, std::int64_t nowSeconds) {
    const std::string failure = WriteBothHeartbeats(folders.data, run, state, nowSeconds);
    if (failure.empty()) {
        if (!folders.standIn.empty()) {
            RemoveStandInHeartbeat(folders.standIn);
        }
        return {folders.data, {}};
    }
    if (folders.standIn.empty() || !EnsurePrivateFolder(folders.standIn) ||
        !WriteBothHeartbeats(folders.standIn, run, state, nowSeconds).empty()) {
        return {folders.data, failure + "; this run is kept nowhere"};
    }
    const std::string reason = failure + "; this run is kept in " + folders.standIn.string() +
                               " until the data folder can take it";
    ReplaceFileAtomically(StandInReasonPath(folders.standIn), reason, 0600);
    return {folders.standIn, reason};
}

}  // namespace

std::vector<RunRecord> ReadWaitingRuns(const RecorderFolders& folders) {
    std::vector<RunRecord> waiting;
    for (const std::filesystem::path& place : folders.Places()) {
        for (const RunRecord& run : ReadPendingRuns(PendingRunsPath(place))) {
            if (!HoldsRun(waiting, run)) {
                waiting.push_back(run);
            }
        }
    }
    return waiting;
}

std::vector<std::filesystem::path> RecorderFolders::Places() const {
    std::vector<std::filesystem::path> places{data};
    if (!standIn.empty()) {
        places.push_back(standIn);
    }
    return places;
}

std::vector<RunState> ReadWaitingStates(const RecorderFolders& folders) {
    std::vector<RunState> waiting;
    for (const std::filesystem::path& place : folders.Places()) {
        for (const RunState& state : ReadRunStates(PendingStatesPath(place))) {
            if (!StateOfRun(waiting, RunOfState(state))) {
                waiting.push_back(state);
            }
        }
    }
    return waiting;
}

namespace {

// The states written with the heartbeat files for the earlier runs among `heartbeats`.
std::vector<RunState> EarlierRunStates(const RecorderFolders& folders,
                                       std::span<const RunRecord> heartbeats,
                                       std::uint32_t currentBootTag, std::uint64_t tickNowMs) {
    std::vector<RunState> earlier;
    if (heartbeats.empty()) {
        return earlier;
    }
    for (const RunState& state : ReadHeartbeatStates(folders.Places())) {
        const RunRecord run = RunOfState(state);
        if (HoldsRun(heartbeats, run) && IsEarlierRun(run, currentBootTag, tickNowMs)) {
            earlier.push_back(state);
        }
    }
    return earlier;
}

}  // namespace

SettledStates SettleRunStates(const RecorderFolders& folders, std::span<const RunRecord> heartbeats,
                              std::uint32_t currentBootTag, std::uint64_t tickNowMs,
                              std::int64_t nowSeconds) {
    const std::filesystem::path file = RunStatesPath(folders.data);
    const RunStates stored(ReadRunStates(file));
    const std::vector<RunState> waiting = ReadWaitingStates(folders);
    std::vector<RunState> unsettled;
    bool onlyInHeartbeat = false;
    const auto add = [&](const RunState& state, bool fromHeartbeat) {
        const RunRecord run = RunOfState(state);
        if (!stored.Find(run) && !StateOfRun(unsettled, run)) {
            unsettled.push_back(state);
            onlyInHeartbeat = onlyInHeartbeat || fromHeartbeat;
        }
    };
    for (const RunState& state : waiting) {
        add(state, false);
    }
    for (const RunState& state : EarlierRunStates(folders, heartbeats, currentBootTag, tickNowMs)) {
        add(state, true);
    }
    if (!unsettled.empty()) {
        const AppendResult appended = AppendRunStates(file, unsettled, nowSeconds);
        if (!appended.stored) {
            ReportProblemOnce("append-state", "cannot append to " + file.string() + ": " +
                                                  appended.error +
                                                  "; the states wait for it in pendingstate.tm");
            if (WriteWaiting(folders, PendingStatesPath, std::span<const RunState>(unsettled))) {
                return {true, false};
            }
            return {true, onlyInHeartbeat};
        }
        ForgetProblem("append-state");
    }
    // Appended and flushed first: a stop before this removal leaves states the file holds.
    if (!waiting.empty()) {
        ForgetWaiting(folders, PendingStatesPath);
    }
    return {};
}

SettledRuns SettleEarlierRuns(const RecorderFolders& folders, std::span<const RunRecord> heartbeats,
                              std::uint32_t currentBootTag, std::uint64_t tickNowMs,
                              std::int64_t nowSeconds) {
    const SettledStates states =
        SettleRunStates(folders, heartbeats, currentBootTag, tickNowMs, nowSeconds);
    const std::vector<RunRecord> waiting = ReadWaitingRuns(folders);
    const RunLogRead tail =
        ReadRunLogTail(RunLogPath(folders.data), waiting.size() + kStoredRunsChecked);
    const MergePlan plan = PlanMerge(tail.records, waiting, heartbeats, currentBootTag, tickNowMs);
    if (plan.runs.empty()) {
        if (!waiting.empty()) {
            ForgetWaiting(folders, PendingRunsPath);  // all of them reached the log already
        }
        return {OutcomeOf(plan.heartbeat), {}, {}, states};
    }
    const AppendResult appended = AppendRunRecords(RunLogPath(folders.data), plan.runs, nowSeconds);
    if (!appended.stored) {
        return KeepWaiting(folders, plan, appended.error, states);
    }
    ForgetProblem("append");
    // Appended and flushed first: a stop before this removal leaves runs that the log's end
    // already shows as stored.
    ForgetWaiting(folders, PendingRunsPath);
    return {OutcomeOf(plan.heartbeat), plan.runs, {}, states};
}

EarlierRunsState StateOf(const SettledRuns& settled) {
    return {!settled.unwritten.empty() || settled.states.waiting,
            settled.outcome == MergeOutcome::NotStored || settled.states.heldInHeartbeat};
}

RunState CurrentRunState(const RunRecord& currentRun, std::uint64_t asleepMs,
                         std::span<const RunState> heartbeatStates) {
    RunState state = StateOfRun(heartbeatStates, currentRun).value_or(RunState{});
    state.startTime = currentRun.startTime;
    state.bootTag = currentRun.bootTag;
    state.end = RunEnd::Unclean;
    return AdvanceRunState(state, currentRun.durationMs, static_cast<std::int64_t>(asleepMs));
}

RunRecord CurrentRunAt(const Clock& clock, std::uint32_t currentBootTag,
                       std::span<const RunRecord> heartbeats) {
    const std::uint64_t tickMs = clock.TickMs();
    RunRecord run;
    if (const std::optional<RunRecord> heartbeat = HeartbeatOfBoot(heartbeats, currentBootTag)) {
        run.startTime = heartbeat->startTime;
    } else {
        const std::int64_t start = clock.NowSeconds() - static_cast<std::int64_t>(tickMs / 1000);
        run.startTime = StartTimeFromTm(LocalTime(start));
    }
    run.bootTag = currentBootTag;
    run.durationMs = static_cast<std::int64_t>(tickMs);
    return run;
}

LoadedRunLog LoadRunLog(const Clock& clock, std::uint32_t currentBootTag,
                        const std::filesystem::path& dataFolder,
                        const std::filesystem::path& standInFolder) {
    // On a first start the per-user data folder may not exist yet; without it nothing is recorded.
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder, ignored);
    const RecorderFolders folders{dataFolder, standInFolder};
    const std::vector<RunRecord> heartbeats = ReadHeartbeatRuns(folders.Places());
    LoadedRunLog loaded;
    loaded.currentRun = CurrentRunAt(clock, currentBootTag, heartbeats);
    loaded.runState =
        CurrentRunState(loaded.currentRun, clock.AsleepMs(), ReadHeartbeatStates(folders.Places()));
    const auto tickNowMs = static_cast<std::uint64_t>(loaded.currentRun.durationMs);
    const SettledRuns settled =
        SettleEarlierRuns(folders, heartbeats, currentBootTag, tickNowMs, clock.NowSeconds());
    loaded.merge = settled.outcome;
    loaded.earlierRuns = StateOf(settled);
    loaded.heartbeatFolder = dataFolder;
    if (!loaded.earlierRuns.heldInHeartbeat) {
        // Until the heartbeat's first write the files would still hold the merged runs.
        HeartbeatPlace place =
            PlaceHeartbeat(folders, loaded.currentRun, loaded.runState, clock.NowSeconds());
        loaded.heartbeatFolder = std::move(place.folder);
        loaded.notRecorded = std::move(place.notRecorded);
        if (!loaded.notRecorded.empty()) {
            ReportProblemOnce("heartbeat-place", loaded.notRecorded);
        }
    }
    RunLogRead log = ReadRunLog(RunLogPath(dataFolder));
    if (!log.error.empty()) {
        ReportProblemOnce("read-log", log.error);
    }
    loaded.pastRuns = PastRuns(std::move(log.records), settled.unwritten);
    if (const std::size_t damaged = loaded.pastRuns.DamagedCount()) {
        ReportProblemOnce("damaged-log", std::to_string(damaged) + " damaged record(s) in " +
                                             RunLogPath(dataFolder).string() +
                                             " are shown as such and left out of the sums");
    }
    return loaded;
}

}  // namespace veltaro
