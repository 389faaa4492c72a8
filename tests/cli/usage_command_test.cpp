/*
 * Runs the usage command and the run-log summary over a run-record file written in SetUp, with a
 * fake clock that supplies "now" and the time since boot. The two recorded runs, together with the
 * live run implied by the clock, give known per-day and per-month totals. Tests check them as CSV
 * and as bar lines. They also cover how a bad count is refused and how a stored run state makes
 * the totals leave out sleep unless --with-sleep is given. The help text is checked as well.
 */
#include "cli/usage_command.h"

#include <sstream>

#include <gtest/gtest.h>

#include "cli/log_report.h"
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

class UsageCommandTest : public ::testing::Test {
protected:
    // The first run crosses midnight, 23:00 + 3 h, so it counts 3600 s on the 28th and 7200 s on
    // the 29th; the second run fills all of the 30th.
    void SetUp() override {
        // 23:00 for three hours, then a whole day; the live run began at 08:00 today.
        WriteBytes(folder_.Path() / "durmet.tm",
                   BytesOf({RunStartedAt(LocalSeconds(2008, 4, 28, 23, 0, 0), 3 * 3'600'000),
                            RunStartedAt(LocalSeconds(2008, 4, 30, 0, 0, 0), 24 * 3'600'000)}));
    }
    // Appends --data-dir after the test's own arguments; out_ and err_ keep what earlier calls
    // wrote, which one test relies on to see two tables in a row.
    int Run(std::vector<std::string> arguments, std::size_t columns = 0) {
        arguments.insert(arguments.end(), {"--data-dir", folder_.Path().string()});
        return RunUsageCommand(arguments, clock_, columns, out_, err_);
    }

    TempFolder folder_;
    // 2008-05-01 12:00:00, four hours after the boot.
    const FakeClock clock_{LocalSeconds(2008, 5, 1, 12, 0, 0), 4 * 3'600'000};
    std::ostringstream out_;
    std::ostringstream err_;
};

// Four days ending today cover 28 April to 1 May; each line is that day's share of the runs
// described in SetUp and by the clock.
TEST_F(UsageCommandTest, DaysAsCsvWithTheLiveRun) {
    ASSERT_EQ(Run({"--days", "4", "--csv"}), 0);
    EXPECT_EQ(out_.str(),
              "period_start,seconds\n"
              "2008-04-28,3600\n"
              "2008-04-29,7200\n"
              "2008-04-30,86400\n"
              "2008-05-01,14400\n");
}

// With 30 columns the bar gets ten blocks, and the single period shown is the busiest, so its bar
// is full.
TEST_F(UsageCommandTest, LinesWithBarsScaledToTheBusiestPeriod) {
    ASSERT_EQ(Run({"--months", "1", "--now", "2008-04-30 23:00:00"}, 30), 0);
    EXPECT_EQ(out_.str(), "2008-04-01   31.0 h ██████████\n");
}

// A count is accepted only from 1 to 1000; anything else ends with status 2 and names the rejected
// text.
TEST_F(UsageCommandTest, RefusesABadCount) {
    EXPECT_EQ(Run({"--weeks", "0"}), 2);
    EXPECT_EQ(err_.str(), "veltaro-cli usage: --weeks needs a number from 1 to 1000, not '0'\n");
}

// Three runs total 31 h, so the average is 31 h / 3 = 10 h 20 m. The time from the first startup
// on 28 April at 23:00 to now on 1 May at 12:00 is 61 h, and 31 / 61 gives 50.8%.
TEST_F(UsageCommandTest, TheLogSummary) {
    LogOptions options;
    options.dataFolder = folder_.Path();
    options.summary = true;
    ASSERT_EQ(ReportRunLog(options, clock_, 0x2222, out_, err_), 0);
    EXPECT_EQ(out_.str(),
              "Runs: 3\n"
              "First startup: 2008/04/28 23:00:00\n"
              "Last startup: 2008/05/01 08:00:00\n"
              "Total run time: 31 Hours 00 Minutes 00 Seconds  (Sum:1 Days 07 Hours)\n"
              "Average run time: 10 Hours 20 Minutes 00 Seconds  (Sum:0 Days 10 Hours)\n"
              "Longest run: 24 Hours 00 Minutes 00 Seconds  (Sum:1 Days 00 Hours)\n"
              "Shortest run: 3 Hours 00 Minutes 00 Seconds  (Sum:0 Days 03 Hours)\n"
              "Running share of the time since the first startup: 50.8%\n"
              "Clean shutdowns: 0, program exits: 0, unclean ends: 0, unknown: 2\n"
              "Awake: 100.0% of the run time (runs with a known sleep)\n"
              "Longest awake stretch: 4 Hours 00 Minutes 00 Seconds  (Sum:0 Days 04 Hours)\n");
}

// The day-long run slept from 06:00 to 14:00 (its last sleep) and two more hours before that,
// spread over 00:00..06:00; the run of the 28th has no state and counts whole.
TEST_F(UsageCommandTest, AwakeHoursByDefaultAndWithTheSleepWhenAsked) {
    // Rebuilt with the same values as in SetUp, so its start time and boot tag match the run
    // already on record.
    const RunRecord dayLong = RunStartedAt(LocalSeconds(2008, 4, 30, 0, 0, 0), 24 * 3'600'000);
    ASSERT_TRUE(AppendRunStates(RunStatesPath(folder_.Path()),
                                std::vector{RunState{
                                    dayLong.startTime, dayLong.bootTag, dayLong.durationMs,
                                    10 * 3'600'000, 2, RunEnd::Shutdown,
                                    AwakeStretches{10 * 3'600'000, 14 * 3'600'000, 8 * 3'600'000}}},
                                0)
                    .stored);

    // The 30th drops from 86400 to 50400 s: the 10 hours of sleep (36000 s) are left out. With
    // --with-sleep, the next call counts the whole day again.
    ASSERT_EQ(Run({"--days", "4", "--csv"}), 0);
    ASSERT_EQ(Run({"--days", "4", "--csv", "--with-sleep"}), 0);

    EXPECT_EQ(out_.str(),
              "period_start,seconds\n"
              "2008-04-28,3600\n"
              "2008-04-29,7200\n"
              "2008-04-30,50400\n"
              "2008-05-01,14400\n"
              "period_start,seconds\n"
              "2008-04-28,3600\n"
              "2008-04-29,7200\n"
              "2008-04-30,86400\n"
              "2008-05-01,14400\n");
}

TEST_F(UsageCommandTest, HelpSaysWhatIsCounted) {
    ASSERT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out_.str().find("[--with-sleep]"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("counts its whole time"), std::string::npos) << out_.str();
}

}  // namespace
}  // namespace veltaro
