/*
 * Builds the remind plan editor window. The constructor creates every control with its caption in
 * Chinese or English, then fills the choice lists, lays the controls out, wires the signals,
 * disables the inputs and fills the plan list from the document. Each row of the plan list carries
 * its plan's kind and index as item data. Clicking a row copies that plan into the inputs. The New
 * Plan button alternates between starting a plan and saving it. Saving and deleting change the
 * document directly, emit plansChanged and refill the list. Row texts and the working-day note are
 * computed against the schedule that officialSchedule_ points to, and SetOfficialSchedule replaces
 * it.
 */
#include "app/remind/remind_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/app_icon.h"
#include "app/dialog_units.h"
#include "calendar/workday_texts.h"
#include "platform/interface_language.h"
#include "remind/power_action.h"
#include "remind/recent_remind_text.h"
#include "remind/remind_plan_edit.h"

namespace veltaro {

// Cleared here. The host sets it around the editor's exec, so a second request brings the open
// window forward instead of opening another.
bool RemindEditorOpen = false;

namespace {

// The template's 425 × 260 dialog units.
constexpr int kWidthUnits = 425;
constexpr int kHeightUnits = 260;
// The message box's fixed height in dialog units. ArrangeControls converts it to pixels with
// DialogUnitsToPixelsY.
constexpr int kMessageHeightUnits = 44;
// Bounds of the year list. Entry 0 is "Any", so a year's entry is year − 1969: 1970 is entry 1 and
// 2025 is entry 56.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2100;
// Values taken by kind_. The header's default of 1 for kind_ is the date kind.
constexpr int kDateKind = 1;
constexpr int kWeeklyKind = 2;
// Whether a row is a weekly plan, apart from its value, so that a date plan of a hand-edited file
// beyond the 500th can never be taken for a weekly one.
constexpr int kWeeklyRowRole = Qt::UserRole + 1;

// One text in both languages. CaptionIn picks one of them by the interface language.
struct Caption {
    const char* chinese;
    const char* english;
};

// The plan list's column titles in order. kColumnWidths gives their widths in the same order, and
// the size of this array sets the column count.
constexpr Caption kColumnTitles[] = {{"最近提醒", "Recent Remind"},
                                     {"动作", "Action"},
                                     {"信息", "Message"},
                                     {"相差天数", "Diff Days"}};
// Designed pixel widths. FillPlanList uses each as a minimum, except the message column's, which
// it uses exactly.
constexpr int kColumnWidths[] = {140, 60, 300, 100};
constexpr int kMessageColumn = 2;
// Monday first. Index day matches WeekdayBoxes[day] and WeekdayBit(day + 1).
constexpr Caption kWeekdayCaptions[] = {{"周一", "Mon"},   {"周二", "Tues"}, {"周三", "Wed"},
                                        {"周四", "Thurs"}, {"周五", "Fri"},  {"周六", "Sat"},
                                        {"周日", "Sun"}};
constexpr Caption kAnyEntry = {"任意", "Any"};
// The New Plan button shows this caption while nothing is edited and kSaveCaption while a plan is
// edited.
constexpr Caption kNewPlanCaption = {"新计划(&N)", "&New Plan"};
constexpr Caption kSaveCaption = {"保存(&S)", "&Save"};

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Builds a control that shows its caption. The accessible name drops every '&', so "&Delete" reads
// "Delete" and "删除(&D)" reads "删除(D)".
template <class Control>
Control* Captioned(const QString& caption, QWidget* parent) {
    auto* control = new Control(caption, parent);
    control->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return control;
}

// Builds a control that shows no caption of its own, so its accessible name is given separately,
// often from a neighbouring label.
template <class Control>
Control* Named(const QString& name, QWidget* parent) {
    auto* control = new Control(parent);
    control->setAccessibleName(name);
    return control;
}

QString CaptionIn(const Caption& caption, int language) {
    return QString::fromUtf8(ShowsChineseTexts(language) ? caption.chinese : caption.english);
}

// Returns seven boxes parented to the frame, Monday to Sunday, with no layout yet. ArrangeControls
// places them.
std::array<QCheckBox*, 7> WeekdayBoxesOn(QWidget* frame, int language) {
    std::array<QCheckBox*, 7> boxes{};
    for (std::size_t day = 0; day < boxes.size(); ++day) {
        boxes[day] = Captioned<QCheckBox>(CaptionIn(kWeekdayCaptions[day], language), frame);
    }
    return boxes;
}

// A combo box reports index −1 when nothing is chosen. In that case the fallback is used.
int SelectedIndexOr(const QComboBox* list, int fallback) {
    return list->currentIndex() >= 0 ? list->currentIndex() : fallback;
}

// The entry of a value, or none (-1) when the list lacks it (a hand-edited file).
int EntryOf(int value, int entries) {
    // For example, MonthList has 13 entries ("Any" plus 1 to 12). A month of 12 gives entry 12, a
    // month of 0 gives "Any", and 13 gives −1, which leaves the list without a choice.
    return value >= 0 && value < entries ? value : -1;
}

}  // namespace

// Members are initialised in their header declaration order. TimePicker, ActionList and Message
// read the texts of SetTimeLabel, ActionLabel and MessageLabel, which are declared, and so built,
// before them.
CQuorvaneRemindDlg::CQuorvaneRemindDlg(CTessvarXmlParse& document, int language, const Clock& clock,
                                       bool wakeTimersAvailable, QWidget* parent)
    : QDialog(parent),
      PlanList(Named<QTreeWidget>(CaptionIn({"提醒计划", "Remind Plan"}, language), this)),
      DateTimeFrame(Captioned<QGroupBox>(CaptionIn({"日期时间", "Date and Time"}, language), this)),
      DateRadio(Captioned<QRadioButton>(CaptionIn({"日期", "Date"}, language), DateTimeFrame)),
      YearList(Named<QComboBox>(CaptionIn({"年", "Year"}, language), DateTimeFrame)),
      MonthList(Named<QComboBox>(CaptionIn({"月", "Month"}, language), DateTimeFrame)),
      DayList(Named<QComboBox>(CaptionIn({"日", "Day"}, language), DateTimeFrame)),
      LunarBox(Captioned<QCheckBox>(CaptionIn({"农历", "Lunar"}, language), DateTimeFrame)),
      WeeklyRadio(Captioned<QRadioButton>(CaptionIn({"星期", "Weekly"}, language), DateTimeFrame)),
      WeekdayBoxes(WeekdayBoxesOn(DateTimeFrame, language)),
      WorkingDaysBox(Captioned<QCheckBox>(
          CaptionIn({"工作日（法定节假日安排）", "Working days (official schedule)"}, language),
          DateTimeFrame)),
      ScheduleNote(Named<QLabel>(CaptionIn({"法定节假日安排", "Official schedule"}, language),
                                 DateTimeFrame)),
      TimeFrame(Captioned<QGroupBox>(CaptionIn({"时间", "Time"}, language), this)),
      SetTimeLabel(Captioned<QLabel>(CaptionIn({"设置时间:", "Set Time:"}, language), TimeFrame)),
      TimePicker(Named<QTimeEdit>(SetTimeLabel->text(), TimeFrame)),
      ActionLabel(Captioned<QLabel>(CaptionIn({"动作", "Action"}, language), this)),
      ActionList(Named<QComboBox>(ActionLabel->text(), this)),
      WakeNote(Captioned<QLabel>(
          CaptionIn({"此处无法唤醒开机", "wake-up isn't available here"}, language), this)),
      MessageLabel(Captioned<QLabel>(CaptionIn({"信息", "Message"}, language), this)),
      Message(Named<QPlainTextEdit>(MessageLabel->text(), this)),
      NewPlanButton(Captioned<QPushButton>(CaptionIn(kNewPlanCaption, language), this)),
      DeleteButton(Captioned<QPushButton>(CaptionIn({"删除(&D)", "&Delete"}, language), this)),
      CloseButton(Captioned<QPushButton>(CaptionIn({"关闭(&C)", "&Close"}, language), this)),
      document_(document),
      language_(language),
      clock_(clock),
      wakeTimersAvailable_(wakeTimersAvailable) {
    // A dialog of the main window with a minimise box.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(AppIcon());
    setWindowTitle(ShowsChineseTexts(language) ? QStringLiteral("提醒计划 - Veltaro")
                                               : QStringLiteral("Remind Plan - Veltaro"));
    ScheduleNote->setWordWrap(true);
    // The lists are filled before ArrangeControls. That way the minimum size hint it fixes the
    // window to is computed with their entries in place.
    FillChoiceLists();
    ArrangeControls();
    ConnectControls();
    // Nothing can be edited until New Plan is clicked.
    SetInputsEnabled(false);
    // This first fill uses the default placeholder schedule. SetOfficialSchedule fills the list
    // again with the real one.
    FillPlanList();
}

// Entry 0 of the year, month and day lists is "Any". So the month and day entries equal their
// numbers, and ShowPlan and EntryOf rely on this.
void CQuorvaneRemindDlg::FillChoiceLists() {
    const QString any = CaptionIn(kAnyEntry, language_);
    YearList->addItem(any);
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        YearList->addItem(QString::number(year));
    }
    MonthList->addItem(any);
    for (int month = 1; month <= 12; ++month) {
        MonthList->addItem(QString::number(month));
    }
    DayList->addItem(any);
    for (int day = 1; day <= 31; ++day) {
        DayList->addItem(QString::number(day));
    }
    // Entries are added in action order, so an ActionList index is the action number that is saved
    // and read back.
    for (int action = 0; action < kPowerActionCount; ++action) {
        ActionList->addItem(FromStd(PowerActionEditorName(action, language_)));
    }
    // The picker starts at the injected clock's local time, not the system's.
    const std::tm now = LocalTime(clock_.NowSeconds());
    TimePicker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    TimePicker->setTime(QTime(now.tm_hour, now.tm_min, now.tm_sec));
    // Tab moves focus out of the message instead of typing a tab.
    Message->setTabChangesFocus(true);
    Message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    PlanList->setColumnCount(static_cast<int>(std::size(kColumnTitles)));
    QStringList titles;
    for (const Caption& title : kColumnTitles) {
        titles << CaptionIn(title, language_);
    }
    PlanList->setHeaderLabels(titles);
    PlanList->setRootIsDecorated(false);
    // Several rows can be selected, but DeleteSelectedPlan removes only the topmost selected one.
    PlanList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PlanList->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// In the date frame grid, row 0 holds the date radio and the date inputs, row 1 the weekly radio
// and the weekdays, row 2 the working-days box and row 3 the schedule note.
void CQuorvaneRemindDlg::ArrangeControls() {
    auto* dates = new QGridLayout(DateTimeFrame);
    dates->addWidget(DateRadio, 0, 0);
    auto* dateInputs = new QHBoxLayout;
    for (QWidget* input : {static_cast<QWidget*>(YearList), static_cast<QWidget*>(MonthList),
                           static_cast<QWidget*>(DayList), static_cast<QWidget*>(LunarBox)}) {
        dateInputs->addWidget(input);
    }
    dateInputs->addStretch();
    dates->addLayout(dateInputs, 0, 1);
    dates->addWidget(WeeklyRadio, 1, 0);
    // Two rows, so that the week does not set the window's width.
    auto* weekdays = new QGridLayout;
    constexpr int kWeekdaysPerRow = 4;
    for (int day = 0; day < static_cast<int>(std::size(WeekdayBoxes)); ++day) {
        // Monday to Thursday fill row 0 and Friday to Sunday fill row 1. For example, Friday (day
        // 4) goes to row 1, column 0.
        weekdays->addWidget(WeekdayBoxes[day], day / kWeekdaysPerRow, day % kWeekdaysPerRow);
    }
    dates->addLayout(weekdays, 1, 1);
    dates->addWidget(WorkingDaysBox, 2, 1);
    dates->addWidget(ScheduleNote, 3, 1);
    // Hidden until ShowWorkingDaysChoice gives it text.
    ScheduleNote->hide();

    auto* time = new QHBoxLayout(TimeFrame);
    time->addWidget(SetTimeLabel);
    time->addWidget(TimePicker);
    time->addStretch();

    // The frame has no visible title, so its accessible name joins the two label texts.
    auto* actionFrame = new QGroupBox(this);
    actionFrame->setAccessibleName(ActionLabel->text() + QLatin1Char(' ') + MessageLabel->text());
    auto* action = new QGridLayout(actionFrame);
    action->addWidget(ActionLabel, 0, 0);
    action->addWidget(ActionList, 0, 1);
    // Below the list and wrapped: beside it, the note's whole line widened the window.
    WakeNote->setWordWrap(true);
    action->addWidget(WakeNote, 1, 1);
    action->addWidget(MessageLabel, 2, 0, Qt::AlignTop);
    action->addWidget(Message, 2, 1);
    // The hidden note keeps its room. Showing it then does not reflow the fixed-size window.
    QSizePolicy keepsRoom = WakeNote->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    WakeNote->setSizePolicy(keepsRoom);
    WakeNote->hide();

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(NewPlanButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);

    auto* inputs = new QVBoxLayout;
    inputs->addWidget(DateTimeFrame);
    inputs->addWidget(TimeFrame);
    inputs->addStretch();
    // The list takes the height; the message keeps a few lines.
    Message->setFixedHeight(DialogUnitsToPixelsY(kMessageHeightUnits));
    auto* lower = new QHBoxLayout;
    lower->addLayout(inputs);
    lower->addWidget(actionFrame, 1);
    lower->addLayout(buttons);

    auto* whole = new QVBoxLayout(this);
    whole->addWidget(PlanList, 1);
    whole->addLayout(lower);
    // A fixed size (a tiling window manager floats it): the template's, larger only where the
    // style's fonts need it; the list's rows never widen it.
    whole->activate();
    // activate() brings the minimum size hint up to date first. expandedTo keeps the larger value
    // in each dimension, so the template size is only ever enlarged.
    setFixedSize(QSize(DialogUnitsToPixelsX(kWidthUnits), DialogUnitsToPixelsY(kHeightUnits))
                     .expandedTo(minimumSizeHint()));
}

void CQuorvaneRemindDlg::ConnectControls() {
    // Toggled, not clicked: the keyboard and screen readers check the buttons without a click.
    // A plan shown while none is edited checks them too, with every input disabled.
    for (auto [radio, kind] :
         {std::pair{DateRadio, kDateKind}, std::pair{WeeklyRadio, kWeeklyKind}}) {
        // An init-capture copies the pair's kind into the lambda.
        connect(radio, &QRadioButton::toggled, this, [this, kind = kind](bool on) {
            // While no plan is being edited, editing_ is false and a checked radio changes no
            // enabled state.
            if (on && editing_) {
                EnableKindInputs(kind);
            }
        });
    }
    connect(NewPlanButton, &QPushButton::clicked, this, &CQuorvaneRemindDlg::OnNewPlanOrSave);
    connect(DeleteButton, &QPushButton::clicked, this, &CQuorvaneRemindDlg::DeleteSelectedPlan);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // A click shows the plan in the inputs whether or not a plan is being edited, replacing what
    // was typed.
    connect(PlanList, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* row) { ShowPlan(row); });
    connect(ActionList, &QComboBox::currentIndexChanged, this, &CQuorvaneRemindDlg::ShowWakeNote);
    // Checking or clearing the working-days box enables or disables the weekday boxes and updates
    // the note.
    connect(WorkingDaysBox, &QCheckBox::toggled, this, &CQuorvaneRemindDlg::ShowWorkingDaysChoice);
}

// Every input but the list and the buttons; the weekday boxes and the date lists only until a
// kind is chosen.
void CQuorvaneRemindDlg::SetInputsEnabled(bool enabled) {
    for (QWidget* input :
         {static_cast<QWidget*>(DateRadio), static_cast<QWidget*>(WeeklyRadio),
          static_cast<QWidget*>(ActionList), static_cast<QWidget*>(Message),
          static_cast<QWidget*>(TimePicker), static_cast<QWidget*>(SetTimeLabel),
          static_cast<QWidget*>(DateTimeFrame), static_cast<QWidget*>(TimeFrame),
          static_cast<QWidget*>(ActionLabel), static_cast<QWidget*>(MessageLabel)}) {
        input->setEnabled(enabled);
    }
    // Enabling leaves the date lists, weekday boxes and working-days box as they are.
    // EnableKindInputs enables them by kind.
    if (!enabled) {
        for (QWidget* input : {static_cast<QWidget*>(YearList), static_cast<QWidget*>(MonthList),
                               static_cast<QWidget*>(DayList), static_cast<QWidget*>(LunarBox)}) {
            input->setEnabled(false);
        }
        for (QCheckBox* box : WeekdayBoxes) {
            box->setEnabled(false);
        }
        WorkingDaysBox->setEnabled(false);
    }
}

// Records the kind the next Save adds. It enables the date inputs for a date plan, or the
// working-days box for a weekly plan. It must set WorkingDaysBox's enabled state before calling
// ShowWorkingDaysChoice, which reads that state.
void CQuorvaneRemindDlg::EnableKindInputs(int kind) {
    kind_ = kind;
    const bool date = kind == kDateKind;
    for (QWidget* input : {static_cast<QWidget*>(YearList), static_cast<QWidget*>(MonthList),
                           static_cast<QWidget*>(DayList), static_cast<QWidget*>(LunarBox)}) {
        input->setEnabled(date);
    }
    WorkingDaysBox->setEnabled(!date);
    ShowWorkingDaysChoice();
}

// The weekday boxes give way to the working days; the note says when the schedule lacks a year.
void CQuorvaneRemindDlg::ShowWorkingDaysChoice() {
    // The working-days box is enabled only while a weekly plan is edited. So at any other time
    // every weekday box is disabled.
    const bool weekly = WorkingDaysBox->isEnabled();
    const bool workingDays = WorkingDaysBox->isChecked();
    for (QCheckBox* box : WeekdayBoxes) {
        box->setEnabled(weekly && !workingDays);
    }
    // An empty text hides the note. The note is looked up for today's date whenever the box is
    // checked, including for a plan only shown.
    const std::string note =
        workingDays
            ? MissingScheduleYearText(*officialSchedule_, DateOf(LocalNow(clock_)), language_)
            : std::string();
    ScheduleNote->setText(FromStd(note));
    ScheduleNote->setVisible(!note.empty());
}

// Only a pointer is kept, so the schedule must outlive the dialog. The list is refilled because
// the rows' next times depend on working days.
void CQuorvaneRemindDlg::SetOfficialSchedule(const OfficialSchedule& schedule) {
    officialSchedule_ = &schedule;
    ShowWorkingDaysChoice();
    FillPlanList();
}

// The first click starts a plan and the second saves it. editing_ flips and the caption swaps only
// when a save succeeds or a plan is started. After a refused save, editing_ stays true and the
// button keeps its Save caption.
void CQuorvaneRemindDlg::OnNewPlanOrSave() {
    if (!editing_) {
        StartNewPlan();
    } else if (!SavePlan()) {
        return;
    }
    editing_ = !editing_;
    const Caption& caption = editing_ ? kSaveCaption : kNewPlanCaption;
    NewPlanButton->setText(CaptionIn(caption, language_));
    NewPlanButton->setAccessibleName(QString(NewPlanButton->text()).remove(QLatin1Char('&')));
}

// The inputs keep the values of the plan last shown, so it serves as the start of the new one.
void CQuorvaneRemindDlg::StartNewPlan() {
    SetInputsEnabled(true);
    // Neither radio is checked when no row was shown yet, and the date kind is then chosen.
    if (!DateRadio->isChecked() && !WeeklyRadio->isChecked()) {
        DateRadio->setChecked(true);
    }
    // editing_ is still false here, since OnNewPlanOrSave flips it afterwards. So the toggled
    // handler did nothing, and the kind inputs must be enabled by this explicit call.
    EnableKindInputs(WeeklyRadio->isChecked() ? kWeeklyKind : kDateKind);
}

// False when the plan was refused; the inputs then stay as they are.
bool CQuorvaneRemindDlg::SavePlan() {
    kind_ = WeeklyRadio->isChecked() ? kWeeklyKind : kDateKind;
    // Only date plans are limited. A weekly plan is saved even when the date list is full.
    if (kind_ == kDateKind && DatePlanListFull(document_)) {
        RefuseFullDateList();
        return false;
    }
    SetInputsEnabled(false);
    AppendPlanFromInputs();
    // The owner saves and rebuilds on this signal before the list is filled from the document.
    emit plansChanged();
    FillPlanList();
    return true;
}

// Adds one plan to the document from the current inputs, of the kind in kind_.
bool CQuorvaneRemindDlg::AppendPlanFromInputs() {
    const QTime time = TimePicker->time();
    const std::string message = Message->toPlainText().toStdString();
    // A list left without a choice by a hand-edited plan saves its first entry: the open field and
    // the empty action.
    const int action = SelectedIndexOr(ActionList, 0);
    if (kind_ == kWeeklyKind) {
        int weekdays = 0;
        for (std::size_t day = 0; day < WeekdayBoxes.size(); ++day) {
            // The seven boxes combine into one mask. For example, Monday and Wednesday give
            // WeekdayBit(1) | WeekdayBit(3).
            weekdays |= WeekdayBoxes[day]->isChecked() ? WeekdayBit(static_cast<int>(day) + 1) : 0;
        }
        return AppendWeeklyPlan(document_, weekdays, action, time.hour(), time.minute(),
                                time.second(), message, WorkingDaysBox->isChecked());
    }
    // Date parts are passed as the shown entry text, so an "Any" entry goes as its caption in the
    // interface language.
    const auto entryText = [](const QComboBox* list) {
        return list->itemText(SelectedIndexOr(list, 0)).toStdString();
    };
    return AppendDatePlan(document_, entryText(YearList), entryText(MonthList), entryText(DayList),
                          LunarBox->isChecked(), action, time.hour(), time.minute(), time.second(),
                          message);
}

// open() shows the box without blocking, so SavePlan returns false at once. WA_DeleteOnClose
// deletes the box when it is dismissed.
void CQuorvaneRemindDlg::RefuseFullDateList() {
    const bool chinese = ShowsChineseTexts(language_);
    auto* box = new QMessageBox(
        QMessageBox::Warning, windowTitle(),
        chinese ? QStringLiteral("日期计划最多 %1 个。请先删除一个日期计划，或改存为星期计划。")
                      .arg(kDatePlanLimit)
                : QStringLiteral("There can be at most %1 date plans. Delete a date plan first, "
                                 "or save this one as a weekly plan.")
                      .arg(kDatePlanLimit),
        QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CQuorvaneRemindDlg::ShowPlan(QTreeWidgetItem* row) {
    // The row's kind comes from its own role, not from its value.
    const bool weekly = row->data(0, kWeeklyRowRole).toBool();
    const int value = row->data(0, kItemValueRole).toInt();
    const RemindPlanKind kind = weekly ? RemindPlanKind::Weekly : RemindPlanKind::Date;
    const std::optional<RemindPlan> plan =
        ReadRemindPlan(GetPlanList(document_, kind), weekly ? value - kWeeklyRowBase : value, kind);
    if (!plan) {
        return;
    }
    WeeklyRadio->setChecked(weekly);
    DateRadio->setChecked(!weekly);
    // The year is reset to "Any" first. A date plan with a year of 1969 or earlier, or a weekly
    // plan, keeps "Any".
    YearList->setCurrentIndex(0);
    if (weekly) {
        MonthList->setCurrentIndex(0);
        DayList->setCurrentIndex(0);
    } else {
        MonthList->setCurrentIndex(EntryOf(plan->month, MonthList->count()));
        DayList->setCurrentIndex(EntryOf(plan->day, DayList->count()));
        if (plan->year > kFirstYear - 1) {
            // For example, 2025 − 1969 = 56, the entry showing "2025". A year after 2100 gives −1
            // and no entry.
            YearList->setCurrentIndex(EntryOf(plan->year - (kFirstYear - 1), YearList->count()));
        }
    }
    // Lunar applies only to date plans. The weekday boxes and the working-days box apply only to
    // weekly plans.
    LunarBox->setChecked(!weekly && plan->lunar);
    for (std::size_t day = 0; day < WeekdayBoxes.size(); ++day) {
        WeekdayBoxes[day]->setChecked(
            weekly && (plan->weekdays & WeekdayBit(static_cast<int>(day) + 1)) != 0);
    }
    WorkingDaysBox->setChecked(weekly && plan->workingDays);
    // An action number beyond the list leaves it without a choice. A later save then takes entry
    // 0.
    ActionList->setCurrentIndex(EntryOf(plan->action, ActionList->count()));
    TimePicker->setTime(QTime(plan->hour, plan->minute, plan->second));
    Message->setPlainText(QString::fromStdString(plan->message));
}

// Only the first selected row is deleted. FillPlanList clears every row, so the loop must return
// instead of reading rows that no longer exist.
void CQuorvaneRemindDlg::DeleteSelectedPlan() {
    for (int index = 0; index < PlanList->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* row = PlanList->topLevelItem(index);
        if (!row->isSelected()) {
            continue;
        }
        const bool weekly = row->data(0, kWeeklyRowRole).toBool();
        const int value = row->data(0, kItemValueRole).toInt();
        DeleteRemindPlan(document_, weekly ? RemindPlanKind::Weekly : RemindPlanKind::Date,
                         weekly ? value - kWeeklyRowBase : value);
        emit plansChanged();
        FillPlanList();
        return;
    }
}

void CQuorvaneRemindDlg::ShowWakeNote() {
    // The note appears only where wake timers are unavailable and the Restore(PowerOn) entry is
    // chosen.
    WakeNote->setVisible(!wakeTimersAvailable_ &&
                         ActionList->currentIndex() == kPowerActionRestorePowerOn);
}

// Rebuilds every row from the document, reading the clock again for each row.
void CQuorvaneRemindDlg::FillPlanList() {
    PlanList->clear();
    for (const RemindPlan& plan : ReadRemindPlans(document_)) {
        AddRow(plan);
    }
    // The designed widths, wider where the style's font needs it to show a whole time or name;
    // a long message is cut short rather than pushing the days out of sight.
    for (int column = 0; column < PlanList->columnCount(); ++column) {
        if (column != kMessageColumn) {
            PlanList->resizeColumnToContents(column);
        }
        // For example, a time column whose content needs 170 pixels gets 170, and one needing 120
        // gets 140. The message column always gets 300.
        PlanList->setColumnWidth(
            column, std::max(kColumnWidths[column],
                             column == kMessageColumn ? 0 : PlanList->columnWidth(column)));
    }
}

void CQuorvaneRemindDlg::AddRow(const RemindPlan& plan) {
    const LocalDateTime now = LocalNow(clock_);
    // Dereferences the schedule pointer, which is always set, by default to the placeholder
    // schedule.
    const RecentRemindTexts texts = RecentRemindText(plan, language_, now, *officialSchedule_);
    const bool weekly = plan.kind == RemindPlanKind::Weekly;
    auto* row =
        new QTreeWidgetItem(PlanList, {FromStd(texts.recentRemind),
                                       FromStd(PowerActionEditorName(plan.action, language_)),
                                       FromStd(plan.message), FromStd(texts.diffDays)});
    // The value and the kind flag are what ShowPlan and DeleteSelectedPlan read back.
    row->setData(0, kItemValueRole, weekly ? kWeeklyRowBase + plan.index : plan.index);
    row->setData(0, kWeeklyRowRole, weekly);
}

}  // namespace veltaro
