/*
 * Runs the reminders. It loads the plan file into the document and builds a schedule of due
 * reminders as of the clock. It hands the schedule to a scheduler that waits on another thread,
 * and aims a wall-clock timer at the next local midnight, so the schedule is rebuilt on each new
 * day or when the clock is changed. A due reminder is posted to the UI thread as ShowAlert, while
 * the scheduler waits for AlertClosed. ShowAlert shows a countdown window and a desktop
 * notification, and runs the power command when the alert is accepted. OpenEditor shows the plan
 * editor modally, saving and rebuilding on each change.
 */
#include "app/remind/remind_host.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>

#include "app/remind/remind_dlg.h"
#include "app/remind/remind_info_dlg.h"
#include "app/tool_window.h"
#include "desktop/alert_notification.h"
#include "platform/problem_report.h"
#include "platform/wall_clock_timer.h"
#include "remind/power_action.h"
#include "remind/remind_alert_texts.h"
#include "remind/remind_file.h"
#include "xml/data_document.h"

namespace veltaro {
namespace {

// A button's caption as a notification action shows it: without its mnemonic ("执行(&E)" and
// "&Execute" read "执行" and "Execute").
QString WithoutMnemonic(QString caption) {
    // Built once. The pattern removes a trailing "(&X)", and then any '&' left in the caption is
    // removed.
    static const QRegularExpression kBracketed(QStringLiteral("\\(&.\\)$"));
    return caption.remove(kBracketed).remove(QLatin1Char('&'));
}

}  // namespace

RemindHost::RemindHost(Setup setup, QObject* parent)
    : QObject(parent),
      setup_(std::move(setup)),
      scheduler_(
          setup_.clock,
          // Scheduler thread: the alert belongs to the UI thread; the scheduler waits for its end,
          // or for the stop.
          [this](const DueReminder& reminder) {
              // Queued, so ShowAlert runs on this object's thread. The scheduler thread then
              // blocks until AlertClosed or Stop.
              QMetaObject::invokeMethod(
                  this, [this, reminder] { ShowAlert(reminder); }, Qt::QueuedConnection);
              scheduler_.WaitForAlert();
          },
          [this] { QMetaObject::invokeMethod(this, &RemindHost::Rebuild, Qt::QueuedConnection); }) {
}

std::chrono::milliseconds RemindHost::AlertTickFromEnvironment() {
    // Used only for tests. Unset, non-numeric, zero or negative values give one second. For
    // example, "250" gives 250 ms, and "abc" parses to 0 and so gives one second.
    const char* value = std::getenv("VELTARO_TEST_ALERT_TICK_MS");
    const long milliseconds = value != nullptr ? std::strtol(value, nullptr, 10) : 0;
    return milliseconds > 0 ? std::chrono::milliseconds(milliseconds) : std::chrono::seconds(1);
}

void RemindHost::Start() {
    const std::int64_t now = setup_.clock.NowSeconds();
    LoadPlans(now);
    const LocalDateTime built = BuildScheduleAsOf(now);
    // The scheduler starts with the schedule built as of the same now at which the file was
    // loaded.
    scheduler_.Start(DueRemindersOf(schedule_));
    if (!dayTimer_.IsOpen()) {
        ReportProblemOnce("remind-day",
                          "the timer of the new day could not be opened: open dates and weekly "
                          "plans follow a new day only at the next change of the plans");
    } else if (dayNotifier_ == nullptr) {
        // Created only once, so a repeated Start does not add a second notifier on the timer's
        // descriptor.
        dayNotifier_ = new QSocketNotifier(dayTimer_.Descriptor(), QSocketNotifier::Read, this);
        connect(dayNotifier_, &QSocketNotifier::activated, this, &RemindHost::OnDayTimer);
    }
    // Armed even when the timer is not open.
    AimAtDayAfter(built);
}

void RemindHost::LoadPlans(std::int64_t nowSeconds) {
    ReportDataDocumentLoad(
        RemindFilePath(setup_.dataFolder),
        LoadRemindFile(document_, setup_.dataFolder, DataDocumentUse::kMend, nowSeconds));
}

void RemindHost::Stop() {
    // Set first, so an alert already queued shows nothing once it runs.
    stopped_ = true;
    if (dayNotifier_ != nullptr) {
        dayNotifier_->setEnabled(false);
    }
    scheduler_.Stop();
    schedule_.clear();
}

void RemindHost::Rebuild() {
    RebuildAsOf(setup_.clock.NowSeconds());
}

LocalDateTime RemindHost::BuildScheduleAsOf(std::int64_t nowSeconds) {
    const LocalDateTime now = LocalDateTimeAt(nowSeconds);
    schedule_ = BuildRemindSchedule(document_, now, setup_.officialSchedule);
    return now;
}

void RemindHost::RebuildAsOf(std::int64_t nowSeconds) {
    const LocalDateTime now = BuildScheduleAsOf(nowSeconds);
    scheduler_.Update(DueRemindersOf(schedule_));
    AimAtDayAfter(now);
    emit scheduleRebuilt();
}

void RemindHost::AimAtDayAfter(const LocalDateTime& now) {
    // The next local midnight in epoch seconds. OnDayTimer keeps it as the earliest time of the
    // rebuild.
    nextDayAt_ = EpochSecondsOfLocal(NextDayStart(now));
    dayTimer_.Arm(nextDayAt_);
}

void RemindHost::OnDayTimer() {
    switch (dayTimer_.Read()) {
        case WallClockTimer::Outcome::Due:
            // The aimed midnight, not a clock read that may lag behind it, is the new day.
            RebuildAsOf(std::max(setup_.clock.NowSeconds(), nextDayAt_));
            break;
        case WallClockTimer::Outcome::ClockChanged:
            // The clock was set, so the schedule is rebuilt as of the new now.
            Rebuild();
            break;
        case WallClockTimer::Outcome::NotYet:
            break;
    }
}

void RemindHost::SavePlansAndRebuild() {
    if (!SaveRemindFile(document_, setup_.dataFolder)) {
        // The problem is reported once until a later save succeeds and forgets it. The schedule is
        // rebuilt either way.
        ReportProblemOnce("remind-save", "the remind plans could not be saved to " +
                                             RemindFilePath(setup_.dataFolder).string());
    } else {
        ForgetProblem("remind-save");
    }
    Rebuild();
}

// The action is started before the scheduler hears of the end, so that the next alert due comes
// after it.
void RemindHost::ShowAlert(const DueReminder& reminder) {
    if (stopped_) {
        return;  // handed over just before the exit: no alert, and surely no action
    }
    // The beep, window and notification last only for this call. exec() blocks it until the alert
    // ends.
    QApplication::beep();
    CQuorvaneRemindInfoDlg alert(reminder, setup_.language, setup_.clock, setup_.alertTick,
                                 ToolWindowParent());
    // Also a critical notification: a window can end up behind a fullscreen one, where nobody
    // would see it before its action runs.
    AlertNotification notification(
        QDBusConnection::sessionBus(),
        {alert.windowTitle(), WithoutMnemonic(alert.ExecuteButton->text()),
         WithoutMnemonic(alert.CancelButton->text())});
    // Today is fixed when the alert starts, and every notification text uses it.
    const LocalDate today = DateOf(LocalNow(setup_.clock));
    const auto publish = [&](int count) {
        notification.Show(QString::fromStdString(AlertNotificationBody(
            today, reminder.time, reminder.action, reminder.message, count, setup_.language)));
    };
    connect(&alert, &CQuorvaneRemindInfoDlg::countdownShown, &notification, publish);
    connect(&notification, &AlertNotification::executeChosen, &alert, &QDialog::accept);
    connect(&notification, &AlertNotification::cancelChosen, &alert, &QDialog::reject);
    // The first text is published before exec. After that, each countdownShown publishes the
    // remaining count.
    publish(AlertCountdown::kStartSeconds);
    const int answer = alert.exec();
    // The notification is closed before the action runs.
    notification.Close();
    if (answer == QDialog::Accepted) {
        if (const std::optional<PowerCommand> command = PowerCommandOfAction(reminder.action)) {
            RunPowerCommand(setup_.power, *command);
        }
    }
    scheduler_.AlertClosed();
}

void RemindHost::OpenEditor() {
    if (RemindEditorOpen) {
        BringOpenWindowForward<CQuorvaneRemindDlg>();
        return;
    }
    RemindEditorOpen = true;
    // Modal. The flag stays set until exec returns.
    CQuorvaneRemindDlg editor(document_, setup_.language, setup_.clock, WakeTimersAvailable(),
                              ToolWindowParent());
    editor.SetOfficialSchedule(setup_.officialSchedule);
    connect(&editor, &CQuorvaneRemindDlg::plansChanged, this, &RemindHost::SavePlansAndRebuild);
    // Each rebuild refills the rows, including one made while the editor is open.
    connect(this, &RemindHost::scheduleRebuilt, &editor, &CQuorvaneRemindDlg::FillPlanList);
    editor.exec();
    RemindEditorOpen = false;
}

}  // namespace veltaro
