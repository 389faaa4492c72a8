#pragma once

#include <QDialog>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/qt_translations.h"
#include "calendar/official_schedule.h"
#include "platform/clock.h"
#include "platform/exit_signal.h"
#include "platform/power_control.h"
#include "plugins/plugin_call_marker.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_skip_list.h"
#include "plugins/plugin_state_files.h"
#include "plugins/plugin_status.h"
#include "recorder/live_run.h"
#include "recorder/past_runs.h"
#include "recorder/run_log.h"
#include "recorder/run_state.h"
#include "recorder/state_write_request.h"
#include "xml/tessvar_xml_parse.h"

namespace veltaro {

class ExitWatchdog;
class TrayHost;
class MainWindowView;
class PluginDiscovery;
class RemindHost;
class Session;
class SystemPowerWatch;
class TimeZoneWatch;

// The hidden hub of the program: owns the run log, the worker threads and the flag that stops
// them, and carries out the menu commands by number. Closing it only hides it; the Exit command
// is the one orderly way the program ends.
class CDurmetDlg : public QDialog {
    Q_OBJECT

public:
    explicit CDurmetDlg(Session& session);
    ~CDurmetDlg() override;

    // The start-up steps of the window; it stays hidden. The run log and the heartbeat come first;
    // no plug-in code runs here.
    bool OnInitDialog();
    // Registers and loads the plug-ins, leaving out those that brought the program down before.
    void StartPlugins();
    // Carries out a menu command; the result goes back to whoever sent it. A command that opens a
    // window returns once the opening is queued, so its sender does not wait for the window.
    int OnCommand(int command);
    void ExitProgram();
    void ShowMainWindow();
    // Centres the window on the screen until it has been shown once: its dialogs open centred on
    // it, also while it is hidden.
    void CenterUntilPlaced();
    // Re-labels the run history and its buttons in the current language (the language commands
    // call it).
    void RetranslateHistory();
    // logind announced the computer's shutdown: the program's own exit then ends the computer's
    // run cleanly.
    void AnnounceShutdown() { runEndAnnounced_ = RunEnd::Shutdown; }
    // Writes the run's state as logind's shutdown or suspend begins (the watch holds its delay
    // lock meanwhile); a resume rebuilds the reminders.
    void FollowPowerMoments(SystemPowerWatch& watch);

    // Set once by the exit; every worker thread ends on it.
    ExitSignal ExitFlag;
    // The worker threads, joined by the exit.
    std::vector<std::thread> ThreadHandles;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void LoadRunLog();
    void TellRunNotRecorded();
    void StartHeartbeat();
    void LoadHolidays();
    void StartTray();
    // The window's content, made when it is first shown.
    void CreateView();
    // Stops the worker threads (the heartbeat writes the run's state as it ends) and saves the
    // settings; once, whichever thread comes first: the exit, or the watchdog when the exit is
    // stuck in a plug-in call.
    void SaveRunAndSettings();
    void WatchExit();
    void RunPowerCommand(PowerCommand command);
    void SetLanguage(int language);
    void OpenAboutBox();
    void OpenUsageWindow();
    void OpenCalendar();
    // Today's history page or holidays page (32824, 32825) in the default browser.
    void OpenTodayPage(int command);
    void OpenProcessManager();
    void StartReminders();
    void WatchTimeZone();
    void OpenRemindEditor();
    void CloseOpenToolWindows();
    std::vector<std::filesystem::path> PluginFolders() const;
    void SkipPluginThatEndedTheLastRun();
    // The identity of a plug-in file that may be called; nullopt (and its status recorded) when
    // it is refused or skipped.
    std::optional<LibraryIdentity> CallablePlugin(const std::filesystem::path& file);
    void RegisterPluginFiles();
    // Beside the settings.
    PluginStateFiles PluginFiles() const;
    void StartPluginDiscovery();
    void LoadPlugin(const LibraryIdentity& library);

    Session& session_;
    // Qt's own texts, switched with the interface language.
    QtTranslations qtTexts_;
    SystemClock clock_;
    std::uint32_t bootTag_ = 0;
    PastRuns runLog_;
    // Made by the start-up's merge; the heartbeat moves it on.
    std::unique_ptr<LiveRun> liveRun_;
    // How the run ends when the program exits in order.
    std::atomic<RunEnd> runEndAnnounced_{RunEnd::ProgramExit};
    // What the start-up left to the heartbeat: earlier runs that still wait for the log.
    EarlierRunsState earlierRuns_;
    RunState runState_;
    std::filesystem::path standInFolder_;
    std::filesystem::path heartbeatFolder_;
    StateWriteRequest stateWriteRequest_{ExitFlag};
    // Why the run is not recorded in the data folder; empty while it is.
    std::string runNotRecorded_;
    CTessvarXmlParse holidayDocument_;
    OfficialSchedule officialDays_;
    PluginHost plugins_;
    std::unique_ptr<TrayHost> tray_;
    std::unique_ptr<PowerControl> power_;
    std::unique_ptr<RemindHost> remind_;
    std::unique_ptr<TimeZoneWatch> zoneWatch_;
    bool exited_ = false;
    MainWindowView* view_ = nullptr;
    std::unique_ptr<PluginDiscovery> pluginDiscovery_;
    // The plug-ins are let go in the destructor's body, while it still exists.
    PluginCallMarker pluginCalls_;
    PluginSkipList skippedPlugins_;
    std::unique_ptr<PluginStatusFile> pluginStatus_;
    std::once_flag savedOnce_;
    std::unique_ptr<ExitWatchdog> exitWatchdog_;
    bool placed_ = false;
};

}  // namespace veltaro
