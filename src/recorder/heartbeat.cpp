#include "recorder/heartbeat.h"

#include <algorithm>

#include "recorder/data_files.h"
#include "recorder/previous_run.h"
#include "recorder/record_file.h"

namespace veltaro {
namespace {

class Heartbeat {
public:
    Heartbeat(LiveRun& currentRun, const Clock& clock, const HeartbeatSetup& setup)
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

    struct Reading {
        std::uint64_t tickMs = 0;
        std::uint64_t asleepMs = 0;
    };
    Reading Read() const { return {clock_.TickMs(), clock_.AsleepMs()}; }

    // Writes the next file in turn.
    void Beat(const Reading& reading) {
        Advance(reading);
        RetryWaitingRunsNowAndThen();
        if (!earlierRuns_.heldInHeartbeat) {
            // A file that can't be written now is tried again on the next beat.
            // The state first, so that the record never goes without it.
            WriteRunStateFile(RunStateBeatPath(heartbeatFolder_, next_), state_);
            WriteHeartbeatRecord(HeartbeatPath(heartbeatFolder_, next_), currentRun_.Snapshot());
        }
        next_ = 3 - next_;
    }

    // Waits one beat's time. A state asked for meanwhile is written at once and ends the wait,
    // `sampled` then being its moment. True when the exit is signalled.
    bool Wait(ExitSignal& exitSignal, Reading& sampled) {
        StateWriteRequest* request = setup_.writeNow;
        const auto asked = [request] { return request && request->Pending(); };
        if (exitSignal.WaitFor(setup_.wait, asked)) {
            return true;
        }
        if (const std::optional<RunEnd> end = request ? request->Pending() : std::nullopt) {
            sampled = Read();
            request->Answer(WriteFlushed(*end, sampled));
        }
        return false;
    }

    // An end the program announced goes to the next file with the exact run time, flushed.
    void WriteAnnouncedEnd() {
        const RunEnd end = setup_.announcedEnd ? setup_.announcedEnd->load() : RunEnd::Unclean;
        if (end != RunEnd::Unclean) {
            WriteFlushed(end, Read());
        }
    }

private:
    void Advance(const Reading& reading) {
        const auto durationMs = static_cast<std::int64_t>(reading.tickMs);
        currentRun_.SetDurationMs(durationMs);
        const RunRecord run = currentRun_.Snapshot();
        state_.startTime = run.startTime;
        state_.bootTag = run.bootTag;
        state_ = AdvanceRunState(state_, durationMs, static_cast<std::int64_t>(reading.asleepMs));
    }

    // The state at `reading` with `end` (Unclean: the live state) into the next file, flushed:
    // the other file keeps the beat before should power fail during this write.
    bool WriteFlushed(RunEnd end, const Reading& reading) {
        if (earlierRuns_.heldInHeartbeat) {
            return false;
        }
        Advance(reading);
        if (end != RunEnd::Unclean) {
            state_.end = end;
        }
        const bool written =
            WriteRunStateFile(RunStateBeatPath(heartbeatFolder_, next_), state_, true) &&
            WriteHeartbeatRecord(HeartbeatPath(heartbeatFolder_, next_), currentRun_.Snapshot(),
                                 true);
        next_ = 3 - next_;
        return written;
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

    LiveRun& currentRun_;
    const Clock& clock_;
    const HeartbeatSetup& setup_;
    const RecorderFolders folders_;
    const std::filesystem::path heartbeatFolder_;
    EarlierRunsState earlierRuns_;
    RunState state_;
    const long long beatsPerRetry_;
    long long beatsSinceRetry_ = 0;
    int next_ = 1;
};

}  // namespace

int HeartbeatThread(LiveRun& currentRun, const Clock& clock, ExitSignal& exitSignal,
                    const HeartbeatSetup& setup) {
    Heartbeat heartbeat(currentRun, clock, setup);
    for (;;) {
        auto sampled = heartbeat.Read();
        // An exit during this wait still leaves the latest state in the next file.
        const bool exiting = heartbeat.Wait(exitSignal, sampled);
        heartbeat.Beat(sampled);
        if (exiting || heartbeat.Wait(exitSignal, sampled)) {
            heartbeat.WriteAnnouncedEnd();
            return 0;
        }
        heartbeat.Beat(heartbeat.Read());
        if (exitSignal.IsSet()) {
            heartbeat.WriteAnnouncedEnd();
            return 0;
        }
    }
}

}  // namespace veltaro
