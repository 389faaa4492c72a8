/*
 * Drives LoadRunLog against a temporary data folder. The folder holds two heartbeat files
 * (tmptime1.tm, tmptime2.tm), the log durmet.tm, and pending.tm for runs the log can't yet take.
 * On each start, LoadRunLog reads the heartbeat files for the previous run and decides whether
 * that run ended or is still the one in progress. An ended run is appended to the log, kept
 * pending, or left in the heartbeat files, depending on what can be written. The heartbeat files
 * are then rewritten with the current run. CurrentRunAt derives the current run from the clock's
 * wall time and uptime.
 */
#include "recorder/run_log.h"

#include <gtest/gtest.h>

#include "recorder/recorder_test_support.h"

namespace veltaro {
namespace {

using testing::BytesOf;
using testing::FakeClock;
using testing::ReadBytes;
using testing::RecordsOf;
using testing::RunStartedAt;
using testing::TempFolder;
using testing::WriteBytes;

using Bytes = std::vector<std::uint8_t>;
using Runs = std::vector<RunRecord>;

constexpr std::int64_t kNow = 1209614400;  // 2008-05-01 12:00:00 in Asia/Shanghai
constexpr std::uint64_t kFiveMinutes = 300'000;
constexpr std::uint32_t kOldBoot = 0x1111;
constexpr std::uint32_t kThisBoot = 0x2222;
constexpr std::int64_t kThreeHours = 10'800'000;

// A two-hour run that is already in the log before each start.
const RunRecord kLogged = RunStartedAt(1209400000, 7'200'000);
// The last two heartbeats of a three-hour run before this boot.
const RunRecord kOlderBeat = RunStartedAt(1209556800, kThreeHours - 310);
// Both beats share one start and differ only in run time. The twin starts 60 s later with the same
// run time, so it is a different run of equal length.
const RunRecord kNewerBeat = RunStartedAt(1209556800, kThreeHours);
const RunRecord kNewerBeatTwin = RunStartedAt(1209556860, kThreeHours);
// Heartbeats of the run in progress, written before the program was restarted.
const RunRecord kThisRunBeat = RunStartedAt(kNow - 300, 200'000);
const RunRecord kThisRunTaggedBeat = RunStartedAt(kNow - 300, 200'000, kThisBoot);
// A two-minute run before this boot.
const RunRecord kShortRun = RunStartedAt(1209600000, 120'000);
// The same two-minute run, tagged with an earlier boot, which makes it an ended run whatever its
// length.
const RunRecord kShortRunTagged = RunStartedAt(1209600000, 120'000, kOldBoot);

// The bytes of one whole record, as a heartbeat file or the log holds it.
Bytes Whole(const RunRecord& record) {
    return BytesOf({record});
}

// Appends `extra` bytes of 0xEE after the whole records, as a write cut off mid-record would leave
// them.
Bytes WithPartial(std::vector<RunRecord> records, std::size_t extra) {
    Bytes bytes = BytesOf(records);
    bytes.insert(bytes.end(), extra, 0xEE);
    return bytes;
}

// One start scenario: the two heartbeat files as found, the log before (empty writes no log file),
// the boot tag of this start, the expected outcome, and the past runs expected afterwards.
struct MergeCase {
    const char* name;
    std::optional<Bytes> heartbeat1;  // empty: no such file
    std::optional<Bytes> heartbeat2;
    Bytes logBefore;
    std::uint32_t currentBootTag;
    MergeOutcome outcome;
    std::vector<RunRecord> runLog;
};

// Lets gtest name a failing case by its scenario instead of dumping its bytes.
void PrintTo(const MergeCase& c, std::ostream* out) {
    *out << c.name;
}

class LoadRunLogMergeTest : public ::testing::TestWithParam<MergeCase> {
protected:
    TempFolder folder_;
};

// The clock puts uptime at five minutes. An untagged candidate counts as ended only if it ran
// longer than that uptime. A candidate tagged with another boot always counts as ended. With
// current boot tag 0, the run-time test decides even for tagged runs: 120,000 ms is not over
// 300,000, so the run goes on.
TEST_P(LoadRunLogMergeTest, MergesThePreviousRunOnlyWhenItEnded) {
    const MergeCase& param = GetParam();
    const auto path = [&](const char* name) { return folder_.Path() / name; };
    if (param.heartbeat1) {
        WriteBytes(path("tmptime1.tm"), *param.heartbeat1);
    }
    if (param.heartbeat2) {
        WriteBytes(path("tmptime2.tm"), *param.heartbeat2);
    }
    if (!param.logBefore.empty()) {
        WriteBytes(path("durmet.tm"), param.logBefore);
    }
    const FakeClock clock(kNow, kFiveMinutes);

    const LoadedRunLog loaded = LoadRunLog(clock, param.currentBootTag, folder_.Path());

    EXPECT_EQ(loaded.merge, param.outcome);
    EXPECT_EQ(RecordsOf(loaded.pastRuns), param.runLog);
    // The log file is rewritten only on Appended, and then it holds exactly the expected records.
    // So a trailing partial record is cut on that path, while with NoHeartbeat the log keeps its 4
    // stray bytes.
    const Bytes expectedLog =
        param.outcome == MergeOutcome::Appended ? BytesOf(param.runLog) : param.logBefore;
    EXPECT_EQ(ReadBytes(path("durmet.tm")), expectedLog);

    EXPECT_EQ(loaded.currentRun.bootTag, param.currentBootTag);
    EXPECT_EQ(loaded.currentRun.durationMs, static_cast<std::int64_t>(kFiveMinutes));
    // Both heartbeat files already describe the current run, not the merged one.
    EXPECT_EQ(ReadBytes(path("tmptime1.tm")), Whole(loaded.currentRun));
    EXPECT_EQ(ReadBytes(path("tmptime2.tm")), Whole(loaded.currentRun));
}

// When both files hold the same start, the longer run time wins; with equal times, the first file
// wins, as the twin case shows. An empty, cut-short or garbage file yields no candidate. Runs of
// two different earlier boots both go in, ordered by start. A candidate matching the log's last
// record by start and boot gives AlreadyStored, even when its run time is 310 ms short.
INSTANTIATE_TEST_SUITE_P(
    Starts, LoadRunLogMergeTest,
    ::testing::Values(
        MergeCase{"FirstStartEver", {}, {}, {}, kThisBoot, MergeOutcome::NoHeartbeat, {}},
        MergeCase{"ProgramRestartedWithinTheRun",
                  Whole(kThisRunBeat),
                  Whole(kThisRunBeat),
                  Whole(kLogged),
                  kThisBoot,
                  MergeOutcome::RunGoesOn,
                  {kLogged}},
        MergeCase{"ProgramRestartedWithinATaggedRun",
                  Whole(kThisRunTaggedBeat),
                  Whole(kThisRunTaggedBeat),
                  Whole(kLogged),
                  kThisBoot,
                  MergeOutcome::RunGoesOn,
                  {kLogged}},
        MergeCase{"ComputerRestartedAfterThreeHours",
                  Whole(kOlderBeat),
                  Whole(kNewerBeat),
                  Whole(kLogged),
                  kThisBoot,
                  MergeOutcome::Appended,
                  {kLogged, kNewerBeat}},
        MergeCase{"FirstFileLonger",
                  Whole(kNewerBeat),
                  Whole(kOlderBeat),
                  {},
                  kThisBoot,
                  MergeOutcome::Appended,
                  {kNewerBeat}},
        MergeCase{"EqualRunTimesKeepTheFirstFile",
                  Whole(kNewerBeat),
                  Whole(kNewerBeatTwin),
                  {},
                  kThisBoot,
                  MergeOutcome::Appended,
                  {kNewerBeat}},
        MergeCase{"FirstFileEmptied",
                  Bytes{},
                  Whole(kOlderBeat),
                  {},
                  kThisBoot,
                  MergeOutcome::Appended,
                  {kOlderBeat}},
        MergeCase{"OnlySecondFileMissing",
                  Whole(kOlderBeat),
                  {},
                  {},
                  kThisBoot,
                  MergeOutcome::Appended,
                  {kOlderBeat}},
        MergeCase{"BothFilesCutShort",
                  Bytes(47, 1),
                  Bytes{},
                  {},
                  kThisBoot,
                  MergeOutcome::NoHeartbeat,
                  {}},
        MergeCase{"UntaggedRunAsLongAsTheUptimeIsTheRunInProgress",
                  Whole(RunStartedAt(kNow - 300, kFiveMinutes)),
                  Whole(RunStartedAt(kNow - 300, kFiveMinutes)),
                  {},
                  kThisBoot,
                  MergeOutcome::RunGoesOn,
                  {}},
        MergeCase{"UntaggedRunAMillisecondLongerThanTheUptimeEnded",
                  Whole(RunStartedAt(kNow - 300, kFiveMinutes + 1)),
                  {},
                  {},
                  kThisBoot,
                  MergeOutcome::Appended,
                  {RunStartedAt(kNow - 300, kFiveMinutes + 1)}},
        MergeCase{"GarbageInTheHeartbeatFilesIsNoCandidate",
                  Bytes(48, 0xA5),
                  WithPartial({}, 48),
                  Whole(kLogged),
                  kThisBoot,
                  MergeOutcome::NoHeartbeat,
                  {kLogged}},
        MergeCase{"UntaggedShortRunIsTakenForTheRunInProgress",
                  Whole(kShortRun),
                  Whole(kShortRun),
                  {},
                  kThisBoot,
                  MergeOutcome::RunGoesOn,
                  {}},
        MergeCase{"ShortRunOfAnEarlierBoot",
                  Whole(kShortRunTagged),
                  Whole(kShortRunTagged),
                  {},
                  kThisBoot,
                  MergeOutcome::Appended,
                  {kShortRunTagged}},
        MergeCase{"UnknownCurrentBootFallsBackToTheRunTime",
                  Whole(kShortRunTagged),
                  Whole(kShortRunTagged),
                  {},
                  0,
                  MergeOutcome::RunGoesOn,
                  {}},
        // A kill between the two heartbeat rewrites of a start: the second file still holds the
        // run the log already ends with, 310 ms short of its last state.
        MergeCase{"RunAlreadyAtTheLogsEndWithAnOlderRunTime",
                  Whole(kThisRunTaggedBeat),
                  Whole(RunStartedAt(1209556800, kThreeHours - 310, kOldBoot)),
                  BytesOf({kLogged, RunStartedAt(1209556800, kThreeHours, kOldBoot)}),
                  kThisBoot,
                  MergeOutcome::AlreadyStored,
                  {kLogged, RunStartedAt(1209556800, kThreeHours, kOldBoot)}},
        // The same kill, and then the computer was restarted: the first file holds the run of
        // that start, shorter than the logged one beside it, and only the log lacks it.
        MergeCase{"ShortRunOfAStartStoppedBetweenItsRewritesBesideTheLoggedOne",
                  Whole(kShortRunTagged),
                  Whole(RunStartedAt(1209556800, kThreeHours - 310, 0x0999)),
                  BytesOf({kLogged, RunStartedAt(1209556800, kThreeHours, 0x0999)}),
                  kThisBoot,
                  MergeOutcome::Appended,
                  {kLogged, RunStartedAt(1209556800, kThreeHours, 0x0999), kShortRunTagged}},
        MergeCase{"RunsOfTwoEarlierBootsGoInByTheirStart",
                  Whole(kShortRunTagged),
                  Whole(RunStartedAt(1209556800, kThreeHours, 0x0999)),
                  Whole(kLogged),
                  kThisBoot,
                  MergeOutcome::Appended,
                  {kLogged, RunStartedAt(1209556800, kThreeHours, 0x0999), kShortRunTagged}},
        MergeCase{"PartialRecordLeftByACrashIsCut",
                  Whole(kOlderBeat),
                  Whole(kNewerBeat),
                  WithPartial({kLogged}, 30),
                  kThisBoot,
                  MergeOutcome::Appended,
                  {kLogged, kNewerBeat}},
        MergeCase{"HundredByteLogWithNothingToMerge",
                  {},
                  {},
                  WithPartial({kLogged, kNewerBeat}, 4),
                  kThisBoot,
                  MergeOutcome::NoHeartbeat,
                  {kLogged, kNewerBeat}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The parameter is the current boot tag: a real one, or 0 for an unknown boot.
class SecondStartTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SecondStartTest, RightAfterAMergeAppendsNothing) {
    const std::uint32_t currentBootTag = GetParam();
    // With an unknown boot, the previous run is left untagged, so only its length shows it ended.
    const RunRecord previous = RunStartedAt(1209556800, kThreeHours, currentBootTag ? kOldBoot : 0);
    TempFolder folder;
    WriteBytes(folder.Path() / "tmptime1.tm", Whole(previous));
    WriteBytes(folder.Path() / "tmptime2.tm", Whole(previous));
    FakeClock clock(kNow, kFiveMinutes);
    ASSERT_EQ(LoadRunLog(clock, currentBootTag, folder.Path()).merge, MergeOutcome::Appended);

    // Started again before the heartbeat's first write.
    clock.tick += 100;
    // The heartbeat files now hold the run written by the first load. Tagged, it belongs to this
    // boot. Untagged, its 300,000 ms is not longer than the new 300,100 ms uptime. So either way,
    // nothing more is merged.
    const LoadedRunLog again = LoadRunLog(clock, currentBootTag, folder.Path());

    EXPECT_EQ(again.merge, MergeOutcome::RunGoesOn);
    EXPECT_EQ(RecordsOf(again.pastRuns), (std::vector<RunRecord>{previous}));
}

INSTANTIATE_TEST_SUITE_P(BootTags, SecondStartTest, ::testing::Values(kThisBoot, 0u));

// The log can't take the previous run (a folder in its place stands for a full disk or a
// read-only file): it waits in pending.tm, shows as a past run, and reaches the log once it can.
TEST(LoadRunLogTest, APreviousRunTheLogCantTakeWaitsForIt) {
    TempFolder folder;
    const auto path = [&](const char* name) { return folder.Path() / name; };
    WriteBytes(path("tmptime1.tm"), Whole(kNewerBeat));
    // A directory where the log file belongs makes every write to the log fail.
    std::filesystem::create_directory(path("durmet.tm"));
    FakeClock clock(kNow, kFiveMinutes);

    const LoadedRunLog first = LoadRunLog(clock, kThisBoot, folder.Path());

    EXPECT_EQ(first.merge, MergeOutcome::KeptPending);
    EXPECT_EQ(RecordsOf(first.pastRuns), (std::vector<RunRecord>{kNewerBeat}));
    EXPECT_TRUE(first.pastRuns.IsUnwritten(0));
    EXPECT_TRUE(first.earlierRuns.waiting);
    EXPECT_FALSE(first.earlierRuns.heldInHeartbeat);
    EXPECT_EQ(ReadBytes(path("pending.tm")), Whole(kNewerBeat));
    // The previous run is safe in pending.tm, so the heartbeat file is free to take the current
    // run.
    EXPECT_EQ(ReadBytes(path("tmptime1.tm")), Whole(first.currentRun));

    // Restarted in the same boot while the log is still unwritable, then after it was mended.
    clock.tick += 1000;
    // The heartbeat files describe this boot's run, so the restart merges nothing and pending.tm
    // stays as it was.
    EXPECT_EQ(LoadRunLog(clock, kThisBoot, folder.Path()).merge, MergeOutcome::RunGoesOn);
    EXPECT_EQ(ReadBytes(path("pending.tm")), Whole(kNewerBeat));
    std::filesystem::remove(path("durmet.tm"));
    // With the log writable again, the pending run is appended and pending.tm is removed.
    const LoadedRunLog mended = LoadRunLog(clock, kThisBoot, folder.Path());

    EXPECT_EQ(RecordsOf(mended.pastRuns), (std::vector<RunRecord>{kNewerBeat}));
    EXPECT_FALSE(mended.pastRuns.IsUnwritten(0));
    EXPECT_FALSE(mended.earlierRuns.waiting);
    EXPECT_EQ(ReadBytes(path("durmet.tm")), Whole(kNewerBeat));
    EXPECT_FALSE(std::filesystem::exists(path("pending.tm")));
}

// When not even pending.tm can be written, the heartbeat files are the run's only home: they are
// left as they are, and the heartbeat is told to leave them.
TEST(LoadRunLogTest, APreviousRunNothingCanTakeStaysInTheHeartbeatFiles) {
    TempFolder folder;
    const auto path = [&](const char* name) { return folder.Path() / name; };
    WriteBytes(path("tmptime1.tm"), Whole(kOlderBeat));
    WriteBytes(path("tmptime2.tm"), Whole(kNewerBeat));
    std::filesystem::create_directory(path("durmet.tm"));
    std::filesystem::create_directory(path("pending.tm"));
    const FakeClock clock(kNow, kFiveMinutes);

    const LoadedRunLog loaded = LoadRunLog(clock, kThisBoot, folder.Path());

    EXPECT_EQ(loaded.merge, MergeOutcome::NotStored);
    EXPECT_TRUE(loaded.earlierRuns.heldInHeartbeat);
    EXPECT_EQ(RecordsOf(loaded.pastRuns), (std::vector<RunRecord>{kNewerBeat}));
    // Unlike the usual start, the heartbeat files are not overwritten with the current run,
    // because they hold the only copy of the previous run.
    EXPECT_EQ(ReadBytes(path("tmptime1.tm")), Whole(kOlderBeat));
    EXPECT_EQ(ReadBytes(path("tmptime2.tm")), Whole(kNewerBeat));
}

TEST(LoadRunLogTest, DamagedRecordsOfTheLogKeepTheirPlace) {
    TempFolder folder;
    RunRecord damaged = kLogged;
    damaged.startTime.tm_year = 0x7FFFFFFF;
    WriteBytes(folder.Path() / "durmet.tm", BytesOf({kLogged, damaged, kNewerBeat}));
    const FakeClock clock(kNow, kFiveMinutes);

    const LoadedRunLog loaded = LoadRunLog(clock, kThisBoot, folder.Path());

    EXPECT_EQ(RecordsOf(loaded.pastRuns), (std::vector<RunRecord>{kLogged, damaged, kNewerBeat}));
    EXPECT_EQ(loaded.pastRuns.DamagedCount(), 1u);
    // CumulativeMsBefore(3) sums indices 0 to 2 and skips the damaged one: 7,200,000 + 10,800,000
    // ms.
    EXPECT_EQ(loaded.pastRuns.CumulativeMsBefore(3), kLogged.durationMs + kNewerBeat.durationMs);
}

TEST(LoadRunLogTest, CreatesAMissingDataFolderForTheHeartbeat) {
    TempFolder folder;
    // Neither nested folder exists yet, so LoadRunLog has to create both before it writes the
    // heartbeat.
    const auto dataFolder = folder.Path() / "share" / "veltaro";
    const FakeClock clock(kNow, kFiveMinutes);

    const LoadedRunLog loaded = LoadRunLog(clock, kThisBoot, dataFolder);

    EXPECT_EQ(loaded.merge, MergeOutcome::NoHeartbeat);
    EXPECT_EQ(ReadBytes(dataFolder / "tmptime1.tm"), Whole(loaded.currentRun));
}

TEST(CurrentRunTest, KeepsTheStartOfAHeartbeatOfThisBootOnly) {
    const FakeClock clock(kNow, kFiveMinutes);
    const RunRecord computed = CurrentRunAt(clock, kThisBoot);
    // The beat starts 301 s before now, one second before the computed start, so the test can tell
    // which start was kept.
    const RunRecord beat = RunStartedAt(kNow - 301, 200'000, kThisBoot);

    EXPECT_EQ(CurrentRunAt(clock, kThisBoot, Runs{beat}).startTime, beat.startTime);
    EXPECT_EQ(CurrentRunAt(clock, kThisBoot, Runs{kShortRunTagged, beat}).startTime,
              beat.startTime);
    // A beat of another boot, or an untagged beat, does not lend its start.
    for (const RunRecord& other : {kShortRunTagged, kThisRunBeat}) {
        EXPECT_EQ(CurrentRunAt(clock, kThisBoot, Runs{other}).startTime, computed.startTime);
    }
    // With current boot tag 0, even a beat tagged 0 is not taken as this boot's.
    EXPECT_EQ(CurrentRunAt(clock, 0, Runs{RunStartedAt(kNow - 301, 200'000, 0)}).startTime,
              computed.startTime);
}

TEST(CurrentRunTest, StartsTheWholeSecondsOfUptimeBeforeNow) {
    const StartTime expected{57, 57, 10, 1, 4, 108, 4, 121, 0};  // Thursday 2008-05-01 10:57:57
    // Both uptimes are 1 h 2 min 3 s in whole seconds, so the start is the same for both. The
    // duration, though, keeps the full milliseconds, including the 999.
    for (const std::uint64_t tickMs : {3'723'000ull, 3'723'999ull}) {
        const FakeClock clock(kNow, tickMs);
        const RunRecord run = CurrentRunAt(clock, kThisBoot);

        EXPECT_EQ(run.startTime, expected) << tickMs;
        EXPECT_EQ(run.bootTag, kThisBoot);
        EXPECT_EQ(run.durationMs, static_cast<std::int64_t>(tickMs));
    }
}

}  // namespace
}  // namespace veltaro
