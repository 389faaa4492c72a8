// The log and the data folder made read-only, as an ordinary user meets them (root writes anyway,
// so these skip for root and run once more as an ordinary user): no run is lost, and a run that
// waited reaches the log once the folder is writable again, without a restart.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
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
using testing::BytesOf;
using testing::FakeClock;
using testing::ReadBytes;
using testing::RecordsOf;
using testing::RunStartedAt;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::int64_t kNow = 1209614400;
constexpr std::uint32_t kThisBoot = 0x2222;
const RunRecord kLogged = RunStartedAt(1209400000, 7'200'000, 0x1110);
const RunRecord kPrevious = RunStartedAt(1209556800, 10'800'000, 0x1111);
const RunState kPreviousState{kPrevious.startTime,
                              kPrevious.bootTag,
                              kPrevious.durationMs,
                              3'600'000,
                              2,
                              RunEnd::Shutdown,
                              AwakeStretches{4'000'000, 9'000'000, 1'800'000}};

class ReadOnlyTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() == 0) {
            GTEST_SKIP() << "root writes read-only files all the same";
        }
        WriteBytes(Path("durmet.tm"), BytesOf({kLogged}));
        WriteBytes(Path("tmptime1.tm"), BytesOf({kPrevious}));
        WriteBytes(Path("tmptime2.tm"), BytesOf({kPrevious}));
        for (const int which : {1, 2}) {
            WriteRunStateFile(RunStateBeatPath(folder_.Path(), which), kPreviousState);
        }
    }
    std::filesystem::path Path(const char* name) const { return folder_.Path() / name; }

    // Beats until `done` holds or a few seconds passed, retrying waiting runs at every beat.
    void RunHeartbeat(LiveRun& currentRun, const EarlierRunsState& earlierRuns,
                      const std::function<bool()>& done) {
        ExitSignal exitSignal;
        HeartbeatSetup setup{folder_.Path(), kThisBoot, earlierRuns, 1ms, 1ms};
        std::thread heartbeat([&] { HeartbeatThread(currentRun, clock_, exitSignal, setup); });
        for (int wait = 0; wait < 500 && !done(); ++wait) {
            std::this_thread::sleep_for(10ms);
        }
        exitSignal.Set();
        heartbeat.join();
    }

    TempFolder folder_;
    const FakeClock clock_{kNow, 300'000};
};

TEST_F(ReadOnlyTest, AReadOnlyLogKeepsThePreviousRunWaitingUntilItIsWritable) {
    ::chmod(Path("durmet.tm").c_str(), 0444);

    LoadedRunLog loaded = LoadRunLog(clock_, kThisBoot, folder_.Path());

    EXPECT_EQ(loaded.merge, MergeOutcome::KeptPending);
    EXPECT_EQ(RecordsOf(loaded.pastRuns), (std::vector<RunRecord>{kLogged, kPrevious}));
    EXPECT_EQ(ReadBytes(Path("pending.tm")), BytesOf({kPrevious}));
    ::chmod(Path("durmet.tm").c_str(), 0644);
    LiveRun currentRun(loaded.currentRun);
    RunHeartbeat(currentRun, loaded.earlierRuns,
                 [&] { return !std::filesystem::exists(Path("pending.tm")); });
    EXPECT_EQ(ReadBytes(Path("durmet.tm")), BytesOf({kLogged, kPrevious}));
}

TEST_F(ReadOnlyTest, AReadOnlyFolderKeepsThePreviousRunInTheHeartbeatFiles) {
    ::chmod(Path("durmet.tm").c_str(), 0444);
    ::chmod(folder_.Path().c_str(), 0555);

    LoadedRunLog loaded = LoadRunLog(clock_, kThisBoot, folder_.Path());

    EXPECT_EQ(loaded.merge, MergeOutcome::NotStored);
    EXPECT_EQ(RecordsOf(loaded.pastRuns), (std::vector<RunRecord>{kLogged, kPrevious}));
    // The heartbeat files are writable themselves, but hold the only copy of the previous run.
    LiveRun currentRun(loaded.currentRun);
    RunHeartbeat(currentRun, loaded.earlierRuns, [beats = 0]() mutable { return ++beats > 20; });
    EXPECT_EQ(ReadBytes(Path("tmptime1.tm")), BytesOf({kPrevious}));
    EXPECT_EQ(ReadBytes(Path("tmptime2.tm")), BytesOf({kPrevious}));

    ::chmod(folder_.Path().c_str(), 0755);
    RunHeartbeat(currentRun, loaded.earlierRuns,
                 [&] { return ReadBytes(Path("tmptime1.tm")) != BytesOf({kPrevious}); });
    EXPECT_EQ(ReadBytes(Path("pending.tm")), BytesOf({kPrevious}));
    ::chmod(Path("durmet.tm").c_str(), 0644);
    RunHeartbeat(currentRun, loaded.earlierRuns,
                 [&] { return !std::filesystem::exists(Path("pending.tm")); });
    EXPECT_EQ(ReadBytes(Path("durmet.tm")), BytesOf({kLogged, kPrevious}));
}

// A portable copy whose folder turned read-only: the log is still read there, the runs wait in
// the stand-in, the history says why, and once the folder is writable every run reaches the log.
TEST_F(ReadOnlyTest, AReadOnlyFolderKeepsTheRunsInTheStandInAndSaysWhy) {
    const TempFolder state;
    const std::filesystem::path standIn = StandInFolder(state.Path(), folder_.Path());
    const auto makeWritable = [&](bool writable) {
        for (const char* name :
             {"durmet.tm", "tmptime1.tm", "tmptime2.tm", "tmpstate1.tm", "tmpstate2.tm"}) {
            ::chmod(Path(name).c_str(), writable ? 0644 : 0444);
        }
        ::chmod(folder_.Path().c_str(), writable ? 0755 : 0555);
    };
    makeWritable(false);

    const LoadedRunLog loaded = LoadRunLog(clock_, kThisBoot, folder_.Path(), standIn);

    EXPECT_EQ(loaded.merge, MergeOutcome::KeptPending);
    EXPECT_EQ(RecordsOf(loaded.pastRuns), (std::vector<RunRecord>{kLogged, kPrevious}));
    EXPECT_EQ(loaded.heartbeatFolder, standIn);
    EXPECT_NE(loaded.notRecorded.find("cannot write " + Path("tmptime1.tm").string()),
              std::string::npos)
        << loaded.notRecorded;
    const RunHistory history = ReadRunHistory(folder_.Path(), clock_, kThisBoot, standIn);
    EXPECT_EQ(history.liveRunNotRecorded, loaded.notRecorded);
    EXPECT_EQ(RecordsOf(history.pastRuns), (std::vector<RunRecord>{kLogged, kPrevious}));
    EXPECT_EQ(history.states.Find(kPrevious), kPreviousState);
    EXPECT_EQ(ReadRunStates(PendingStatesPath(standIn)), std::vector{kPreviousState});

    makeWritable(true);
    const FakeClock nextBoot{kNow + 86400, 300'000};
    const LoadedRunLog mended = LoadRunLog(nextBoot, kThisBoot + 1, folder_.Path(), standIn);
    EXPECT_EQ(mended.heartbeatFolder, folder_.Path());
    EXPECT_EQ(mended.notRecorded, "");
    EXPECT_EQ(ReadBytes(Path("durmet.tm")), BytesOf({kLogged, kPrevious, loaded.currentRun}));
    EXPECT_FALSE(std::filesystem::exists(HeartbeatPath(standIn, 1)));
    EXPECT_FALSE(std::filesystem::exists(PendingRunsPath(standIn)));
    EXPECT_FALSE(std::filesystem::exists(PendingStatesPath(standIn)));
    // Each run's state once: the previous run's as it waited, the read-only start's own.
    const std::vector<RunState> states = ReadRunStates(RunStatesPath(folder_.Path()));
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], kPreviousState);
    EXPECT_TRUE(IsStateOf(states[1], loaded.currentRun));
}

}  // namespace
}  // namespace veltaro
