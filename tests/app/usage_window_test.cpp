// The usage window on Qt's offscreen platform: its bars against the logic's figures, the period
// switch, readable bars and its captions in both languages.
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "app/usage/usage_chart.h"
#include "app/usage/usage_dlg.h"
#include "platform/interface_language.h"
#include "recorder/data_files.h"
#include "recorder/record_file.h"
#include "recorder/recorder_test_support.h"
#include "widget_test_support.h"

namespace veltaro {
namespace {

using testing::RunStartedAt;

class UsageWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::WidgetApplication();
        // Two hours yesterday afternoon, and a live run of one hour this morning.
        pastRuns_ =
            PastRuns({RunStartedAt(testing::LocalSeconds(2024, 5, 5, 14, 0, 0), 7'200'000)});
    }

    RecorderFolders Folders() const { return {folder_.Path(), {}}; }

    const testing::FakeClock clock_{testing::LocalSeconds(2024, 5, 6, 10, 0, 0)};
    testing::TempFolder folder_;
    PastRuns pastRuns_;
    // Members are initialised in declaration order, so clock_ is set before live_ reads clock_.now
    // here; the live run therefore starts at 09:00 and lasts one hour.
    const LiveRun live_{RunStartedAt(clock_.now - 3600, 3'600'000)};
};

TEST_F(UsageWindowTest, BarsAreTheLogicsFiguresForEachPeriod) {
    CQuorvaneUsageDlg window(pastRuns_, live_, clock_, kLanguageEnglish, Folders());
    const std::int64_t now = clock_.now;
    const UsageTimeline timeline(pastRuns_, live_.Snapshot());
    for (const auto& [period, count] :
         {std::pair{UsagePeriod::kDay, 30}, std::pair{UsagePeriod::kWeek, 26},
          std::pair{UsagePeriod::kMonth, 12}}) {
        window.ShowPeriod(period);
        // The window's bars must equal the figures UsageTimeline gives for the same runs, with 30
        // bars for days, 26 for weeks and 12 for months.
        EXPECT_EQ(window.Chart().Buckets(), timeline.ByPeriod(period, count, now));
    }
    // The loop ends on the month view, so these buckets cover both runs: two hours yesterday plus
    // one live hour gives 3 * 3600 seconds.
    std::int64_t total = 0;
    for (const UsageBucket& bucket : window.Chart().Buckets()) {
        total += bucket.seconds;
    }
    EXPECT_EQ(total, 3 * 3600);
    // The count of two takes in the past run and the live one.
    EXPECT_TRUE(window.SummaryText().startsWith(QStringLiteral("Runs: 2\n")));
}

// Yesterday's run slept from 14:30 to 15:30: an hour awake by default, both with the box ticked.
TEST_F(UsageWindowTest, AwakeHoursByDefaultAndTheSleepWhenAsked) {
    const RunRecord past = pastRuns_[0];
    const RunState slept{past.startTime,
                         past.bootTag,
                         past.durationMs,
                         3'600'000,
                         1,
                         RunEnd::Shutdown,
                         AwakeStretches{1'800'000, 5'400'000, 3'600'000}};
    // The window reads this run-state file through Folders(), so it must be stored before the
    // window is built; the ASSERT stops the test if it is not.
    ASSERT_TRUE(AppendRunStates(RunStatesPath(folder_.Path()), std::vector{slept}, 0).stored);
    CQuorvaneUsageDlg window(pastRuns_, live_, clock_, kLanguageChinese, Folders());
    // fromEnd 0 is today's bar and 1 is yesterday's, with seconds turned into hours.
    const auto hoursOfDay = [&](std::size_t fromEnd) {
        const std::vector<UsageBucket>& days = window.Chart().Buckets();
        return static_cast<double>(days[days.size() - 1 - fromEnd].seconds) / 3600;
    };
    auto* withSleep = window.findChild<QCheckBox*>();
    ASSERT_NE(withSleep, nullptr);
    EXPECT_EQ(withSleep->accessibleName(), QString::fromUtf8("包括睡眠时间"));
    EXPECT_FALSE(withSleep->isChecked());
    EXPECT_EQ(window.Hours(), UsageHours::kAwake);
    // Awake hours by default: the two-hour run less its one hour of sleep gives 1.0.
    EXPECT_EQ(hoursOfDay(1), 1.0);
    EXPECT_EQ(hoursOfDay(0), 1.0);

    // Ticking the box switches the window to counting the sleep as well.
    withSleep->click();

    EXPECT_EQ(window.Hours(), UsageHours::kWithSleep);
    EXPECT_EQ(hoursOfDay(1), 2.0);
    // With sleep counted, the bars match the plain timeline built without the run-state file.
    EXPECT_EQ(
        window.Chart().Buckets(),
        UsageTimeline(pastRuns_, live_.Snapshot()).ByPeriod(UsagePeriod::kDay, 30, clock_.now));
}

TEST_F(UsageWindowTest, EveryBarCanBeReadAndHasItsPlace) {
    CQuorvaneUsageDlg window(pastRuns_, live_, clock_, kLanguageChinese, Folders());
    // The window is sized and shown so the chart lays out its bars and BarRect has real geometry
    // to test.
    window.resize(720, 560);
    window.show();
    const UsageChart& chart = window.Chart();
    // queryAccessibleInterface takes a non-const object, hence the const_cast on the chart
    // reference.
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(const_cast<UsageChart*>(&chart));
    ASSERT_NE(accessible, nullptr);
    // The chart exposes one accessible child per bar in the 30-day view.
    ASSERT_EQ(accessible->childCount(), 30);
    // Child 29 is today's bar, read out as one hour after a full-width colon in the Chinese
    // caption.
    EXPECT_TRUE(
        accessible->child(29)->text(QAccessible::Name).endsWith(QStringLiteral("：1.0 小时")));
    // Hit-testing the centre of a bar must map back to that bar's index.
    EXPECT_EQ(chart.BarAt(chart.BarRect(29).center()), 29);
    EXPECT_GT(chart.BarRect(28).height(), chart.BarRect(29).height()) << "two hours over one";
}

TEST_F(UsageWindowTest, CaptionsFollowTheLanguage) {
    for (const auto& [language, title, close, days] :
         {std::tuple{kLanguageEnglish, "Usage - Veltaro", "&Close", "&Days"},
          std::tuple{kLanguageChinese, "使用统计 - Veltaro", "关闭(&C)", "按日(&D)"}}) {
        CQuorvaneUsageDlg window(pastRuns_, live_, clock_, language, Folders());
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(title));
        bool closeFound = false;
        // The Close button counts only if its caption and its accessible name both match the
        // expected text.
        for (const QPushButton* button : window.findChildren<QPushButton*>()) {
            closeFound = closeFound || (button->text() == QString::fromUtf8(close) &&
                                        button->accessibleName() == button->text());
        }
        EXPECT_TRUE(closeFound);
        const auto radios = window.findChildren<QRadioButton*>();
        // The three radio buttons are the period choices, and days comes first and starts checked.
        ASSERT_EQ(radios.size(), 3);
        EXPECT_EQ(radios[0]->text(), QString::fromUtf8(days));
        EXPECT_TRUE(radios[0]->isChecked());
    }
}

}  // namespace
}  // namespace veltaro
