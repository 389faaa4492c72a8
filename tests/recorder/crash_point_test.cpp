// A start killed before each write, fsync, truncate, rename and unlink in turn (strace's fault
// injection), or meeting a full disk from any of its writes on, then the starts of the boots after
// it: every run that reached the heartbeat files or pending.tm is in the log exactly once, and
// the log holds whole records only; likewise each run's state in the run-state file, beside its
// own run.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "recorder/data_files.h"
#include "recorder/previous_run.h"
#include "recorder/record_file.h"
#include "recorder/recorder_test_support.h"
#include "recorder/run_log.h"

namespace veltaro {
namespace {

using testing::BytesOf;
using testing::RunStartedAt;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::int64_t kNow = 1209614400;
const RunRecord kLogged = RunStartedAt(1209400000, 7'200'000, 0x10);
// A long run of boot 1, only in the heartbeat files; the boots after it are short, so a file
// that still holds it is always the longer one.
const RunRecord kLongRun = RunStartedAt(1209556800, 10'800'000, 0x1);
// Its sleep and end, written with the heartbeat files.
const RunState kLongRunState{
    kLongRun.startTime, kLongRun.bootTag, kLongRun.durationMs, 1'200'000, 3, RunEnd::Shutdown};
// A run of boot 0x20 that waits for the log, its state beside it.
const RunRecord kWaiting = RunStartedAt(1209500000, 3'600'000, 0x20);
const RunState kWaitingState{kWaiting.startTime,
                             kWaiting.bootTag,
                             kWaiting.durationMs,
                             600'000,
                             1,
                             RunEnd::ProgramExit,
                             AwakeStretches{2'000'000, 2'400'000, 600'000}};

extern "C" char** environ;

// Runs `arguments` with stdout and stderr on /dev/null; its wait status.
int RunQuietly(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int status = -1;
    if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        ::waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

std::vector<std::string> StartArguments(const std::filesystem::path& data,
                                        const std::filesystem::path& standIn, std::uint32_t boot) {
    // Each boot a day after the one before, up one minute when the program starts.
    return {VELTARO_RECORDER_START, data.string(), standIn.string(),
            std::to_string(boot),   "60000",       std::to_string(kNow + boot * 86400)};
}

// A start of boot `boot` under strace, which traces `syscall` into `trace` and does `inject` to it
// (strace's form, such as "signal=SIGKILL:when=3"); its wait status.
int StartTraced(const std::filesystem::path& data, const std::filesystem::path& standIn,
                std::uint32_t boot, const std::string& syscall, const std::string& inject,
                const std::filesystem::path& trace = "/dev/null") {
    std::vector<std::string> arguments{"strace",          "-f", "-qq", "-o", trace.string(), "-e",
                                       "trace=" + syscall};
    if (!inject.empty()) {
        arguments.insert(arguments.end(), {"-e", "inject=" + syscall + ":" + inject});
    }
    for (std::string& argument : StartArguments(data, standIn, boot)) {
        arguments.push_back(std::move(argument));
    }
    return RunQuietly(arguments);
}

// A start of boot `boot` killed at the `when`th call of `syscall`; whether the kill came.
bool StartKilledAt(const std::filesystem::path& data, const std::filesystem::path& standIn,
                   std::uint32_t boot, const std::string& syscall, int when) {
    const int status =
        StartTraced(data, standIn, boot, syscall, "signal=SIGKILL:when=" + std::to_string(when));
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The boot tags of the runs a later start has to merge: whatever a heartbeat file or pending.tm
// of the data folder or its stand-in holds.
void NoteWaitingRuns(const std::filesystem::path& data, const std::filesystem::path& standIn,
                     std::set<std::uint32_t>& expected) {
    for (const std::filesystem::path& place : {data, standIn}) {
        for (const int which : {1, 2}) {
            if (const std::optional<RunRecord> run =
                    ReadHeartbeatRecord(HeartbeatPath(place, which))) {
                expected.insert(run->bootTag);
            }
        }
        for (const RunRecord& run : ReadPendingRuns(PendingRunsPath(place))) {
            expected.insert(run.bootTag);
        }
    }
}

// The run-state file holds the long run's state as it was written, and a state for every later
// boot's run in the log (the starts wrote one with their heartbeat), each once and whole.
void ExpectEachStateOnceWithItsRun(const std::filesystem::path& data, const RunLogRead& log,
                                   const std::string& point) {
    const std::filesystem::path file = RunStatesPath(data);
    const std::vector<RunState> states = ReadRunStates(file);
    EXPECT_EQ(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0,
              states.size() * kRunStateSize)
        << point;
    std::map<std::uint32_t, int> counts;
    for (const RunState& state : states) {
        ++counts[state.bootTag];
        const bool logged =
            std::any_of(log.records.begin(), log.records.end(),
                        [&](const RunRecord& run) { return IsStateOf(state, run); });
        EXPECT_TRUE(logged) << "a state of no logged run, boot " << state.bootTag << ", " << point;
    }
    EXPECT_EQ(StateOfRun(states, kLongRun), kLongRunState) << point;
    if (std::any_of(log.records.begin(), log.records.end(),
                    [](const RunRecord& run) { return IsSameRun(run, kWaiting); })) {
        EXPECT_EQ(StateOfRun(states, kWaiting), kWaitingState) << point;
    }
    for (const RunRecord& run : log.records) {
        if (run.bootTag == 2 || run.bootTag == 3) {
            EXPECT_EQ(counts[run.bootTag], 1) << "boot " << run.bootTag << ", " << point;
        }
    }
    for (const auto& [boot, count] : counts) {
        EXPECT_EQ(count, 1) << "boot " << boot << ", " << point;
    }
}

struct CrashCase {
    const char* name;
    std::vector<RunRecord> pending;  // what pending.tm holds before the start, its states beside
};

void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << c.name;
}

class CrashPointTest : public ::testing::TestWithParam<CrashCase> {
protected:
    void SetUp() override {
        if ((RunQuietly({"strace", "-qq", "-o", "/dev/null", "true"}) != 0)) {
            GTEST_SKIP() << "strace can't trace here";
        }
    }

    // The data folder as the killed start finds it.
    void Prepare() {
        std::filesystem::create_directory(Data());
        WriteBytes(Data() / "durmet.tm", BytesOf({kLogged}));
        WriteBytes(Data() / "tmptime1.tm", BytesOf({kLongRun}));
        WriteBytes(Data() / "tmptime2.tm", BytesOf({kLongRun}));
        for (const int which : {1, 2}) {
            WriteRunStateFile(RunStateBeatPath(Data(), which), kLongRunState);
        }
        if (!GetParam().pending.empty()) {
            WriteBytes(Data() / "pending.tm", BytesOf(GetParam().pending));
            WritePendingStates(PendingStatesPath(Data()), std::vector{kWaitingState});
        }
        expected_ = {kLogged.bootTag, kLongRun.bootTag};
        for (const RunRecord& run : GetParam().pending) {
            expected_.insert(run.bootTag);
        }
    }

    // After the troubled start of boot 2, two more boots; then every run and state once.
    void ExpectEverythingOnceAfterTwoMoreBoots(const std::string& point) {
        NoteWaitingRuns(Data(), StandIn(), expected_);
        ASSERT_EQ(RunQuietly(StartArguments(Data(), StandIn(), 3)), 0);
        NoteWaitingRuns(Data(), StandIn(), expected_);
        ASSERT_EQ(RunQuietly(StartArguments(Data(), StandIn(), 4)), 0);

        const RunLogRead log = ReadRunLog(RunLogPath(Data()));
        std::map<std::uint32_t, int> counts;
        for (const RunRecord& run : log.records) {
            ++counts[run.bootTag];
        }
        for (const std::uint32_t boot : expected_) {
            EXPECT_EQ(counts[boot], 1) << "boot " << boot << ", " << point;
        }
        EXPECT_EQ(counts.size(), expected_.size()) << point;
        EXPECT_EQ(log.partialBytes, 0u) << point;
        ExpectEachStateOnceWithItsRun(Data(), log, point);
        for (const std::filesystem::path& place : {Data(), StandIn()}) {
            EXPECT_FALSE(std::filesystem::exists(PendingStatesPath(place))) << point;
        }
    }

    std::filesystem::path Data() const { return folder_->Path() / "data"; }
    std::filesystem::path StandIn() const { return folder_->Path() / "state"; }

    std::optional<TempFolder> folder_;
    std::set<std::uint32_t> expected_;
};

TEST_P(CrashPointTest, EveryRunIsLoggedOnceWhereverAStartIsKilled) {
    int points = 0;
    for (const std::string syscall :
         {"pwrite64", "write", "fsync", "ftruncate", "rename", "renameat2", "unlink"}) {
        for (int when = 1;; ++when) {
            folder_.emplace();
            Prepare();
            const bool killed = StartKilledAt(Data(), StandIn(), 2, syscall, when);
            ExpectEverythingOnceAfterTwoMoreBoots("killed at " + syscall + " #" +
                                                  std::to_string(when));
            if (!killed || HasFailure()) {
                break;
            }
            ++points;
        }
    }
    std::cout << "crash points tried: " << points << '\n';
    EXPECT_GT(points, 0);
}

// The disk fills up at a start's `when`th write (or flush) and stays full for the rest of it:
// each call of the kind from then on fails with ENOSPC.
TEST_P(CrashPointTest, EveryRunAndStateIsKeptWhenTheDiskFillsAtAnyWrite) {
    int points = 0;
    for (const std::string syscall : {"pwrite64", "write", "fsync", "pwrite64,write,fsync"}) {
        folder_.emplace();
        Prepare();
        const std::filesystem::path trace = folder_->Path() / "trace";
        // Its status is not the point (the leak checker of a sanitizer build gives up under a
        // tracer): only its calls are counted.
        StartTraced(Data(), StandIn(), 2, syscall, "", trace);
        std::ifstream traced(trace);
        const auto calls = std::count(std::istreambuf_iterator<char>(traced),
                                      std::istreambuf_iterator<char>(), '\n');
        for (int when = 1; when <= calls && !HasFailure(); ++when) {
            folder_.emplace();
            Prepare();
            StartTraced(Data(), StandIn(), 2, syscall,
                        "error=ENOSPC:when=" + std::to_string(when) + "+");
            ExpectEverythingOnceAfterTwoMoreBoots("disk full from " + syscall + " #" +
                                                  std::to_string(when));
            ++points;
        }
    }
    std::cout << "full-disk points tried: " << points << '\n';
    EXPECT_GT(points, 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, CrashPointTest,
                         ::testing::Values(CrashCase{"AnEarlierRunInTheHeartbeatFiles", {}},
                                           CrashCase{"AndAnotherWaitingForTheLog", {kWaiting}}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltaro
