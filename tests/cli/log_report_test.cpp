/*
 * Tests ReportRunLog on a temporary data folder that holds a run log and a file with one pending
 * run, using a fake clock and this boot's tag. The fixture writes one logged run and one run from
 * an earlier boot. Each test picks an output form on LogOptions (text, Chinese text, CSV, JSON or
 * summary), calls Report and compares what is written to stdout and stderr. RunStateReportTest
 * adds a run-state file and a heartbeat file, so the awake, asleep, end and longest-stretch values
 * have data behind them. Damaged records and a log that cannot be read cover the failure paths.
 */
#include "cli/log_report.h"

#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "recorder/data_files.h"
#include "recorder/record_file.h"

#include "recorder/recorder_test_support.h"

namespace veltaro {
namespace {

using testing::BytesOf;
using testing::FakeClock;
using testing::LocalSeconds;
using testing::RunStartedAt;
using testing::TempFolder;
using testing::WriteBytes;

// The pending run carries kOldBoot, which is not the boot tag passed to the report, so it is
// listed as an earlier "pending" run rather than as the live one.
constexpr std::uint32_t kOldBoot = 0x1111;
constexpr std::uint32_t kThisBoot = 0x2222;

class ReportRunLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        options_.dataFolder = folder_.Path();
        // Run lengths are in milliseconds: 3'600'999 is reported as 3600 s, so 23:30:00 plus one
        // hour gives a shutdown of 2008/03/02 00:30:00.
        WriteBytes(folder_.Path() / "durmet.tm",
                   BytesOf({RunStartedAt(LocalSeconds(2008, 3, 1, 23, 30, 0), 3'600'999)}));
        // A run before this boot that no start has merged yet.
        const RunRecord pending =
            RunStartedAt(LocalSeconds(2008, 4, 30, 20, 0, 0), 10'800'000, kOldBoot);
        WriteBytes(folder_.Path() / "tmptime1.tm", BytesOf({pending}));
    }

    // Each test changes options_ first and then calls this; the return value is the exit status, 0
    // on success and 1 on an unreadable log.
    int Report() { return ReportRunLog(options_, clock_, kThisBoot, out_, err_); }

    TempFolder folder_;
    LogOptions options_;
    // 2008-05-01 12:00:00, 61 s after the boot.
    const FakeClock clock_{LocalSeconds(2008, 5, 1, 12, 0, 0), 61'500};
    std::ostringstream out_;
    std::ostringstream err_;
};

// Cumulative time adds up milliseconds before truncating: 3'600'999 + 10'800'000 + 61'500 =
// 14'462'499 ms, shown as 4 h 01 min 02 s, one second more than the sum of the rounded run times.
TEST_F(ReportRunLogTest, TextShowsEveryRunThenTheLiveOne) {
    ASSERT_EQ(Report(), 0);

    EXPECT_EQ(out_.str(),
              "The 1st startup\n"
              "Startup Time: 2008/03/01 23:30:00\n"
              "Shutdown Time: 2008/03/02 00:30:00\n"
              "Run Time: 1 Hours 00 Minutes 00 Seconds  (Sum:0 Days 01 Hours)\n"
              "Cumulative Time: 1 Hours 00 Minutes 00 Seconds  (Sum:0 Days 01 Hours)\n"
              "\n"
              "The 2nd startup (not yet written to the log)\n"
              "Startup Time: 2008/04/30 20:00:00\n"
              "Shutdown Time: 2008/04/30 23:00:00\n"
              "Run Time: 3 Hours 00 Minutes 00 Seconds  (Sum:0 Days 03 Hours)\n"
              "Cumulative Time: 4 Hours 00 Minutes 00 Seconds  (Sum:0 Days 04 Hours)\n"
              "\n"
              "The 3rd startup\n"
              "Startup Time: 2008/05/01 11:58:59\n"
              "Shutdown Time: Unknown\n"
              "Run Time: 0 Hours 01 Minutes 01 Seconds  (Sum:0 Days 00 Hours)\n"
              "Cumulative Time: 4 Hours 01 Minutes 02 Seconds  (Sum:0 Days 04 Hours)\n");
    EXPECT_EQ(err_.str(), "");
}

TEST_F(ReportRunLogTest, TextInChinese) {
    options_.language = kLanguageChinese;
    ASSERT_EQ(Report(), 0);

    EXPECT_EQ(out_.str().substr(0, out_.str().find('\n', out_.str().find('\n') + 1)),
              "第 1 次启动\n开机时间: 2008/03/01 23:30:00");
    EXPECT_NE(out_.str().find("关机时间: 未知\n"), std::string::npos);
}

// Awake, asleep and longest-stretch fields stay empty for runs that have no state, while the live
// row has an empty shutdown and the end "running".
TEST_F(ReportRunLogTest, CsvHasOneRowPerRunAndNoShutdownForTheLiveOne) {
    options_.csv = true;
    ASSERT_EQ(Report(), 0);

    EXPECT_EQ(out_.str(),
              "ordinal,startup,shutdown,run_seconds,cumulative_seconds,status,awake_seconds,"
              "asleep_seconds,end,longest_awake_seconds\n"
              "1,2008-03-01 23:30:00,2008-03-02 00:30:00,3600,3600,logged,,,unknown,\n"
              "2,2008-04-30 20:00:00,2008-04-30 23:00:00,10800,14400,pending,,,unknown,\n"
              "3,2008-05-01 11:58:59,,61,14462,live,61,0,running,61\n");
}

// A damaged record keeps its row and ordinal but adds nothing to the cumulative time, so the live
// row's total is 3'600'999 + 61'500 ms = 3662 s.
TEST_F(ReportRunLogTest, DamagedRecordsAreShownSkippedAndCounted) {
    RunRecord damaged = RunStartedAt(LocalSeconds(2008, 3, 2, 8, 0, 0), 1000);
    // A year this far out of range is what makes the record count as damaged.
    damaged.startTime.tm_year = 0x7FFFFFFF;
    WriteBytes(folder_.Path() / "durmet.tm",
               BytesOf({damaged, RunStartedAt(LocalSeconds(2008, 3, 1, 23, 30, 0), 3'600'999)}));
    // Without the pending file, only the two records from the log and the live run remain.
    std::filesystem::remove(folder_.Path() / "tmptime1.tm");
    options_.csv = true;

    ASSERT_EQ(Report(), 0);

    EXPECT_EQ(out_.str(),
              "ordinal,startup,shutdown,run_seconds,cumulative_seconds,status,awake_seconds,"
              "asleep_seconds,end,longest_awake_seconds\n"
              "1,,,,0,damaged,,,unknown,\n"
              "2,2008-03-01 23:30:00,2008-03-02 00:30:00,3600,3600,logged,,,unknown,\n"
              "3,2008-05-01 11:58:59,,61,3662,live,61,0,running,61\n");
    EXPECT_EQ(err_.str(),
              "veltaro-cli log: skipped 1 damaged record(s): shown as such, left out of the "
              "cumulative time\n");
}

// Runs with states: one in the run-state file (awake 40 minutes, asleep 20, awake 30), one only in
// the heartbeat's files that did not keep its stretches, the live one asleep 20 of its 30 minutes
// when the program started; the run from before states were kept stays unknown.
class RunStateReportTest : public ReportRunLogTest {
protected:
    void SetUp() override {
        ReportRunLogTest::SetUp();
        // 5'400'000 ms is a 90-minute run; with 1'800'000 ms asleep, its CSV row shows 3600 s
        // awake and 1800 s asleep.
        const RunRecord shutDown =
            RunStartedAt(LocalSeconds(2008, 4, 1, 8, 0, 0), 5'400'000, 0x0101);
        const RunRecord pending =
            RunStartedAt(LocalSeconds(2008, 4, 30, 20, 0, 0), 10'800'000, kOldBoot);
        WriteBytes(
            folder_.Path() / "durmet.tm",
            BytesOf({RunStartedAt(LocalSeconds(2008, 3, 1, 23, 30, 0), 3'600'999), shutDown}));
        ASSERT_TRUE(
            AppendRunStates(RunStatesPath(folder_.Path()),
                            std::vector{RunState{shutDown.startTime, shutDown.bootTag, 5'400'000,
                                                 1'800'000, 2, RunEnd::Shutdown,
                                                 AwakeStretches{2'400'000, 3'600'000, 1'200'000}}},
                            0)
                .stored);
        // The heartbeat file for the pending run has no sleep, an unclean end and no stretches, so
        // its longest-awake field is empty.
        ASSERT_TRUE(WriteRunStateFile(
            RunStateBeatPath(folder_.Path(), 1),
            {pending.startTime, pending.bootTag, 10'800'000, 0, 0, RunEnd::Unclean, std::nullopt}));
        // 30 minutes since boot, 20 of them asleep: the live run starts at 11:30:00, with 1800 s
        // run, 1200 s asleep and 600 s awake; the cumulative total is 3600 + 5400 + 10800 + 1800 =
        // 21600 s.
        clock_.tick = 30 * 60'000;
        clock_.asleep = 20 * 60'000;
    }
    // This clock hides the base one with a tick of 0, so SetUp can set the tick and sleep
    // afterwards.
    testing::FakeClock clock_{LocalSeconds(2008, 5, 1, 12, 0, 0), 0};
    // Redeclared because the base's Report uses the base clock_, not this one.
    int Report() { return ReportRunLog(options_, clock_, kThisBoot, out_, err_); }
};

TEST_F(RunStateReportTest, CsvAddsAwakeAsleepTheEndAndTheLongestStretchAfterTheColumnsItHad) {
    options_.csv = true;
    ASSERT_EQ(Report(), 0);

    EXPECT_EQ(out_.str(),
              "ordinal,startup,shutdown,run_seconds,cumulative_seconds,status,awake_seconds,"
              "asleep_seconds,end,longest_awake_seconds\n"
              "1,2008-03-01 23:30:00,2008-03-02 00:30:00,3600,3600,logged,,,unknown,\n"
              "2,2008-04-01 08:00:00,2008-04-01 09:30:00,5400,9000,logged,3600,1800,shutdown,2400\n"
              "3,2008-04-30 20:00:00,2008-04-30 23:00:00,10800,19800,pending,10800,0,unclean,\n"
              "4,2008-05-01 11:30:00,,1800,21600,live,600,1200,running,600\n");
}

// Where CSV leaves a field empty, JSON writes null, and each run becomes one element of a single
// array.
TEST_F(RunStateReportTest, JsonIsOneValidObjectPerRunWithUnknownsAsNull) {
    options_.json = true;
    ASSERT_EQ(Report(), 0);

    const nlohmann::json runs = nlohmann::json::parse(out_.str());
    ASSERT_TRUE(runs.is_array());
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0]["end"], "unknown");
    EXPECT_TRUE(runs[0]["awake_seconds"].is_null());
    EXPECT_EQ(runs[1]["startup"], "2008-04-01 08:00:00");
    EXPECT_EQ(runs[1]["shutdown"], "2008-04-01 09:30:00");
    EXPECT_EQ(runs[1]["awake_seconds"], 3600);
    EXPECT_EQ(runs[1]["asleep_seconds"], 1800);
    EXPECT_EQ(runs[1]["suspends"], 2);
    EXPECT_EQ(runs[1]["end"], "shutdown");
    EXPECT_EQ(runs[1]["longest_awake_seconds"], 2400);
    EXPECT_TRUE(runs[2]["longest_awake_seconds"].is_null());
    EXPECT_EQ(runs[2]["status"], "pending");
    EXPECT_EQ(runs[2]["end"], "unclean");
    EXPECT_EQ(runs[3]["status"], "live");
    EXPECT_TRUE(runs[3]["shutdown"].is_null());
    EXPECT_EQ(runs[3]["asleep_seconds"], 1200);
    EXPECT_EQ(runs[3]["cumulative_seconds"], 21600);
}

// Of 5400 + 10800 + 1800 s with a known sleep, 1800 + 0 + 1200 s were asleep.
TEST_F(RunStateReportTest, SummaryCountsTheEndsAndTheShareAwake) {
    // The share awake is (18000 - 3000) / 18000 s = 83.3%; the four ends add up to 3 of the 4
    // runs, because the live run's "running" counts in none of them.
    options_.summary = true;
    ASSERT_EQ(Report(), 0);

    const std::string text = out_.str();
    EXPECT_NE(text.find("Clean shutdowns: 1, program exits: 0, unclean ends: 1, unknown: 1\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Awake: 83.3% of the run time (runs with a known sleep)\n"),
              std::string::npos)
        << text;
    // Of the runs that kept their stretches: 40 minutes before a sleep, 10 before the live one's.
    EXPECT_NE(text.find("Longest awake stretch: 0 Hours 40 Minutes 00 Seconds  (Sum:0 Days 00 "
                        "Hours)\n"),
              std::string::npos)
        << text;
}

// Only the damaged record is left in the log, yet the pending file and the live run still give
// three elements, and the damaged one has null fields.
TEST_F(ReportRunLogTest, JsonOfAnEmptyHistoryAndOfADamagedRecordParses) {
    RunRecord damaged = RunStartedAt(LocalSeconds(2008, 3, 2, 8, 0, 0), 1000);
    damaged.startTime.tm_year = 0x7FFFFFFF;
    WriteBytes(folder_.Path() / "durmet.tm", BytesOf({damaged}));
    options_.json = true;
    ASSERT_EQ(Report(), 0);

    const nlohmann::json runs = nlohmann::json::parse(out_.str());
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0]["status"], "damaged");
    EXPECT_TRUE(runs[0]["startup"].is_null());
    EXPECT_TRUE(runs[0]["run_seconds"].is_null());
}

// A directory in place of the log makes reading fail: exit status 1, nothing on stdout, and one
// line on stderr with the path and the reason.
TEST_F(ReportRunLogTest, AnUnreadableLogIsOneLineOnStderr) {
    std::filesystem::remove(folder_.Path() / "durmet.tm");
    std::filesystem::create_directory(folder_.Path() / "durmet.tm");

    EXPECT_EQ(Report(), 1);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(err_.str(), "veltaro-cli log: cannot read " +
                              (folder_.Path() / "durmet.tm").string() + ": is a directory\n");
}

}  // namespace
}  // namespace veltaro
