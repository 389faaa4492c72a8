// The run history panel on crafted logs, on Qt's offscreen platform.
#include "app/run_history_view.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "app/static_link.h"
#include "platform/interface_language.h"
#include "recorder/recorder_test_support.h"
#include "widget_test_support.h"

namespace veltaro {
namespace {

using testing::LocalSeconds;
using testing::RunStartedAt;

// One hour in milliseconds, the unit run durations are given in; for example 90'000 below reads
// back as 1 minute 30 seconds.
constexpr std::int64_t kHourMs = 3'600'000;

// A log of `count` past runs of one hour each, a day apart, from 2024-01-01 08:00:00.
PastRuns LogOfHourlyRuns(int count) {
    // Runs are pushed oldest first, so day 0 becomes run 1 and the live run comes after them as
    // run count + 1.
    RunRecords records;
    for (int day = 0; day < count; ++day) {
        records.push_back(RunStartedAt(LocalSeconds(2024, 1, 1 + day, 8, 0, 0), kHourMs));
    }
    return PastRuns(std::move(records));
}

class RunHistoryViewTest : public ::testing::Test {
protected:
    // Runs once for the suite, before any widget is built, because Qt widgets need an application
    // object to exist first.
    static void SetUpTestSuite() { testing::WidgetApplication(); }

    // The panel over `log`, laid out in a window of its own, hidden until a test shows it.
    RunHistoryView& Open(PastRuns log) {
        // The log is held in a fixture member, so it lasts for the whole test alongside the view
        // built over it.
        runLog = std::move(log);
        // The view is a child of `window`, so Qt deletes it together with the window; the raw
        // pointer is never freed by hand.
        view = new RunHistoryView(runLog, currentRun, language, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view->RunBox);
        layout->addWidget(view->Trackbar);
        // Every control goes into the layout, so that tests which show the window can click and
        // focus real, laid-out widgets.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 view->LastTimeButton, view->NextTimeButton, view->ThisTimeButton,
                 view->CloseButton, view->AuthorLink}) {
            layout->addWidget(control);
        }
        return *view;
    }

    // Tests change this member and then call RefreshRunView; the view's labels follow the new
    // value.
    int language = kLanguageEnglish;
    // The live run starts at 2024/06/01 09:00:00 with 90'000 ms behind it, which the first test
    // reads back as 0 Hours 01 Minutes 30 Seconds.
    LiveRun currentRun{RunStartedAt(LocalSeconds(2024, 6, 1, 9, 0, 0), 90'000)};
    PastRuns runLog;
    QWidget window;
    // Members are destroyed in reverse order, so `window` and the view it owns go before `runLog`
    // and `currentRun`.
    RunHistoryView* view = nullptr;
};

// With no past runs, the live run is the only run. Its shutdown is Unknown, its run and cumulative
// times are equal, and both step calls leave it on run 1.
TEST_F(RunHistoryViewTest, EmptyLogShowsTheLiveRunAsTheFirst) {
    RunHistoryView& history = Open(PastRuns());
    EXPECT_EQ(history.ViewedRun, 1);
    EXPECT_EQ(history.Trackbar->minimum(), 1);
    EXPECT_EQ(history.Trackbar->maximum(), 1);
    EXPECT_EQ(history.RunBox->title(), "The 1st startup");
    EXPECT_EQ(history.StartupLine->text(), "Startup Time: 2024/06/01 09:00:00");
    EXPECT_EQ(history.ShutdownLine->text(), "Shutdown Time: Unknown");
    EXPECT_EQ(history.RunTimeLine->text(),
              "Run Time: 0 Hours 01 Minutes 30 Seconds  (Sum:0 Days 00 Hours)");
    EXPECT_EQ(history.CumulativeLine->text(),
              "Cumulative Time: 0 Hours 01 Minutes 30 Seconds  (Sum:0 Days 00 Hours)");
    EXPECT_FALSE(history.LastTimeButton->isEnabled());
    EXPECT_FALSE(history.NextTimeButton->isEnabled());
    history.ShowLastTime();
    history.ShowNextTime();
    EXPECT_EQ(history.ViewedRun, 1);
}

// 22 past runs plus the live run make 23. Only 1, 2 and 3 get "st", "nd" and "rd"; 11 to 13 and 21
// to 23 all expect "th".
TEST_F(RunHistoryViewTest, OrdinalsCaptionsAndStepButtonsAlongTheLog) {
    RunHistoryView& history = Open(LogOfHourlyRuns(22));
    EXPECT_EQ(history.Trackbar->maximum(), 23);
    const struct {
        int run;
        const char* caption;
        bool back;
        bool forward;
    } cases[] = {
        {1, "The 1st startup", false, true},   {2, "The 2nd startup", true, true},
        {3, "The 3rd startup", true, true},    {11, "The 11th startup", true, true},
        {12, "The 12th startup", true, true},  {13, "The 13th startup", true, true},
        {21, "The 21th startup", true, true},  {22, "The 22th startup", true, true},
        {23, "The 23th startup", true, false},
    };
    for (const auto& c : cases) {
        // ViewedRun is set directly, and RefreshRunView then carries it to the caption, the
        // accessible name, the trackbar and the step buttons.
        history.ViewedRun = c.run;
        history.RefreshRunView();
        EXPECT_EQ(history.RunBox->title(), c.caption);
        EXPECT_EQ(history.RunBox->accessibleName(), c.caption);
        EXPECT_EQ(history.Trackbar->value(), c.run);
        EXPECT_EQ(history.LastTimeButton->isEnabled(), c.back) << c.run;
        EXPECT_EQ(history.NextTimeButton->isEnabled(), c.forward) << c.run;
    }
    // Run 12 of the log: the eleven hours before it and its own.
    history.ViewedRun = 12;
    history.RefreshRunView();
    EXPECT_EQ(history.CumulativeLine->text(),
              "Cumulative Time: 12 Hours 00 Minutes 00 Seconds  (Sum:0 Days 12 Hours)");
    // Run 12 started 2024/01/12 08:00:00; one hour later gives 09:00:00.
    EXPECT_EQ(history.ShutdownLine->text(), "Shutdown Time: 2024/01/12 09:00:00");
}

// 93'784'000 ms is 93'784 s: 26 h (93'600 s) plus 184 s, that is 3 min 4 s. From 2008/02/28
// 12:00:00 that ends on the leap day, 2008/02/29 14:03:04.
TEST_F(RunHistoryViewTest, LongRunsAndAShutdownPastMidnight) {
    RunHistoryView& history = Open(PastRuns(RunRecords{
        RunStartedAt(LocalSeconds(2008, 2, 28, 12, 0, 0), 93'784'000),
        RunStartedAt(LocalSeconds(2008, 3, 1, 23, 30, 0), 3'600'999),
    }));
    // Two steps back from the live run 3 land on run 1.
    history.ShowLastTime();
    history.ShowLastTime();
    ASSERT_EQ(history.ViewedRun, 1);
    EXPECT_EQ(history.RunTimeLine->text(),
              "Run Time: 26 Hours 03 Minutes 04 Seconds  (Sum:1 Days 02 Hours)");
    EXPECT_EQ(history.ShutdownLine->text(), "Shutdown Time: 2008/02/29 14:03:04");
    // 3'600'999 ms counts as one whole hour. The cumulative time is 26:03:04 + 1:00:00 = 27:03:04,
    // shown as 1 day 3 hours.
    history.ShowNextTime();
    // The odd 999 ms are dropped; the day and the month roll over.
    EXPECT_EQ(history.ShutdownLine->text(), "Shutdown Time: 2008/03/02 00:30:00");
    EXPECT_EQ(history.CumulativeLine->text(),
              "Cumulative Time: 27 Hours 03 Minutes 04 Seconds  (Sum:1 Days 03 Hours)");
}

TEST_F(RunHistoryViewTest, LanguageSwitchRelabelsEverythingAndKeepsTheRunOnView) {
    // Three past runs plus the live run make 4. Two steps back reach run 2, whose cumulative time
    // is two one-hour runs.
    RunHistoryView& history = Open(LogOfHourlyRuns(3));
    history.ShowLastTime();
    history.ShowLastTime();
    ASSERT_EQ(history.ViewedRun, 2);
    language = kLanguageChinese;
    history.RefreshRunView();
    EXPECT_EQ(history.ViewedRun, 2);
    EXPECT_EQ(history.RunBox->title(), "第 2 次启动");
    EXPECT_EQ(history.StartupLine->text(), "开机时间: 2024/01/02 08:00:00");
    EXPECT_EQ(history.ShutdownLine->text(), "关机时间: 2024/01/02 09:00:00");
    EXPECT_EQ(history.RunTimeLine->text(), "运行时间: 1 小时 00 分 00 秒  (合计:0 天 01 小时)");
    EXPECT_EQ(history.CumulativeLine->text(), "累积时间: 2 小时 00 分 00 秒  (合计:0 天 02 小时)");
    EXPECT_EQ(history.LastTimeButton->text(), "上一次(&L)");
    EXPECT_EQ(history.NextTimeButton->text(), "下一次(&N)");
    EXPECT_EQ(history.ThisTimeButton->text(), "本次(&T)");
    EXPECT_EQ(history.CloseButton->text(), "关闭(&C)");
    EXPECT_EQ(history.AuthorLink->text(), "作者: Veltaro 工作室");
    language = kLanguageEnglish;
    history.RefreshRunView();
    EXPECT_EQ(history.LastTimeButton->text(), "&Last Time");
    // The visible text keeps the "&" shortcut marker, while the accessible name drops it.
    EXPECT_EQ(history.LastTimeButton->accessibleName(), "Last Time");
    EXPECT_EQ(history.CloseButton->text(), "&Close");
}

TEST_F(RunHistoryViewTest, ReleasingTheTrackbarOnAPastRunStopsTheLiveUpdates) {
    // Eight past runs put the live run at 9, which is where the panel opens.
    RunHistoryView& history = Open(LogOfHourlyRuns(8));
    window.show();
    ASSERT_EQ(history.ViewedRun, 9);
    EXPECT_TRUE(history.UpdatesLiveRun());

    // While the slider is held down, a value change moves only the slider; the run is shown when
    // it is released.
    history.Trackbar->setSliderDown(true);
    history.Trackbar->setValue(5);
    EXPECT_EQ(history.ViewedRun, 9) << "a drag shows its run only once released";
    history.Trackbar->setSliderDown(false);
    EXPECT_EQ(history.ViewedRun, 5);
    EXPECT_EQ(history.RunBox->title(), "The 5th startup");
    EXPECT_FALSE(history.UpdatesLiveRun());

    // "This time" goes back to the live run and turns its live updates on again.
    QTest::mouseClick(history.ThisTimeButton, Qt::LeftButton);
    EXPECT_EQ(history.ViewedRun, 9);
    EXPECT_TRUE(history.UpdatesLiveRun());
}

TEST_F(RunHistoryViewTest, KeysOnTheTrackbarShowTheirRunAtOnce) {
    RunHistoryView& history = Open(LogOfHourlyRuns(4));
    window.show();
    history.Trackbar->setFocus();
    // A key press is not a drag, so Left moves from run 5 to 4 and Home to 1 with no release.
    QTest::keyClick(history.Trackbar, Qt::Key_Left);
    EXPECT_EQ(history.ViewedRun, 4);
    QTest::keyClick(history.Trackbar, Qt::Key_Home);
    EXPECT_EQ(history.ViewedRun, 1);
    EXPECT_EQ(history.RunBox->title(), "The 1st startup");
}

TEST_F(RunHistoryViewTest, TheLiveRunTicksOnlyWhileTheWindowIsShown) {
    RunHistoryView& history = Open(LogOfHourlyRuns(1));
    // With one past run the live run is 2; while the window is hidden, no timer runs.
    EXPECT_FALSE(history.UpdatesLiveRun()) << "hidden: no timer at all";
    window.show();
    EXPECT_TRUE(history.UpdatesLiveRun());
    const QString before = history.RunTimeLine->text();
    // The heartbeat moves the live run on; the panel follows within a second.
    currentRun.SetDurationMs(2 * kHourMs);
    // The wait allows up to 3000 ms, well over the one-second tick, so a slow machine does not
    // fail the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return history.RunTimeLine->text() != before; }, 3000));
    EXPECT_EQ(history.RunTimeLine->text(),
              "Run Time: 2 Hours 00 Minutes 00 Seconds  (Sum:0 Days 02 Hours)");
    window.hide();
    EXPECT_FALSE(history.UpdatesLiveRun());
    // Shown again, it shows the run as it is now, not as it was when hidden.
    currentRun.SetDurationMs(3 * kHourMs);
    // Showing the window refreshes at once: the new three hours are read right after show(), with
    // no wait.
    window.show();
    EXPECT_EQ(history.RunTimeLine->text(),
              "Run Time: 3 Hours 00 Minutes 00 Seconds  (Sum:0 Days 03 Hours)");
    EXPECT_TRUE(history.UpdatesLiveRun());
}

}  // namespace
}  // namespace veltaro
