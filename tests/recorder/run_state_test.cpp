#include "recorder/run_state.h"

#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "recorder/data_files.h"
#include "recorder/heartbeat.h"
#include "recorder/record_file.h"
#include "recorder/recorder_test_support.h"
#include "recorder/run_history.h"
#include "recorder/run_log.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;
using testing::RunStartedAt;
using testing::TempFolder;

constexpr std::int64_t kMinuteMs = 60'000;
const RunRecord kRun = RunStartedAt(1209600000, 0, 0x2222);

RunState StateOf(const RunRecord& run, std::int64_t asleepMs, std::uint32_t suspends, RunEnd end) {
    return {run.startTime, run.bootTag, run.durationMs, asleepMs, suspends, end};
}

TEST(RunStateTest, ARecordIsTakenOnlyWholeAndUnchanged) {
    const RunState state =
        StateOf(RunStartedAt(1209600000, 90 * kMinuteMs, 7), 30 * kMinuteMs, 2, RunEnd::Shutdown);
    const RunStateBytes bytes = SerializeRunState(state);
    EXPECT_EQ(DeserializeRunState(bytes), state);
    // A flipped bit anywhere: magic, version, end, start time, boot tag, times, suspends, checksum.
    for (const std::size_t at : {0u, 4u, 6u, 8u, 30u, 44u, 48u, 56u, 64u, 68u, 71u}) {
        RunStateBytes damaged = bytes;
        damaged[at] ^= 0x10;
        EXPECT_EQ(DeserializeRunState(damaged), std::nullopt) << "byte " << at;
    }
    // Sleep longer than the run, or a start no run can have, is no state even when well formed.
    RunState impossible = state;
    impossible.asleepMs = state.durationMs + 1;
    EXPECT_EQ(DeserializeRunState(SerializeRunState(impossible)), std::nullopt);
    impossible = state;
    impossible.startTime.tm_mon = 12;
    EXPECT_EQ(DeserializeRunState(SerializeRunState(impossible)), std::nullopt);
}

// A state as the first version wrote it, byte by byte: magic "VRS1", version 1, the end, the run
// record's first 40 bytes, run time, sleep, suspends, FNV-1a of the 68 bytes before.
RunStateBytes FirstVersionBytes(const RunRecord& run, std::int64_t asleepMs, std::uint32_t suspends,
                                RunEnd end) {
    RunStateBytes bytes{};
    const auto put = [&](std::size_t at, std::uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    put(0, 0x31535256, 4);
    put(4, 1, 2);
    bytes[6] = static_cast<std::uint8_t>(end);
    const RunRecordBytes record = SerializeRunRecord(run);
    std::copy(record.begin(), record.begin() + 40, bytes.begin() + 8);
    put(48, static_cast<std::uint64_t>(run.durationMs), 8);
    put(56, static_cast<std::uint64_t>(asleepMs), 8);
    put(64, suspends, 4);
    std::uint32_t hash = 0x811c9dc5u;
    for (std::size_t i = 0; i < 68; ++i) {
        hash = (hash ^ bytes[i]) * 0x01000193u;
    }
    put(68, hash, 4);
    return bytes;
}

TEST(RunStateTest, AFirstVersionStateStillReadsWithItsStretchesUnknown) {
    const RunRecord run = RunStartedAt(1209600000, 90 * kMinuteMs, 7);
    RunState expected = StateOf(run, 30 * kMinuteMs, 2, RunEnd::Shutdown);
    expected.stretches = std::nullopt;
    EXPECT_EQ(DeserializeRunState(FirstVersionBytes(run, 30 * kMinuteMs, 2, RunEnd::Shutdown)),
              expected);

    // In a file beside a state of the second version; both whole, both read.
    TempFolder folder;
    const std::filesystem::path file = RunStatesPath(folder.Path());
    RunState second = StateOf(RunStartedAt(1209700000, 60 * kMinuteMs, 8), 0, 0, RunEnd::Unclean);
    second.stretches = AwakeStretches{60 * kMinuteMs, 0, 0};
    const RunStateBytes old = FirstVersionBytes(run, 30 * kMinuteMs, 2, RunEnd::Shutdown);
    testing::WriteBytes(file, {old.begin(), old.end()});
    ASSERT_TRUE(AppendRunStates(file, std::vector{second}, 0).stored);
    EXPECT_EQ(ReadRunStates(file), (std::vector{expected, second}));
    // A state without stretches is written as such, and read so.
    EXPECT_EQ(DeserializeRunState(SerializeRunState(expected)), expected);
}

// Beats of one minute each; `asleepMinutes` is the sleep total each beat sees.
TEST(RunStateTest, EachSuspendEndsAStretchAndTheLongestIsKept) {
    struct Case {
        const char* name;
        std::vector<int> asleepMinutes;
        AwakeStretches expected;  // in minutes
    };
    for (const Case& c : {
             Case{"no sleep", {0, 0, 0, 0}, {4, 0, 0}},
             // The sleep ends at the beat that saw it: awake 3 minutes, asleep 10, awake 2.
             Case{"one sleep", {0, 0, 10, 10, 10}, {3, 13, 10}},
             // Awake 2, asleep 5, awake 4, asleep 20, awake 1.
             Case{"the longest in the middle", {0, 5, 5, 5, 5, 25, 25}, {4, 31, 20}},
             // Seen by the first beat: awake 1, asleep 30, awake 2.
             Case{"asleep at the first beat", {30, 30, 30}, {2, 31, 30}},
         }) {
        RunState state = StateOf(kRun, 0, 0, RunEnd::Unclean);
        std::int64_t awake = 0;
        for (const int asleep : c.asleepMinutes) {
            ++awake;
            state = AdvanceRunState(state, (awake + asleep) * kMinuteMs, asleep * kMinuteMs);
        }
        const AwakeStretches& e = c.expected;
        EXPECT_EQ(state.stretches,
                  (AwakeStretches{e.longestMs * kMinuteMs, e.lastSleepEndMs * kMinuteMs,
                                  e.lastSleepMs * kMinuteMs}))
            << c.name;
        EXPECT_EQ(DeserializeRunState(SerializeRunState(state)), state) << c.name;
    }
    RunState unknown;
    unknown.stretches = std::nullopt;
    EXPECT_EQ(AdvanceRunState(unknown, 5 * kMinuteMs, kMinuteMs).stretches, std::nullopt)
        << "a state that did not keep them never makes them up";
}

TEST(RunStateTest, TheFileKeepsItsWholeRecordsAndAnAppendCutsATornOne) {
    TempFolder folder;
    const std::filesystem::path file = RunStatesPath(folder.Path());
    const RunState first = StateOf(RunStartedAt(1209500000, 3'600'000, 1), 0, 0, RunEnd::Unclean);
    const RunState second =
        StateOf(RunStartedAt(1209600000, 7'200'000, 2), 60'000, 1, RunEnd::ProgramExit);
    const RunState third = StateOf(RunStartedAt(1209700000, 1'000'000, 3), 0, 0, RunEnd::Shutdown);
    ASSERT_TRUE(AppendRunStates(file, std::vector{first, second}, 0).stored);
    std::vector<std::uint8_t> bytes = testing::ReadBytes(file);
    bytes[kRunStateSize + 20] ^= 0xff;    // the second damaged
    bytes.insert(bytes.end(), 30, 0x55);  // and a torn append after them
    testing::WriteBytes(file, bytes);
    EXPECT_EQ(ReadRunStates(file), (std::vector{first}));

    ASSERT_TRUE(AppendRunStates(file, std::vector{third}, 1234).stored);
    EXPECT_EQ(ReadRunStates(file), (std::vector{first, third}));
    EXPECT_EQ(std::filesystem::file_size(file), 3 * kRunStateSize);
}

TEST(RunStateTest, AJumpOfTheSleepIsASuspendAndALateBeatIsNot) {
    struct Case {
        std::int64_t asleepBefore;
        std::int64_t asleepNow;
        std::uint32_t suspends;
    };
    for (const Case c : {Case{0, 0, 0}, Case{0, 999, 0}, Case{0, 1000, 1}, Case{5000, 5500, 0},
                         Case{5000, 605'000, 1}}) {
        RunState state;
        state.asleepMs = c.asleepBefore;
        const RunState next = AdvanceRunState(state, 3'600'000, c.asleepNow);
        EXPECT_EQ(next.suspends, c.suspends) << c.asleepBefore << " -> " << c.asleepNow;
        EXPECT_EQ(next.asleepMs, c.asleepNow);
        EXPECT_EQ(next.durationMs, 3'600'000);
    }
}

// Awake time moves 1000 ms per reading; the test sends the computer to sleep at chosen readings,
// which moves the boot clock and the sleep alike, as the kernel's two clocks do.
class SleepingClock final : public Clock {
public:
    explicit SleepingClock(std::function<std::int64_t(int reading)> sleepAt)
        : sleepAt_(std::move(sleepAt)) {}
    std::int64_t NowSeconds() const override { return 1209700000; }
    std::uint64_t TickMs() const override {
        const int reading = ++readings_;
        asleep_ += sleepAt_(reading);
        return static_cast<std::uint64_t>(reading * 1000 + asleep_);
    }
    std::uint64_t AsleepMs() const override { return static_cast<std::uint64_t>(asleep_.load()); }

private:
    std::function<std::int64_t(int)> sleepAt_;
    mutable std::atomic<int> readings_{0};
    mutable std::atomic<std::int64_t> asleep_{0};
};

struct EndCase {
    const char* name;
    std::optional<RunEnd> announced;  // none: the process dies without a word
    RunEnd recorded;
};

// Two suspends of 10 and 20 minutes, then the run ends as the case says; the next boot's start
// settles the run and its state.
TEST(RunStateTest, ARunsSleepAndEndReachTheFileBesideTheLogWithTheNextBoot) {
    for (const EndCase c : {EndCase{"killed", std::nullopt, RunEnd::Unclean},
                            EndCase{"exited", RunEnd::ProgramExit, RunEnd::ProgramExit},
                            EndCase{"shut down", RunEnd::Shutdown, RunEnd::Shutdown}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ExitSignal exitSignal;
        constexpr int kLastBeat = 9;
        const SleepingClock clock([&](int reading) -> std::int64_t {
            if (reading == kLastBeat) {
                exitSignal.Set();
            }
            return reading == 3 ? 10 * kMinuteMs : reading == 6 ? 20 * kMinuteMs : 0;
        });
        const std::atomic<RunEnd> announced{c.announced.value_or(RunEnd::Unclean)};
        HeartbeatSetup setup;
        setup.dataFolder = folder.Path();
        setup.currentBootTag = kRun.bootTag;
        setup.wait = 0ms;
        setup.runState = StateOf(kRun, 0, 0, RunEnd::Unclean);
        setup.announcedEnd = c.announced ? &announced : nullptr;
        LiveRun currentRun(kRun);
        std::thread heartbeat([&] { HeartbeatThread(currentRun, clock, exitSignal, setup); });
        heartbeat.join();

        const testing::FakeClock nextBoot(1209800000, kMinuteMs);
        const LoadedRunLog loaded = LoadRunLog(nextBoot, 0x3333, folder.Path());
        ASSERT_EQ(loaded.pastRuns.Count(), 1u);
        const RunRecord logged = testing::RecordsOf(loaded.pastRuns).front();
        const std::vector<RunState> states = ReadRunStates(RunStatesPath(folder.Path()));
        ASSERT_EQ(states.size(), 1u);
        const RunState& state = states.front();
        EXPECT_TRUE(IsStateOf(state, logged));
        EXPECT_EQ(state.asleepMs, 30 * kMinuteMs);
        EXPECT_EQ(state.suspends, 2u);
        EXPECT_EQ(state.end, c.recorded);
        // A clean end carries the moment it was announced: one reading after the last beat.
        const int endReading = c.announced ? kLastBeat + 1 : kLastBeat;
        EXPECT_EQ(state.durationMs, endReading * 1000 + 30 * kMinuteMs);
        EXPECT_EQ(logged.durationMs, state.durationMs);
        EXPECT_EQ(state.durationMs - state.asleepMs, endReading * 1000) << "awake";
        // Awake 3 s, asleep 10 min, awake 3 s, asleep 20 min, awake to the end; the last sleep
        // ends at the sixth reading.
        ASSERT_TRUE(state.stretches);
        EXPECT_EQ(state.stretches->longestMs, std::max(3000, endReading * 1000 - 6000));
        EXPECT_EQ(state.stretches->lastSleepEndMs, 6000 + 30 * kMinuteMs);
        EXPECT_EQ(state.stretches->lastSleepMs, 20 * kMinuteMs);

        // Further starts add nothing: each run's state once.
        LoadRunLog(testing::FakeClock(1209800100, 2 * kMinuteMs), 0x3333, folder.Path());
        LoadRunLog(testing::FakeClock(1209900100, kMinuteMs), 0x4444, folder.Path());
        const std::vector<RunState> after = ReadRunStates(RunStatesPath(folder.Path()));
        std::map<std::uint32_t, int> perBoot;
        for (const RunState& s : after) {
            ++perBoot[s.bootTag];
        }
        EXPECT_EQ(perBoot, (std::map<std::uint32_t, int>{{0x2222, 1}, {0x3333, 1}}));
    }
}

TEST(RunStateTest, ARestartInTheSameBootGoesOnFromTheStateItFound) {
    TempFolder folder;
    RunRecord run = kRun;
    run.durationMs = 50 * kMinuteMs;
    RunState before = StateOf(run, 20 * kMinuteMs, 1, RunEnd::ProgramExit);
    before.stretches = AwakeStretches{20 * kMinuteMs, 40 * kMinuteMs, 20 * kMinuteMs};
    for (const int which : {1, 2}) {
        ASSERT_TRUE(WriteHeartbeatRecord(HeartbeatPath(folder.Path(), which), run));
        ASSERT_TRUE(WriteRunStateFile(RunStateBeatPath(folder.Path(), which), before));
    }
    // Asleep once more while the program was not running.
    struct AsleepClock final : veltaro::Clock {
        std::int64_t NowSeconds() const override { return 1209600000 + 3600; }
        std::uint64_t TickMs() const override { return 60 * kMinuteMs; }
        std::uint64_t AsleepMs() const override { return 25 * kMinuteMs; }
    } clock;

    const LoadedRunLog loaded = LoadRunLog(clock, run.bootTag, folder.Path());

    EXPECT_EQ(loaded.merge, MergeOutcome::RunGoesOn);
    EXPECT_EQ(loaded.runState.asleepMs, 25 * kMinuteMs);
    EXPECT_EQ(loaded.runState.suspends, 2u);
    EXPECT_EQ(loaded.runState.end, RunEnd::Unclean) << "the run goes on";
    EXPECT_EQ(ReadRunStateFile(RunStateBeatPath(folder.Path(), 1)), loaded.runState);
    EXPECT_FALSE(std::filesystem::exists(RunStatesPath(folder.Path())));
}

// The earlier run of boot 0x1111 with its state in the heartbeat's files, and some of the places
// that take it unwritable (a folder in a file's place stands for a full disk or a read-only file,
// and fails for root too): the run's state is never lost and reaches the run-state file once,
// beside its own run, when the place is mended.
struct BlockedCase {
    const char* name;
    std::vector<const char*> blocked;  // in the data folder
    bool standIn;
    const char* stateWaitsIn;  // "data", "stand-in", or "heartbeat" when nothing took it
};

void PrintTo(const BlockedCase& c, std::ostream* out) {
    *out << c.name;
}

class BlockedStateTest : public ::testing::TestWithParam<BlockedCase> {
protected:
    const RunRecord previous_ = RunStartedAt(1209500000, 90 * kMinuteMs, 0x1111);
    const RunState previousState_{previous_.startTime,
                                  previous_.bootTag,
                                  previous_.durationMs,
                                  30 * kMinuteMs,
                                  2,
                                  RunEnd::Shutdown,
                                  AwakeStretches{40 * kMinuteMs, 70 * kMinuteMs, 20 * kMinuteMs}};
    TempFolder folder_;
    TempFolder state_;
    std::filesystem::path Data() const { return folder_.Path() / "data"; }
    std::filesystem::path StandIn() const {
        return GetParam().standIn ? StandInFolder(state_.Path(), Data()) : std::filesystem::path{};
    }
};

TEST_P(BlockedStateTest, TheStateWaitsWithItsRunAndReachesTheFileOnceMended) {
    const BlockedCase& c = GetParam();
    std::filesystem::create_directories(Data());
    for (const int which : {1, 2}) {
        ASSERT_TRUE(WriteHeartbeatRecord(HeartbeatPath(Data(), which), previous_));
        ASSERT_TRUE(WriteRunStateFile(RunStateBeatPath(Data(), which), previousState_));
    }
    for (const char* name : c.blocked) {
        std::filesystem::create_directory(Data() / name);
    }
    const testing::FakeClock clock(1209600000, 5 * kMinuteMs);

    const LoadedRunLog loaded = LoadRunLog(clock, 0x2222, Data(), StandIn());

    const std::string waitsIn = c.stateWaitsIn;
    EXPECT_EQ(ReadRunStates(PendingStatesPath(Data())),
              waitsIn == "data" ? std::vector{previousState_} : std::vector<RunState>{});
    if (GetParam().standIn) {
        EXPECT_EQ(ReadRunStates(PendingStatesPath(StandIn())),
                  waitsIn == "stand-in" ? std::vector{previousState_} : std::vector<RunState>{});
    }
    EXPECT_TRUE(loaded.earlierRuns.waiting);
    EXPECT_EQ(loaded.earlierRuns.heldInHeartbeat, waitsIn == "heartbeat");
    EXPECT_EQ(ReadRunStateFile(RunStateBeatPath(Data(), 1)),
              waitsIn == "heartbeat" ? std::optional(previousState_) : loaded.runState);
    // The companion sees the state where it waits (while it can read the log).
    if (std::find(c.blocked.begin(), c.blocked.end(), std::string_view("durmet.tm")) ==
        c.blocked.end()) {
        EXPECT_EQ(ReadRunHistory(Data(), clock, 0x2222, StandIn()).states.Find(previous_),
                  previousState_);
    }

    for (const char* name : c.blocked) {
        std::filesystem::remove(Data() / name);
    }
    LoadRunLog(testing::FakeClock(1209700000, kMinuteMs), 0x3333, Data(), StandIn());
    LoadRunLog(testing::FakeClock(1209800000, kMinuteMs), 0x4444, Data(), StandIn());

    const RunRecords logged = ReadRunLog(RunLogPath(Data())).records;
    const std::vector<RunState> states = ReadRunStates(RunStatesPath(Data()));
    std::map<std::uint32_t, int> perBoot;
    for (const RunState& state : states) {
        ++perBoot[state.bootTag];
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                                [&](const RunRecord& run) { return IsStateOf(state, run); }))
            << "a state of no logged run: boot " << state.bootTag;
    }
    const std::map<std::uint32_t, int> once{{0x1111, 1}, {0x3333, 1}};
    std::map<std::uint32_t, int> expected = once;
    if (waitsIn != "heartbeat") {
        expected[0x2222] = 1;  // this start's run, which the heartbeat took over
    }
    EXPECT_EQ(perBoot, expected);
    EXPECT_EQ(StateOfRun(states, previous_), previousState_);
    for (const std::filesystem::path& place : {Data(), StandIn()}) {
        if (!place.empty()) {
            EXPECT_FALSE(std::filesystem::exists(PendingStatesPath(place))) << place;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, BlockedStateTest,
    ::testing::Values(BlockedCase{"StateFile", {"runstate.tm"}, false, "data"},
                      BlockedCase{"StateFileAndLog", {"runstate.tm", "durmet.tm"}, false, "data"},
                      BlockedCase{"StateFileAndItsWaitingFile",
                                  {"runstate.tm", "pendingstate.tm"},
                                  true,
                                  "stand-in"},
                      BlockedCase{"EverythingButTheHeartbeat",
                                  {"runstate.tm", "pendingstate.tm", "durmet.tm", "pending.tm"},
                                  false,
                                  "heartbeat"}),
    [](const auto& test) { return std::string(test.param.name); });

// While the program runs, the heartbeat brings a waiting state to the run-state file once it can
// take it, without a restart.
TEST(RunStateTest, TheHeartbeatBringsAWaitingStateToTheFileWhenItCanTakeIt) {
    TempFolder folder;
    const RunRecord previous = RunStartedAt(1209500000, 90 * kMinuteMs, 0x1111);
    const RunState previousState{
        previous.startTime, previous.bootTag, previous.durationMs, 10 * kMinuteMs, 1,
        RunEnd::Unclean};
    for (const int which : {1, 2}) {
        ASSERT_TRUE(WriteHeartbeatRecord(HeartbeatPath(folder.Path(), which), previous));
        ASSERT_TRUE(WriteRunStateFile(RunStateBeatPath(folder.Path(), which), previousState));
    }
    std::filesystem::create_directory(RunStatesPath(folder.Path()));
    const testing::FakeClock clock(1209600000, 5 * kMinuteMs);
    LoadedRunLog loaded = LoadRunLog(clock, 0x2222, folder.Path());
    ASSERT_EQ(ReadRunStates(PendingStatesPath(folder.Path())), std::vector{previousState});
    ASSERT_EQ(loaded.merge, MergeOutcome::Appended);
    std::filesystem::remove(RunStatesPath(folder.Path()));

    ExitSignal exitSignal;
    HeartbeatSetup setup;
    setup.dataFolder = folder.Path();
    setup.currentBootTag = 0x2222;
    setup.earlierRuns = loaded.earlierRuns;
    setup.wait = 1ms;
    setup.retry = 1ms;
    setup.runState = loaded.runState;
    LiveRun currentRun(loaded.currentRun);
    std::thread heartbeat([&] { HeartbeatThread(currentRun, clock, exitSignal, setup); });
    for (int wait = 0; wait < 500 && std::filesystem::exists(PendingStatesPath(folder.Path()));
         ++wait) {
        std::this_thread::sleep_for(10ms);
    }
    exitSignal.Set();
    heartbeat.join();

    EXPECT_FALSE(std::filesystem::exists(PendingStatesPath(folder.Path())));
    EXPECT_EQ(ReadRunStates(RunStatesPath(folder.Path())), std::vector{previousState});
}

}  // namespace
}  // namespace veltaro
