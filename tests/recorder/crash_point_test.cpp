// A start killed before each write, fsync, truncate, rename and unlink in turn (strace's fault
// injection), then the starts of the boots after it: every run that reached the heartbeat files
// or pending.tm is in the log exactly once, and the log holds whole records only; likewise each
// run's state in the run-state file, beside its own run.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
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
// A run of boot 0x20 that waits for the log.
const RunRecord kWaiting = RunStartedAt(1209500000, 3'600'000, 0x20);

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

// A start of boot `boot` killed at the `when`th call of `syscall`; whether the kill came.
bool StartKilledAt(const std::filesystem::path& data, const std::filesystem::path& standIn,
                   std::uint32_t boot, const std::string& syscall, int when) {
    std::vector<std::string> arguments{
        "strace",
        "-f",
        "-qq",
        "-o",
        "/dev/null",
        "-e",
        "trace=" + syscall,
        "-e",
        "inject=" + syscall + ":signal=SIGKILL:when=" + std::to_string(when)};
    for (std::string& argument : StartArguments(data, standIn, boot)) {
        arguments.push_back(std::move(argument));
    }
    const int status = RunQuietly(arguments);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The boot tags of the runs a later start has to merge: whatever either heartbeat file holds.
void NoteWaitingRuns(const std::filesystem::path& data, std::set<std::uint32_t>& expected) {
    for (const int which : {1, 2}) {
        if (const std::optional<RunRecord> run = ReadHeartbeatRecord(HeartbeatPath(data, which))) {
            expected.insert(run->bootTag);
        }
    }
    for (const RunRecord& run : ReadPendingRuns(PendingRunsPath(data))) {
        expected.insert(run.bootTag);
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
    std::vector<RunRecord> pending;  // what pending.tm holds before the killed start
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
};

TEST_P(CrashPointTest, EveryRunIsLoggedOnceWhereverAStartIsKilled) {
    int points = 0;
    for (const std::string syscall :
         {"pwrite64", "write", "fsync", "ftruncate", "rename", "renameat2", "unlink"}) {
        for (int when = 1;; ++when) {
            TempFolder folder;
            const std::filesystem::path data = folder.Path() / "data";
            const std::filesystem::path standIn = folder.Path() / "state";
            std::filesystem::create_directory(data);
            WriteBytes(data / "durmet.tm", BytesOf({kLogged}));
            WriteBytes(data / "tmptime1.tm", BytesOf({kLongRun}));
            WriteBytes(data / "tmptime2.tm", BytesOf({kLongRun}));
            for (const int which : {1, 2}) {
                WriteRunStateFile(RunStateBeatPath(data, which), kLongRunState);
            }
            if (!GetParam().pending.empty()) {
                WriteBytes(data / "pending.tm", BytesOf(GetParam().pending));
            }
            std::set<std::uint32_t> expected{kLogged.bootTag, kLongRun.bootTag};
            for (const RunRecord& run : GetParam().pending) {
                expected.insert(run.bootTag);
            }

            const bool killed = StartKilledAt(data, standIn, 2, syscall, when);
            NoteWaitingRuns(data, expected);
            ASSERT_EQ(RunQuietly(StartArguments(data, standIn, 3)), 0);
            NoteWaitingRuns(data, expected);
            ASSERT_EQ(RunQuietly(StartArguments(data, standIn, 4)), 0);

            const RunLogRead log = ReadRunLog(RunLogPath(data));
            std::map<std::uint32_t, int> counts;
            for (const RunRecord& run : log.records) {
                ++counts[run.bootTag];
            }
            for (const std::uint32_t boot : expected) {
                EXPECT_EQ(counts[boot], 1)
                    << "boot " << boot << ", killed at " << syscall << " #" << when;
            }
            EXPECT_EQ(counts.size(), expected.size()) << syscall << " #" << when;
            EXPECT_EQ(log.partialBytes, 0u) << syscall << " #" << when;
            ExpectEachStateOnceWithItsRun(data, log, syscall + " #" + std::to_string(when));
            if (!killed || HasFailure()) {
                break;
            }
            ++points;
        }
    }
    std::cout << "crash points tried: " << points << '\n';
    EXPECT_GT(points, 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, CrashPointTest,
                         ::testing::Values(CrashCase{"AnEarlierRunInTheHeartbeatFiles", {}},
                                           CrashCase{"AndAnotherWaitingForTheLog", {kWaiting}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltaro
