/*
 * Checks the text of the run-history view: ordinal captions, run-time and cumulative lines,
 * startup and shutdown lines, and HistoryLinesOfRun, which builds all five lines for one numbered
 * run. Ordinals count from 1. The logged past runs come first, and the live run takes the ordinal
 * just past them. Damaged records keep their ordinal but add nothing to any cumulative sum.
 */
#include "recorder/history_text.h"

#include <gtest/gtest.h>

#include "recorder/recorder_test_support.h"

namespace veltaro {
namespace {

using testing::LocalSeconds;
using testing::RunStartedAt;

constexpr int kEnglish = 9;

// Only 1, 2 and 3 take st, nd and rd; 11 to 13, 21 and 22 all take th. Language 7 gets the same
// English caption as kEnglish.
TEST(HistoryTextTest, OrdinalCaptions) {
    const struct {
        int ordinal;
        int language;
        const char* caption;
    } cases[] = {
        {1, kEnglish, "The 1st startup"},     {2, kEnglish, "The 2nd startup"},
        {3, kEnglish, "The 3rd startup"},     {4, kEnglish, "The 4th startup"},
        {11, kEnglish, "The 11th startup"},   {12, kEnglish, "The 12th startup"},
        {13, kEnglish, "The 13th startup"},   {21, kEnglish, "The 21th startup"},
        {22, kEnglish, "The 22th startup"},   {1, 7, "The 1st startup"},
        {1, kLanguageChinese, "第 1 次启动"}, {21, kLanguageChinese, "第 21 次启动"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OrdinalCaption(c.ordinal, c.language), c.caption)
            << c.ordinal << " in " << c.language;
    }
}

// 93,784,000 ms is 93,784 s, which is 26 h 3 min 4 s, and the sum splits 26 h into 1 day 2 h.
// Hours are not capped at 24, while minutes and seconds are zero-padded. 999 ms truncates to zero.
// 36e15 ms is 1e10 h, and 1e10 / 24 leaves 416,666,666 days and 16 h.
TEST(HistoryTextTest, SpansInHoursAndInDays) {
    const struct {
        std::int64_t milliseconds;
        int language;
        const char* runTime;
        const char* cumulative;
    } cases[] = {
        {93'784'000, kEnglish, "Run Time: 26 Hours 03 Minutes 04 Seconds  (Sum:1 Days 02 Hours)",
         "Cumulative Time: 26 Hours 03 Minutes 04 Seconds  (Sum:1 Days 02 Hours)"},
        {93'784'000, kLanguageChinese, "运行时间: 26 小时 03 分 04 秒  (合计:1 天 02 小时)",
         "累积时间: 26 小时 03 分 04 秒  (合计:1 天 02 小时)"},
        {999, kEnglish, "Run Time: 0 Hours 00 Minutes 00 Seconds  (Sum:0 Days 00 Hours)",
         "Cumulative Time: 0 Hours 00 Minutes 00 Seconds  (Sum:0 Days 00 Hours)"},
        // Beyond what 32 bits of hours hold: 10^10 hours.
        {36'000'000'000'000'000, kEnglish,
         "Run Time: 10000000000 Hours 00 Minutes 00 Seconds  (Sum:416666666 Days 16 Hours)",
         "Cumulative Time: 10000000000 Hours 00 Minutes 00 Seconds  (Sum:416666666 Days 16 Hours)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunTimeLine(c.milliseconds, c.language), c.runTime);
        EXPECT_EQ(CumulativeLine(c.milliseconds, c.language), c.cumulative);
    }
}

TEST(HistoryTextTest, StartupAndShutdownLines) {
    // A 23:30:00 start plus one hour and 999 ms puts the shutdown past midnight.
    const RunRecord run = RunStartedAt(LocalSeconds(2008, 3, 1, 23, 30, 0), 3'600'999);
    const std::tm shutdown = ShutdownTimeOf(run);

    EXPECT_EQ(StartupLine(run.startTime, kEnglish), "Startup Time: 2008/03/01 23:30:00");
    EXPECT_EQ(StartupLine(run.startTime, kLanguageChinese), "开机时间: 2008/03/01 23:30:00");
    // The odd 999 ms are dropped.
    EXPECT_EQ(ShutdownLine(shutdown, kEnglish), "Shutdown Time: 2008/03/02 00:30:00");
    EXPECT_EQ(ShutdownLine(shutdown, kLanguageChinese), "关机时间: 2008/03/02 00:30:00");
    EXPECT_EQ(ShutdownLine(std::nullopt, kEnglish), "Shutdown Time: Unknown");
    EXPECT_EQ(ShutdownLine(std::nullopt, kLanguageChinese), "关机时间: 未知");
}

// Only `good` is sound here: a start year at the int32 maximum, a negative duration and a duration
// at the int64 maximum each count as damage.
TEST(HistoryTextTest, DamagedRecordsKeepTheirPlaceButCountForNothing) {
    const RunRecord good = RunStartedAt(LocalSeconds(2008, 3, 1, 23, 30, 0), 3'600'000);
    RunRecord hugeYear = good;
    hugeYear.startTime.tm_year = std::numeric_limits<std::int32_t>::max();
    RunRecord negative = good;
    negative.durationMs = -5;
    RunRecord endless = good;
    endless.durationMs = std::numeric_limits<std::int64_t>::max();
    const PastRuns logged({hugeYear, good, negative, endless});
    EXPECT_EQ(logged.DamagedCount(), 3u);

    // Ordinal 1 is the huge-year record, so every time field reads as damaged. Its cumulative line
    // is zero because it adds nothing.
    const auto damaged = HistoryLinesOfRun(logged, good, 1, kEnglish);
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->caption, "The 1st startup");
    EXPECT_EQ(damaged->startup, "Startup Time: damaged record");
    EXPECT_EQ(damaged->shutdown, "Shutdown Time: Unknown");
    EXPECT_EQ(damaged->runTime, "Run Time: damaged record");
    EXPECT_EQ(damaged->cumulative, CumulativeLine(0, kEnglish));
    // Ordinal 3 is the negative-duration record. For ordinal 5, the `good` passed as the live run
    // adds its 3,600,000 ms to the one logged good run.
    EXPECT_EQ(HistoryLinesOfRun(logged, good, 3, kLanguageChinese)->runTime,
              "运行时间: 记录已损坏");
    // The live run, 5th, counts only the two good runs.
    EXPECT_EQ(HistoryLinesOfRun(logged, good, 5, kEnglish)->cumulative,
              CumulativeLine(2 * 3'600'000, kEnglish));
}

TEST(HistoryTextTest, RunsNotYetInTheLogSaySo) {
    const RunRecord run = RunStartedAt(LocalSeconds(2008, 3, 1, 23, 30, 0), 3'600'000);
    // The second list holds runs after the logged ones that wait to be written. Ordinals 1 and 2
    // are logged, 3 is waiting and gets the note, and 4 is the live run, which gets none.
    const PastRuns pastRuns({run, run}, {run});

    EXPECT_EQ(HistoryLinesOfRun(pastRuns, run, 2, kEnglish)->caption, "The 2nd startup");
    EXPECT_EQ(HistoryLinesOfRun(pastRuns, run, 3, kEnglish)->caption,
              "The 3rd startup (not yet written to the log)");
    EXPECT_EQ(HistoryLinesOfRun(pastRuns, run, 3, kLanguageChinese)->caption,
              "第 3 次启动（尚未写入记录文件）");
    EXPECT_EQ(HistoryLinesOfRun(pastRuns, run, 4, kEnglish)->caption, "The 4th startup");
}

class HistoryLinesTest : public ::testing::Test {
protected:
    // Two logged runs plus this live run, so ordinals 1 to 3 are valid and 3 is the live one.
    const PastRuns logged_{{
        RunStartedAt(LocalSeconds(2008, 3, 1, 23, 30, 0), 3'600'999),
        RunStartedAt(LocalSeconds(2008, 3, 2, 8, 0, 0), 93'784'000),
    }};
    const RunRecord current_ = RunStartedAt(LocalSeconds(2008, 3, 3, 9, 0, 0), 61'000);
};

TEST_F(HistoryLinesTest, PastRunCountsTheRunsBeforeIt) {
    const auto lines = HistoryLinesOfRun(logged_, current_, 2, kEnglish);

    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->caption, "The 2nd startup");
    EXPECT_EQ(lines->startup, "Startup Time: 2008/03/02 08:00:00");
    // A start at 08:00:00 plus 26 h 3 min 4 s ends at 10:03:04 the next day.
    EXPECT_EQ(lines->shutdown, "Shutdown Time: 2008/03/03 10:03:04");
    EXPECT_EQ(lines->runTime, RunTimeLine(93'784'000, kEnglish));
    // The cumulative sum covers the run itself as well as every run before it.
    EXPECT_EQ(lines->cumulative, CumulativeLine(3'600'999 + 93'784'000, kEnglish));
}

TEST_F(HistoryLinesTest, LiveRunComesLastWithAnUnknownShutdown) {
    const auto lines = HistoryLinesOfRun(logged_, current_, 3, kLanguageChinese);

    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->caption, "第 3 次启动");
    EXPECT_EQ(lines->shutdown, "关机时间: 未知");
    EXPECT_EQ(lines->runTime, RunTimeLine(61'000, kLanguageChinese));
    EXPECT_EQ(lines->cumulative, CumulativeLine(3'600'999 + 93'784'000 + 61'000, kLanguageChinese));
}

TEST_F(HistoryLinesTest, OnlyTheLiveRunSaysWhyItIsNotRecorded) {
    constexpr std::string_view kWhy = "cannot write /data/tmptime1.tm: permission denied";
    // The reason is appended as given, untranslated, and only to the live run's caption.
    EXPECT_EQ(HistoryLinesOfRun(logged_, current_, 3, kEnglish, kWhy)->caption,
              "The 3rd startup (not recorded: cannot write /data/tmptime1.tm: permission denied)");
    EXPECT_EQ(HistoryLinesOfRun(logged_, current_, 3, kLanguageChinese, kWhy)->caption,
              "第 3 次启动（未记录：cannot write /data/tmptime1.tm: permission denied）");
    EXPECT_EQ(HistoryLinesOfRun(logged_, current_, 2, kEnglish, kWhy)->caption, "The 2nd startup");
}

TEST_F(HistoryLinesTest, EmptyLogShowsOnlyTheLiveRun) {
    // With no logged runs, the live run is ordinal 1 and ordinal 2 is past the end.
    const auto lines = HistoryLinesOfRun(PastRuns(), current_, 1, kEnglish);

    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->caption, "The 1st startup");
    EXPECT_EQ(lines->shutdown, "Shutdown Time: Unknown");
    EXPECT_EQ(lines->cumulative, CumulativeLine(61'000, kEnglish));
    EXPECT_FALSE(HistoryLinesOfRun(PastRuns(), current_, 2, kEnglish));
}

TEST_F(HistoryLinesTest, NoLinesOutsideTheRuns) {
    for (const int ordinal : {0, -1, 4}) {
        EXPECT_FALSE(HistoryLinesOfRun(logged_, current_, ordinal, kEnglish)) << ordinal;
    }
}

}  // namespace
}  // namespace veltaro
