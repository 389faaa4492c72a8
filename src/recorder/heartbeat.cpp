#include "recorder/heartbeat.h"

#include <algorithm>

#include "recorder/data_files.h"
#include "recorder/previous_run.h"
#include "recorder/record_file.h"

namespace veltaro {
namespace {

class Heartbeat {
public:
    Heartbeat(RunRecord& currentRun, const Clock& clock, const HeartbeatSetup& setup)
        : currentRun_(currentRun),
          clock_(clock),
          setup_(setup),
          folders_{setup.dataFolder, setup.standInFolder},
          heartbeatFolder_(setup.heartbeatFolder.empty() ? setup.dataFolder
                                                         : setup.heartbeatFolder),
          earlierRuns_(setup.earlierRuns),
          state_(setup.runState),
          beatsPerRetry_(setup.wait.count() > 0 ? std::max<long long>(1, setup.retry / setup.wait)
                                                : 1) {}

    void Beat(std::uint64_t tickMs, std::uint64_t asleepMs, int which) {
        Advance(tickMs, asleepMs);
        RetryWaitingRunsNowAndThen();
        if (!earlierRuns_.heldInHeartbeat) {
            // A file that can't be written now is tried again on the next beat.
            // The state first, so that the record never goes without it.
            WriteRunStateFile(RunStateBeatPath(heartbeatFolder_, which), state_);
            WriteHeartbeatRecord(HeartbeatPath(heartbeatFolder_, which), SnapshotOf(currentRun_));
        }
    }

    // An end the program announced goes to the file after `lastWritten` with the exact run time,
    // flushed: the other file keeps the beat before should power fail during this write.
    void WriteAnnouncedEnd(int lastWritten) {
        const RunEnd end = setup_.announcedEnd ? setup_.announcedEnd->load() : RunEnd::Unclean;
        if (end == RunEnd::Unclean || earlierRuns_.heldInHeartbeat) {
            return;
        }
        const std::uint64_t tick = clock_.TickMs();
        Advance(tick, clock_.AsleepMs());
        state_.end = end;
        const int which = 3 - lastWritten;
        WriteRunStateFile(RunStateBeatPath(heartbeatFolder_, which), state_, true);
        WriteHeartbeatRecord(HeartbeatPath(heartbeatFolder_, which), SnapshotOf(currentRun_), true);
    }

private:
    void Advance(std::uint64_t tickMs, std::uint64_t asleepMs) {
        const auto durationMs = static_cast<std::int64_t>(tickMs);
        StoreDurationMs(currentRun_, durationMs);
        state_.startTime = currentRun_.startTime;
        state_.bootTag = currentRun_.bootTag;
        state_ = AdvanceRunState(state_, durationMs, static_cast<std::int64_t>(asleepMs));
    }

    void RetryWaitingRunsNowAndThen() {
        if (!earlierRuns_.waiting || ++beatsSinceRetry_ < beatsPerRetry_) {
            return;
        }
        beatsSinceRetry_ = 0;
        // While held, the files still hold the earlier run; otherwise they hold this one.
        const std::vector<RunRecord> heartbeats = earlierRuns_.heldInHeartbeat
                                                      ? ReadHeartbeatRuns(folders_.Places())
                                                      : std::vector<RunRecord>{};
        earlierRuns_ = StateOf(SettleEarlierRuns(folders_, heartbeats, setup_.currentBootTag,
                                                 clock_.TickMs(), clock_.NowSeconds()));
    }

    RunRecord& currentRun_;
    const Clock& clock_;
    const HeartbeatSetup& setup_;
    const RecorderFolders folders_;
    const std::filesystem::path heartbeatFolder_;
    EarlierRunsState earlierRuns_;
    RunState state_;
    const long long beatsPerRetry_;
    long long beatsSinceRetry_ = 0;
};

}  // namespace

int HeartbeatThread(RunRecord& currentRun, const Clock& clock, ExitSignal& exitSignal,
                    const HeartbeatSetup& setup) {
    Heartbeat heartbeat(currentRun, clock, setup);
    for (;;) {
        const std::uint64_t sampled = clock.TickMs();
        const std::uint64_t asleep = clock.AsleepMs();
        // An exit during this wait still leaves the latest state in the first file.
        exitSignal.WaitFor(setup.wait);
        heartbeat.Beat(sampled, asleep, 1);
        if (exitSignal.WaitFor(setup.wait)) {
            heartbeat.WriteAnnouncedEnd(1);
            return 0;
        }
        // The boot clock first, as for the first file: the order of arguments is unspecified.
        const std::uint64_t tick = clock.TickMs();
        heartbeat.Beat(tick, clock.AsleepMs(), 2);
        if (exitSignal.IsSet()) {
            heartbeat.WriteAnnouncedEnd(2);
            return 0;
        }
    }
}

}  // namespace veltaro
