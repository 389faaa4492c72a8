#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSocketNotifier>
#include <chrono>
#include <filesystem>

#include "platform/clock.h"
#include "platform/power_control.h"
#include "platform/wall_clock_timer.h"
#include "remind/remind_schedule.h"
#include "remind/remind_scheduler.h"
#include "xml/tessvar_xml_parse.h"

namespace veltaro {

// The reminders of the running program: the plans ("RemindInfo.xml") and their schedule, the
// scheduler thread over it, the alert of each due reminder with its action, the plan editor, and
// the rebuilds after a change of the plans, a set wall clock, a resume from suspend and at each
// local midnight. Lives on the UI thread.
class RemindHost : public QObject {
    Q_OBJECT

public:
    struct Setup {
        // Where the plans are read from and saved to.
        std::filesystem::path dataFolder;
        const int& language;
        const Clock& clock;
        PowerControl& power;
        // The alert's countdown step: a second, unless VELTARO_TEST_ALERT_TICK_MS shortens it.
        std::chrono::milliseconds alertTick;
        // The days off and make-up working days by which working-day plans ring; without it they
        // ring Monday to Friday.
        OfficialSchedule officialSchedule = {};
    };

    // The scheduler thread ends with the host at the latest.
    explicit RemindHost(Setup setup, QObject* parent = nullptr);

    // The countdown step of the alert: a second, or what a test sets in VELTARO_TEST_ALERT_TICK_MS.
    static std::chrono::milliseconds AlertTickFromEnvironment();

    // Loads the plans (a missing or damaged file gets its first content, kept aside first when
    // damaged), builds the schedule as of now and starts the scheduler on it.
    void Start();
    // Ends the scheduler thread, also while an alert is open (the exit closes the alert), and
    // empties the schedule.
    void Stop();
    // Rebuilds the schedule as of now and re-arms the scheduler; the next rebuild is due at the
    // next local midnight.
    void Rebuild();
    // The plan editor, modal; once at a time.
    void OpenEditor();
    // The occurrences as last built.
    const RemindSchedule& Schedule() const { return schedule_; }

signals:
    // The schedule was built again; an open editor shows the new occurrences.
    void scheduleRebuilt();

private:
    void ShowAlert(const DueReminder& reminder);
    void LoadPlans(std::int64_t nowSeconds);
    void SavePlansAndRebuild();
    // The schedule's one build; the local time it was built for.
    LocalDateTime BuildScheduleAsOf(std::int64_t nowSeconds);
    // Rebuilds as of `nowSeconds` and aims the day timer at the following midnight.
    void RebuildAsOf(std::int64_t nowSeconds);
    void AimAtDayAfter(const LocalDateTime& now);
    void OnDayTimer();

    Setup setup_;
    CTessvarXmlParse document_;
    RemindSchedule schedule_;
    bool stopped_ = false;
    RemindScheduler scheduler_;
    // The next local midnight; a plain timer, as a new day is no reason to wake the computer.
    WallClockTimer dayTimer_;
    QSocketNotifier* dayNotifier_ = nullptr;
    std::int64_t nextDayAt_ = 0;
};

}  // namespace veltaro
