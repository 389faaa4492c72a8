// Kill soak of the start-up merge: 1,000 starts, each finding the run of the start before it
// waiting in the heartbeat files (a new boot every time), each killed with SIGKILL at a random
// moment of its merge or heartbeat. One start in four finds the disk full for the run-state file
// (it can't grow), one in eight for the log too. Afterwards every run that reached the heartbeat
// files must be in the log exactly once, as whole records, and its state in the run-state file
// exactly once, none without its run. Prints the figures; exits 1 when a run or a state was lost
// or counted twice.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "platform/exit_signal.h"
#include "recorder/data_files.h"
#include "recorder/heartbeat.h"
#include "recorder/previous_run.h"
#include "recorder/record_file.h"
#include "recorder/run_log.h"
#include "temp_folder.h"

namespace {

using namespace veltaro;

constexpr int kStarts = 1000;

// Boot `boot`, up for a little longer than every boot before it, so the newest heartbeat record
// is always the longer one.
class BootClock final : public Clock {
public:
    explicit BootClock(std::uint32_t boot) : boot_(boot) {}
    std::int64_t NowSeconds() const override { return 1'765'000'000 + boot_ * 100; }
    std::uint64_t TickMs() const override { return 60'000 + boot_ * 10 + ticks_++; }

private:
    std::uint32_t boot_;
    mutable std::uint64_t ticks_ = 0;
};

std::uintmax_t SizeOf(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

// A full disk for the files as large as `file` already is, or larger: they can't grow.
void FillDiskAt(const std::filesystem::path& file) {
    const rlim_t limit = std::max<rlim_t>(SizeOf(file), 4096);
    const rlimit fileSize{limit, limit};
    ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead, as ENOSPC would
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
}

// The start of the program in boot `boot`: the merge, then a heartbeat until killed or done.
[[noreturn]] void StartInChild(const std::filesystem::path& folder, std::uint32_t boot) {
    // Each full-disk start says so on stderr; the figures tell the story.
    std::freopen("/dev/null", "w", stderr);
    if (boot % 8 == 0) {
        FillDiskAt(RunLogPath(folder));
    } else if (boot % 4 == 0) {
        FillDiskAt(RunStatesPath(folder));
    }
    const BootClock clock(boot);
    LoadedRunLog loaded = LoadRunLog(clock, boot, folder);
    ExitSignal exitSignal;
    HeartbeatSetup setup;
    setup.dataFolder = folder;
    setup.currentBootTag = boot;
    setup.earlierRuns = loaded.earlierRuns;
    setup.wait = std::chrono::milliseconds(1);
    setup.runState = loaded.runState;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        exitSignal.Set();
    });
    LiveRun currentRun(loaded.currentRun);
    HeartbeatThread(currentRun, clock, exitSignal, setup);
    stopper.join();
    ::_exit(0);
}

// Runs that the next start will have to merge: the heartbeat files' runs and those in pending.tm.
void NoteWaitingRuns(const std::filesystem::path& folder, std::set<std::uint32_t>& expected) {
    for (const RunRecord& run : ReadHeartbeatRuns({{folder}})) {
        expected.insert(run.bootTag);
    }
    for (const RunRecord& run : ReadPendingRuns(PendingRunsPath(folder))) {
        expected.insert(run.bootTag);
    }
}

struct StateCounts {
    std::size_t stored = 0;
    int runsWithout = 0;
    int doubled = 0;
    int withoutRun = 0;
    std::uintmax_t tornBytes = 0;
};

// Each logged run's state in the run-state file: once, and none for a run the log lacks.
StateCounts CountStates(const std::filesystem::path& folder, const RunLogRead& log) {
    const std::vector<RunState> states = ReadRunStates(RunStatesPath(folder));
    StateCounts counts;
    counts.stored = states.size();
    counts.tornBytes = SizeOf(RunStatesPath(folder)) - states.size() * kRunStateSize;
    std::map<std::uint32_t, int> perBoot;
    for (const RunState& state : states) {
        ++perBoot[state.bootTag];
        const bool logged =
            std::any_of(log.records.begin(), log.records.end(),
                        [&](const RunRecord& run) { return IsStateOf(state, run); });
        counts.withoutRun += logged ? 0 : 1;
    }
    for (const RunRecord& run : log.records) {
        counts.runsWithout += perBoot.count(run.bootTag) == 0 ? 1 : 0;
    }
    for (const auto& [boot, count] : perBoot) {
        counts.doubled += count > 1 ? 1 : 0;
    }
    return counts;
}

}  // namespace

int main() {
    const testing::TempFolder folder;
    std::mt19937 random(20261211);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    std::set<std::uint32_t> expected;
    int killedBeforeEnd = 0;
    for (std::uint32_t boot = 1; boot <= kStarts; ++boot) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            StartInChild(folder.Path(), boot);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        killedBeforeEnd += WIFSIGNALED(status) ? 1 : 0;
        NoteWaitingRuns(folder.Path(), expected);
    }
    // One last start in a new boot merges what the last killed one left.
    const BootClock clock(kStarts + 1);
    LoadRunLog(clock, kStarts + 1, folder.Path());

    const RunLogRead log = ReadRunLog(RunLogPath(folder.Path()));
    std::map<std::uint32_t, int> counts;
    for (const RunRecord& run : log.records) {
        ++counts[run.bootTag];
    }
    int twice = 0;
    int missing = 0;
    int unexpected = 0;
    for (const auto& [boot, count] : counts) {
        twice += count > 1 ? 1 : 0;
        unexpected += expected.count(boot) == 0 ? 1 : 0;
    }
    for (const std::uint32_t boot : expected) {
        missing += counts.count(boot) == 0 ? 1 : 0;
    }
    std::printf(
        "starts: %d, killed before their end: %d, of them with a full disk for the states: "
        "%d, for the log too: %d\n",
        kStarts, killedBeforeEnd, kStarts / 4 - kStarts / 8, kStarts / 8);
    std::printf("runs that reached the heartbeat files: %zu, in the log: %zu records\n",
                expected.size(), log.records.size());
    std::printf("missing: %d, counted twice: %d, never waiting: %d, partial bytes: %zu\n", missing,
                twice, unexpected, log.partialBytes);
    const StateCounts states = CountStates(folder.Path(), log);
    std::printf(
        "states: %zu; runs in the log without one: %d, doubled: %d, of no logged run: %d, "
        "torn bytes: %ju, still waiting: %zu\n",
        states.stored, states.runsWithout, states.doubled, states.withoutRun, states.tornBytes,
        ReadRunStates(PendingStatesPath(folder.Path())).size());
    return missing == 0 && twice == 0 && unexpected == 0 && log.partialBytes == 0 &&
                   states.runsWithout == 0 && states.doubled == 0 && states.withoutRun == 0 &&
                   states.tornBytes == 0
               ? 0
               : 1;
}
