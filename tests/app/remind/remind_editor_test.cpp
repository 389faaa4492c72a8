// The remind plan editor on Qt's offscreen platform, on a plan tree in memory and a clock that
// stands on Wednesday 2008-06-04 10:00:00.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QTreeWidget>

#include "app/dialog_units.h"
#include "app/remind/remind_dlg.h"
#include "calendar/official_schedule.h"
#include "fake_clock.h"
#include "remind/remind_plan_edit.h"
#include "widget_test_support.h"

namespace veltaro {
namespace {

using testing::FakeClock;

constexpr int kChinese = 4;
constexpr int kEnglish = 9;
// Day 14034 since the epoch plus 7200 s, that is 02:00 UTC, which reads as 10:00 in a UTC+8 zone.
constexpr std::int64_t kWednesdayTenOClock = 1212544800;

class RemindEditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::WidgetApplication(); }

    // Builds the tree the editor edits: date plans go inside DateType and weekly plans inside
    // WeeklyType, both under RemindList.
    void Load(std::string_view datePlans, std::string_view weeklyPlans) {
        ASSERT_TRUE(document.LoadXml("<Quorvane><RemindList><DateType>" + std::string(datePlans) +
                                     "</DateType><WeeklyType>" + std::string(weeklyPlans) +
                                     "</WeeklyType></RemindList></Quorvane>"));
    }

    // The editor works on document and clock in place, so both must outlive it, and the fixture
    // holds them for the whole test; wake false makes it note that wake-up isn't available.
    std::unique_ptr<CQuorvaneRemindDlg> Open(int language = kEnglish, bool wake = true) {
        return std::make_unique<CQuorvaneRemindDlg>(document, language, clock, wake);
    }

    // Each row's columns joined by '|', and its item value.
    static std::vector<std::pair<QString, int>> Rows(const CQuorvaneRemindDlg& editor) {
        std::vector<std::pair<QString, int>> rows;
        for (int index = 0; index < editor.PlanList->topLevelItemCount(); ++index) {
            const QTreeWidgetItem* row = editor.PlanList->topLevelItem(index);
            QStringList columns;
            // The four columns are occurrence, action, message and days until the plan next comes,
            // as in "2008/06/15 09:00:00|Shutdown|A|11".
            for (int column = 0; column < 4; ++column) {
                columns << row->text(column);
            }
            // Date plans carry their index in the date list and weekly plans 500 plus theirs, so
            // the first weekly plan reads 500.
            rows.emplace_back(columns.join('|'),
                              row->data(0, CQuorvaneRemindDlg::kItemValueRole).toInt());
        }
        return rows;
    }

    // itemClicked is emitted by hand because setCurrentItem does not emit it; QTreeWidget sends it
    // only for a mouse click.
    static void Click(CQuorvaneRemindDlg& editor, int row) {
        QTreeWidgetItem* item = editor.PlanList->topLevelItem(row);
        editor.PlanList->setCurrentItem(item);
        emit editor.PlanList->itemClicked(item, 0);
    }

    // The controls that edit a plan, their labels and the seven weekday boxes, all disabled until
    // New Plan starts an edit.
    static std::vector<QWidget*> Inputs(const CQuorvaneRemindDlg& editor) {
        std::vector<QWidget*> inputs = {
            editor.DateRadio, editor.WeeklyRadio,  editor.YearList,    editor.MonthList,
            editor.DayList,   editor.LunarBox,     editor.TimePicker,  editor.ActionList,
            editor.Message,   editor.SetTimeLabel, editor.ActionLabel, editor.MessageLabel};
        inputs.insert(inputs.end(), editor.WeekdayBoxes.begin(), editor.WeekdayBoxes.end());
        return inputs;
    }

    CTessvarXmlParse document;
    FakeClock clock{kWednesdayTenOClock};
};

TEST_F(RemindEditorTest, OpensWithEveryInputDisabledAndNewPlanThenSaveAddsADatePlan) {
    Load("", "");
    const auto editor = Open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Remind Plan - Veltaro"));
    EXPECT_EQ(editor->PlanList->topLevelItemCount(), 0);
    for (QWidget* input : Inputs(*editor)) {
        EXPECT_FALSE(input->isEnabled()) << input->accessibleName().toStdString();
    }
    EXPECT_FALSE(editor->DateRadio->isChecked() || editor->WeeklyRadio->isChecked());
    for (QWidget* always :
         {static_cast<QWidget*>(editor->PlanList), static_cast<QWidget*>(editor->NewPlanButton),
          static_cast<QWidget*>(editor->DeleteButton),
          static_cast<QWidget*>(editor->CloseButton)}) {
        EXPECT_TRUE(always->isEnabled());
    }
    // Entry 0 is the wildcard and entries 1 to 131 the years 1970 to 2100, so a stored year sits
    // at its value minus 1969.
    EXPECT_EQ(editor->YearList->count(), 132);
    EXPECT_EQ(editor->YearList->itemText(131), QStringLiteral("2100"));
    // An action code is its index in ActionList, here 7.
    EXPECT_EQ(editor->ActionList->itemText(7), QStringLiteral("Restore(PowerOn)"));

    QSignalSpy changes(editor.get(), &CQuorvaneRemindDlg::plansChanged);
    // The first click starts an edit and turns the button into Save; the second, further down,
    // stores the plan and emits plansChanged once.
    editor->NewPlanButton->click();
    EXPECT_EQ(editor->NewPlanButton->text(), QStringLiteral("&Save"));
    EXPECT_TRUE(editor->DateRadio->isChecked());
    for (QWidget* input :
         {static_cast<QWidget*>(editor->YearList), static_cast<QWidget*>(editor->LunarBox),
          static_cast<QWidget*>(editor->TimePicker), static_cast<QWidget*>(editor->Message)}) {
        EXPECT_TRUE(input->isEnabled()) << input->accessibleName().toStdString();
    }
    EXPECT_FALSE(editor->WeekdayBoxes[0]->isEnabled());
    // As the keyboard's arrows or a screen reader check them, without a click.
    editor->WeeklyRadio->setChecked(true);
    EXPECT_TRUE(editor->WeekdayBoxes[0]->isEnabled());
    // Weekly and date inputs exclude each other: whichever radio is on disables the other side's
    // controls.
    EXPECT_FALSE(editor->YearList->isEnabled());
    editor->DateRadio->setChecked(true);
    EXPECT_FALSE(editor->WeekdayBoxes[0]->isEnabled());
    EXPECT_TRUE(editor->YearList->isEnabled());

    editor->NewPlanButton->click();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(editor->NewPlanButton->text(), QStringLiteral("&New Plan"));
    EXPECT_FALSE(editor->YearList->isEnabled());
    // A new plan takes wildcards for year and day, action 0, the clock's hour 10 and an empty
    // message.
    const CTessvarXmlParse& plan = GetDatePlanList(document).GetChildAt(0);
    EXPECT_EQ(plan.GetAttribute("Year"), "Any");
    EXPECT_EQ(plan.GetAttribute("Day"), "Any");
    EXPECT_EQ(plan.GetAttribute("Action"), "0");
    EXPECT_EQ(plan.GetAttribute("Hour"), "10");
    EXPECT_EQ(plan.GetText(), "");
    // Today at 10:00:00, with no action name or message, 0 days away.
    EXPECT_EQ(Rows(*editor),
              (std::vector<std::pair<QString, int>>{{"2008/06/04 10:00:00|||0", 0}}));
}

TEST_F(RemindEditorTest, ChineseWildcardsAreStoredInChinese) {
    Load("", "");
    const auto editor = Open(kChinese);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("提醒计划 - Veltaro"));
    EXPECT_EQ(editor->NewPlanButton->text(), QStringLiteral("新计划(&N)"));
    editor->NewPlanButton->click();
    EXPECT_EQ(editor->NewPlanButton->text(), QStringLiteral("保存(&S)"));
    editor->NewPlanButton->click();
    // The wildcard is written in the editor's language, so the Chinese editor stores 任意 where the
    // English one stores Any.
    EXPECT_EQ(GetDatePlanList(document).GetChildAt(0).GetAttribute("Month"), "任意");
}

TEST_F(RemindEditorTest, ListsEachPlanWithItsOccurrenceActionMessageAndDays) {
    Load(R"(<Item Year="2008" Month="6" Day="15" Hour="9" Action="2">A</Item>)"
         R"(<Item Year="2008" Month="2" Day="31" Hour="9" Action="12">hand-edited</Item>)",
         R"(<Item Weekly="17" Hour="7" Minute="5" Second="30" Action="7">W</Item>)");
    const auto english = Open();
    // Feb 31 never occurs, so its days read never, and action 12 has no name, so it reads ?.
    // Weekly 17 is bits 0 and 4, the first and fifth weekday boxes; from Wednesday 10:00 the next
    // is Friday 07:05:30, 2 days on, with the day name padded to a fixed width.
    EXPECT_EQ(Rows(*english), (std::vector<std::pair<QString, int>>{
                                  {"2008/06/15 09:00:00|Shutdown|A|11", 0},
                                  {"2008/02/31 09:00:00|?|hand-edited|never", 1},
                                  {"Friday     07:05:30|Restore(PowerOn)|W|2", 500}}));
    const auto chinese = Open(kChinese);
    EXPECT_EQ(Rows(*chinese)[1].first, QStringLiteral("2008/02/31 09:00:00|?|hand-edited|永不"));
    EXPECT_EQ(Rows(*chinese)[2].first, QStringLiteral("星期五     07:05:30|恢复(开机)|W|2"));

    // The clock was set a day on: the rows follow once filled again.
    clock.now += 24 * 3600;
    // The rows are computed from the clock only when filled, so the moved clock shows after
    // FillPlanList: 11 days become 10 and 2 become 1.
    english->FillPlanList();
    EXPECT_EQ(Rows(*english)[0].first, QStringLiteral("2008/06/15 09:00:00|Shutdown|A|10"));
    EXPECT_EQ(Rows(*english)[2].first, QStringLiteral("Friday     07:05:30|Restore(PowerOn)|W|1"));
}

TEST_F(RemindEditorTest, DeletesOnlyTheTopmostSelectedPlanAndNothingWithoutASelection) {
    Load(R"(<Item Day="10">first</Item><Item Day="11">second</Item><Item Day="12">third</Item>)",
         R"(<Item Weekly="1">weekly</Item>)");
    const auto editor = Open();
    QSignalSpy changes(editor.get(), &CQuorvaneRemindDlg::plansChanged);
    // With nothing selected the delete changes nothing and emits no signal.
    editor->DeleteButton->click();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(editor->PlanList->topLevelItemCount(), 4);

    editor->PlanList->topLevelItem(0)->setSelected(true);
    editor->PlanList->topLevelItem(2)->setSelected(true);
    editor->DeleteButton->click();
    EXPECT_EQ(changes.count(), 1);
    // Items without Year or Month are wildcards, so Day 11 comes 7 days after June 4, and weekly
    // 1, the first box, comes 5 days on; the two date plans left are renumbered 0 and 1, while the
    // weekly one stays 500.
    const auto rows = Rows(*editor);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].first.endsWith("|second|7")) << rows[0].first.toStdString();
    EXPECT_EQ(rows[0].second, 0);
    EXPECT_EQ(rows[1].second, 1);
    EXPECT_TRUE(rows[2].first.endsWith("|weekly|5")) << rows[2].first.toStdString();
    EXPECT_EQ(rows[2].second, 500);
}

TEST_F(RemindEditorTest, AClickedPlanFillsTheInputsAndServesAsTheStartOfANewOne) {
    Load(R"(<Item Lunar="1" Year="1970" Month="8" Day="15" Hour="20" Action="1">moon</Item>)"
         R"(<Item Year="2101" Month="13" Day="40" Action="9">hand-edited</Item>)",
         R"(<Item Weekly="17" Hour="7" Minute="5" Second="30" Action="6">weekly</Item>)");
    const auto editor = Open();
    Click(*editor, 0);
    EXPECT_TRUE(editor->DateRadio->isChecked());
    // Each list keeps its wildcard at index 0, so month 8 and day 15 land on indexes 8 and 15, and
    // year 1970 on 1.
    EXPECT_EQ(editor->YearList->currentIndex(), 1);
    EXPECT_EQ(editor->MonthList->currentIndex(), 8);
    EXPECT_EQ(editor->DayList->currentIndex(), 15);
    EXPECT_TRUE(editor->LunarBox->isChecked());
    EXPECT_EQ(editor->ActionList->currentIndex(), 1);
    EXPECT_EQ(editor->TimePicker->time(), QTime(20, 0, 0));
    EXPECT_EQ(editor->Message->toPlainText(), QStringLiteral("moon"));
    EXPECT_FALSE(editor->YearList->isEnabled()) << "a click enables nothing";

    // Values the lists lack leave them without a choice; a save then stores the first entries.
    Click(*editor, 1);
    // Year 2101, month 13, day 40 and action 9 are not in the lists, so each list is left at -1
    // rather than clamped.
    EXPECT_EQ(editor->YearList->currentIndex(), -1);
    EXPECT_EQ(editor->MonthList->currentIndex(), -1);
    EXPECT_EQ(editor->DayList->currentIndex(), -1);
    EXPECT_EQ(editor->ActionList->currentIndex(), -1);
    // New Plan starts from the clicked plan's inputs; lists at -1 save their first entries, Any
    // and action 0, the message is kept, and the copy is appended as the third date plan.
    editor->NewPlanButton->click();
    editor->NewPlanButton->click();
    const CTessvarXmlParse& saved = GetDatePlanList(document).GetChildAt(2);
    EXPECT_EQ(saved.GetAttribute("Year"), "Any");
    EXPECT_EQ(saved.GetAttribute("Month"), "Any");
    EXPECT_EQ(saved.GetAttribute("Day"), "Any");
    EXPECT_EQ(saved.GetAttribute("Action"), "0");
    EXPECT_EQ(saved.GetText(), "hand-edited");

    Click(*editor, 3);  // the weekly plan, after the three date plans
    EXPECT_TRUE(editor->WeeklyRadio->isChecked());
    EXPECT_FALSE(editor->DateRadio->isChecked());
    // Showing a weekly plan resets the month list to its first entry and clears the lunar box.
    EXPECT_EQ(editor->MonthList->currentIndex(), 0);
    EXPECT_FALSE(editor->LunarBox->isChecked());
    std::vector<bool> ticked;
    for (const QCheckBox* box : editor->WeekdayBoxes) {
        ticked.push_back(box->isChecked());
    }
    // Weekly 17 is 1 + 16: the first and fifth boxes.
    EXPECT_EQ(ticked, (std::vector<bool>{true, false, false, false, true, false, false}));
    // Editing the weekly copy enables the weekday boxes and leaves the date lists off.
    editor->NewPlanButton->click();
    EXPECT_TRUE(editor->WeekdayBoxes[2]->isEnabled());
    EXPECT_FALSE(editor->YearList->isEnabled());
    editor->NewPlanButton->click();
    ASSERT_EQ(GetWeeklyPlanList(document).GetChildCount(), 2);
    const CTessvarXmlParse& copy = GetWeeklyPlanList(document).GetChildAt(1);
    EXPECT_EQ(copy.GetAttribute("Weekly"), "17");
    EXPECT_EQ(copy.GetAttribute("Action"), "6");
    EXPECT_EQ(copy.GetAttribute("Second"), "30");
    EXPECT_EQ(copy.GetText(), "weekly");
}

TEST_F(RemindEditorTest, RefusesTheFiveHundredAndFirstDatePlanButTakesAWeeklyOne) {
    Load("", "");
    // Fills the date list up to its limit straight in the tree, without the editor.
    for (int index = 0; index < kDatePlanLimit; ++index) {
        ASSERT_TRUE(AppendDatePlan(document, "Any", "Any", "1", false, 1, 9, 0, 0, "m"));
    }
    const auto editor = Open();
    QSignalSpy changes(editor.get(), &CQuorvaneRemindDlg::plansChanged);
    editor->NewPlanButton->click();
    editor->NewPlanButton->click();
    // The refusal box is created as the editor's child, which is what lets findChild find it.
    const QMessageBox* refusal = editor->findChild<QMessageBox*>();
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->text().contains("500")) << refusal->text().toStdString();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(GetDatePlanList(document).GetChildCount(), kDatePlanLimit);
    EXPECT_EQ(editor->NewPlanButton->text(), QStringLiteral("&Save")) << "still editing";

    // The limit counts date plans only, so the same edit saved as a weekly plan goes through.
    editor->WeeklyRadio->click();
    editor->NewPlanButton->click();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(GetWeeklyPlanList(document).GetChildCount(), 1);
    const auto rows = Rows(*editor);
    // Date plans keep values 0 to 499 and the weekly plan takes 500 after them.
    EXPECT_EQ(rows.back().second, 500);
    EXPECT_EQ(rows[499].second, 499);
}

TEST_F(RemindEditorTest, RestorePowerOnNotesWhenWakeUpIsNotAvailable) {
    Load("", "");
    for (const bool wake : {false, true}) {
        SCOPED_TRACE(wake);
        const auto editor = Open(kEnglish, wake);
        // isVisible needs the window shown; without show() the note would read hidden in both
        // cases.
        editor->show();
        editor->NewPlanButton->click();
        editor->ActionList->setCurrentIndex(7);
        EXPECT_EQ(editor->ActionList->currentText(), QStringLiteral("Restore(PowerOn)"));
        // The note shows only with Restore(PowerOn) chosen and wake false, and hides again once
        // another action is chosen.
        EXPECT_EQ(editor->WakeNote->isVisible(), !wake);
        EXPECT_EQ(editor->WakeNote->text(), QStringLiteral("wake-up isn't available here"));
        editor->ActionList->setCurrentIndex(1);
        EXPECT_FALSE(editor->WakeNote->isVisible());
    }
}

TEST_F(RemindEditorTest, EveryControlHasAnAccessibleName) {
    Load("", "");
    for (const int language : {kEnglish, kChinese}) {
        const auto editor = Open(language);
        // Checks each label, button, combo box, group, time picker, text box and tree, in both
        // languages.
        for (const QWidget* control : editor->findChildren<QWidget*>()) {
            if (qobject_cast<const QLabel*>(control) ||
                qobject_cast<const QAbstractButton*>(control) ||
                qobject_cast<const QComboBox*>(control) ||
                qobject_cast<const QGroupBox*>(control) ||
                qobject_cast<const QTimeEdit*>(control) ||
                qobject_cast<const QPlainTextEdit*>(control) ||
                qobject_cast<const QTreeWidget*>(control)) {
                EXPECT_FALSE(control->accessibleName().isEmpty())
                    << control->metaObject()->className();
            }
        }
    }
}

// National Day 2026 as its notice set it; the schedule has no 2027.
OfficialSchedule NationalDay2026() {
    // One make-up workday on 10 October and days off from 1 to 7 October, all for 2026 and no
    // other year.
    std::vector<ScheduleDay> days = {
        {{2026, 10, 10}, ScheduleDayKind::MakeUpWorkday, "国庆节", "National Day"}};
    for (int day = 1; day <= 7; ++day) {
        days.push_back({{2026, 10, day}, ScheduleDayKind::DayOff, "国庆节", "National Day"});
    }
    OfficialSchedule schedule;
    schedule.SetYear(2026, days);
    return schedule;
}

TEST_F(RemindEditorTest, SavesAWorkingDaysPlanInsteadOfWeekdays) {
    Load("", "");
    const OfficialSchedule schedule = NationalDay2026();
    clock.now = 1790733600;  // Wednesday 2026-09-30 10:00:00
    const auto editor = Open();
    // The schedule decides which days count as working days for a plan with WorkingDaysBox ticked.
    editor->SetOfficialSchedule(schedule);
    editor->show();
    // The working-days box is usable only while a weekly plan is being edited.
    EXPECT_FALSE(editor->WorkingDaysBox->isEnabled());
    editor->NewPlanButton->click();
    EXPECT_FALSE(editor->WorkingDaysBox->isEnabled());  // a date plan first
    editor->WeeklyRadio->click();
    EXPECT_TRUE(editor->WorkingDaysBox->isEnabled());
    editor->WeekdayBoxes[6]->setChecked(true);
    editor->WorkingDaysBox->setChecked(true);
    for (const QCheckBox* box : editor->WeekdayBoxes) {
        EXPECT_FALSE(box->isEnabled());
    }
    // The schedule covers 2026 and today is in September, so no note about the coming year shows;
    // the December case below differs.
    EXPECT_FALSE(editor->ScheduleNote->isVisible());
    editor->TimePicker->setTime(QTime(8, 0, 0));
    editor->NewPlanButton->click();

    const CTessvarXmlParse& item =
        document.GetChild("RemindList").GetChild("WeeklyType").GetChildAt(0);
    // The seventh box was ticked, yet the plan saves Weekly 31, bits 0 to 4, the first five boxes:
    // working days replace the ticked weekdays.
    EXPECT_EQ(item.GetAttribute("Weekly"), "31");
    EXPECT_EQ(item.GetAttribute("WorkingDays"), "1");
    // Today is a working day; on 1 October the next one is the 8th.
    EXPECT_EQ(Rows(*editor).front().first, QStringLiteral("Wednesday  08:00:00|||0"));
    clock.now += 24 * 3600;
    editor->FillPlanList();
    // Counted from 1 October, 8 − 1 gives 7 days, and the 8th is again a Thursday.
    EXPECT_EQ(Rows(*editor).front().first, QStringLiteral("Thursday   08:00:00|||7"));

    // The box is unticked by hand; clicking the saved plan ticks it again from its stored
    // WorkingDays attribute.
    editor->WorkingDaysBox->setChecked(false);
    Click(*editor, 0);
    EXPECT_TRUE(editor->WorkingDaysBox->isChecked());
}

TEST_F(RemindEditorTest, SaysWhenTheScheduleLacksTheComingYear) {
    Load("", "");
    const OfficialSchedule schedule = NationalDay2026();
    // In December the coming year is 2027, for which the schedule has no days, so the note shows
    // and names that year.
    clock.now = 1797040800;  // 2026-12-12 10:00:00
    for (const int language : {kEnglish, kChinese}) {
        const auto editor = Open(language);
        editor->SetOfficialSchedule(schedule);
        editor->show();
        editor->NewPlanButton->click();
        editor->WeeklyRadio->click();
        editor->WorkingDaysBox->setChecked(true);
        EXPECT_TRUE(editor->ScheduleNote->isVisible());
        EXPECT_EQ(editor->ScheduleNote->text(),
                  language == kEnglish
                      ? QStringLiteral("No official schedule for 2027 yet: the plan rings Monday "
                                       "to Friday.")
                      : QStringLiteral("2027年尚无官方节假日安排，按周一至周五提醒。"));
        // The note follows the box, so unticking hides it.
        editor->WorkingDaysBox->setChecked(false);
        EXPECT_FALSE(editor->ScheduleNote->isVisible());
    }
}

// The editor opens at its template's 425 × 260 dialog units, wider only as far as its controls
// need in the style's font, and keeps that size (a tiling window manager floats a window whose
// minimum and maximum sizes are equal). Neither a long message in the list nor the longest note
// widens it: it opened 991 px wide in English and 815 px in Chinese.
TEST_F(RemindEditorTest, OpensAtItsTemplateSizeAndKeepsIt) {
    // 300 Ws make a message far wider than the list's column.
    Load(R"(<Item Lunar="0" Year="2008" Month="6" Day="5" Action="1" ID="0" Hour="9" Minute="0" )"
         R"(Second="0">)" +
             std::string(300, 'W') + "</Item>",
         "");
    // The template's size in pixels for the current font's metrics.
    const QSize templateSize(DialogUnitsToPixelsX(425), DialogUnitsToPixelsY(260));
    for (const int language : {kEnglish, kChinese}) {
        SCOPED_TRACE(language);
        const auto editor = Open(language, false);
        // Equal minimum and maximum sizes fix the size.
        EXPECT_EQ(editor->minimumSize(), editor->maximumSize());
        EXPECT_EQ(editor->height(), templateSize.height());
        EXPECT_GE(editor->width(), templateSize.width());
        // At most a tenth wider than the template, computed as width × 11 / 10 in whole pixels.
        EXPECT_LE(editor->width(), templateSize.width() * 11 / 10);
    }
}

}  // namespace
}  // namespace veltaro
