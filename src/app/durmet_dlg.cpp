#include "app/durmet_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QScreen>
#include <QSocketNotifier>
#include <QUrl>
#include <QVBoxLayout>

#include "app/about_dlg.h"
#include "app/app_icon.h"
#include "app/calendar/quorvane_calendar_dlg.h"
#include "app/main_window_view.h"
#include "app/plugin_discovery.h"
#include "app/process/process_dlg.h"
#include "app/remind/remind_host.h"
#include "app/run_history_view.h"
#include "app/session.h"
#include "app/tool_window.h"
#include "app/tray_host.h"
#include "app/usage/usage_dlg.h"
#include "calendar/holidays.h"
#include "desktop/desktop_power_control.h"
#include "desktop/system_power_watch.h"
#include "platform/boot_tag.h"
#include "platform/exit_watchdog.h"
#include "platform/problem_report.h"
#include "platform/program_folder.h"
#include "platform/time_zone_watch.h"
#include "platform/xdg_folders.h"
#include "plugins/plugin_folders.h"
#include "plugins/plugin_state_files.h"
#include "plugins/shared_library_plugin.h"
#include "recorder/data_files.h"
#include "recorder/heartbeat.h"
#include "recorder/history_text.h"
#include "recorder/run_log.h"
#include "tray/command_ids.h"
#include "tray/menu_commands.h"
#include "tray/tray_texts.h"
#include "web/page_address.h"
#include "xml/data_document.h"

namespace veltaro {
namespace {

// A plug-in call that runs this long, and still runs this long after the program was told to
// end, is taken as one that never returns.
constexpr std::chrono::milliseconds kStuckPluginCall{500};

// logind's delay lock is let go after this at most, the state written or not: a hung disk must
// not hold up a suspend or a shutdown.
constexpr std::chrono::milliseconds kStateWriteBound{1000};

}  // namespace

CDurmetDlg::CDurmetDlg(Session& session)
    : session_(session),
      power_(std::make_unique<DesktopPowerControl>(QDBusConnection::systemBus(),
                                                   QDBusConnection::sessionBus())),
      pluginCalls_(PluginFiles().callMarker) {
    qtTexts_.Use(session_.Language());
    SetToolWindowParent(this, [this] { CenterUntilPlaced(); });
    KeepModalWindowsAboveMainWindow(*this);
    WatchExit();
    setWindowTitle(QStringLiteral("Veltaro"));
    QApplication::setWindowIcon(AppIcon());
    setWindowIcon(AppIcon());
}

CDurmetDlg::~CDurmetDlg() {
    if (!exited_) {
        // Destroyed without the Exit command (the event loop ended otherwise): the threads must
        // still not outlive the state they use.
        exitWatchdog_->Arm();
        if (pluginDiscovery_) {
            pluginDiscovery_->Stop();
        }
        SaveRunAndSettings();
    }
    plugins_.UnloadPlugins();
    exitWatchdog_.reset();
    SetToolWindowParent(nullptr);
}

PluginStateFiles CDurmetDlg::PluginFiles() const {
    return PluginStateFilesIn(session_.Folders().configFolder);
}

// From the end request on, a plug-in call that does not return no longer holds the program: the
// run's state and the settings are saved and the process ends; the call's marker stays, so the
// next start leaves that plug-in out.
void CDurmetDlg::WatchExit() {
    exitWatchdog_ = std::make_unique<ExitWatchdog>(
        [this] {
            const auto running = pluginCalls_.RunningFor();
            return running && *running >= kStuckPluginCall;
        },
        [this] {
            ReportProblemOnce("stuck-plugin",
                              "a plug-in call does not return; Veltaro ends without it and leaves "
                              "that plug-in out from the next start");
            SaveRunAndSettings();
        },
        kStuckPluginCall);
}

bool CDurmetDlg::OnInitDialog() {
    LoadRunLog();
    StartTray();
    TellRunNotRecorded();
    StartHeartbeat();
    // Working-day plans ring by the holiday file's official schedule.
    LoadHolidays();
    StartReminders();
    WatchTimeZone();
    return true;
}

void CDurmetDlg::StartPlugins() {
    SkipPluginThatEndedTheLastRun();
    pluginStatus_ = std::make_unique<PluginStatusFile>(PluginFiles().status);
    RegisterPluginFiles();
    StartPluginDiscovery();
}

// A marker left behind names the call during which the last run ended: that library is not
// called again while it is the same file.
void CDurmetDlg::SkipPluginThatEndedTheLastRun() {
    skippedPlugins_ = PluginSkipList::Load(PluginFiles().skipList);
    const std::optional<PluginCall> left = pluginCalls_.TakeLeftBehind();
    if (!left) {
        return;
    }
    skippedPlugins_.Add(*left);
    if (!skippedPlugins_.Save()) {
        ReportProblemOnce("skip-list", "cannot save the list of skipped plug-ins in " +
                                           PluginFiles().skipList.string());
    }
    const std::string name = left->library.path.filename().string();
    ReportProblemOnce("skipped:" + left->library.path.string(),
                      "plug-in " + left->library.path.string() +
                          " is left out: " + SkipReason(*left) + "; `veltaro-cli plugins --retry " +
                          name + "` tries it again");
    tray_->Notify(QStringLiteral("Veltaro"),
                  QString::fromStdString(PluginSkippedText(name, left->call, session_.Language())));
}

std::optional<LibraryIdentity> CDurmetDlg::CallablePlugin(const std::filesystem::path& file) {
    if (const std::string refusal = RefusalOfPluginFile(file); !refusal.empty()) {
        pluginStatus_->Record({file, PluginOutcome::kRefused, refusal});
        return std::nullopt;
    }
    const std::optional<LibraryIdentity> identity = IdentityOfLibrary(file);
    if (!identity) {
        return std::nullopt;
    }
    if (const PluginCall* skipped = skippedPlugins_.Find(*identity)) {
        pluginStatus_->Record({file, PluginOutcome::kSkipped, SkipReason(*skipped)});
        return std::nullopt;
    }
    return identity;
}

// Beside the program when its folder takes the data files (a build or a portable copy), else the
// installed plug-ins and the user's own.
std::vector<std::filesystem::path> CDurmetDlg::PluginFolders() const {
    return PluginFoldersOfProgram(session_.Folders().programDirectory,
                                  session_.Folders().dataFolder, DataHome());
}

// Each plug-in library registers itself at every start, so that a copied one needs no installer.
void CDurmetDlg::RegisterPluginFiles() {
    for (const std::filesystem::path& file : ListPluginFiles(PluginFolders())) {
        // A refused file is reported on stderr by the search that follows.
        if (const std::optional<LibraryIdentity> library = CallablePlugin(file)) {
            RegisterPluginLibrary(*library, pluginCalls_);
        }
    }
}

void CDurmetDlg::StartPluginDiscovery() {
    pluginDiscovery_ = std::make_unique<PluginDiscovery>(
        PluginFolders(), [this](const std::filesystem::path& file) {
            if (const std::optional<LibraryIdentity> library = CallablePlugin(file)) {
                LoadPlugin(*library);
            }
        });
    connect(pluginDiscovery_.get(), &PluginDiscovery::searchEnded, tray_.get(),
            &TrayHost::PluginsKnown);
    pluginDiscovery_->Start();
}

void CDurmetDlg::LoadPlugin(const LibraryIdentity& library) {
    PluginLoad load = LoadPluginLibrary(library, pluginCalls_);
    if (!load.plugin) {
        pluginStatus_->Record({library.path, PluginOutcome::kNotLoaded, load.notLoaded});
        return;
    }
    plugins_.AddPlugin(std::move(load.plugin), session_.Language());
    pluginStatus_->Record({library.path, PluginOutcome::kLoaded, {}});
}

void CDurmetDlg::LoadRunLog() {
    bootTag_ = CurrentBootTag();
    const std::filesystem::path& dataFolder = session_.Folders().dataFolder;
    standInFolder_ = StandInFolder(StateHome(), dataFolder);
    LoadedRunLog loaded = veltaro::LoadRunLog(clock_, bootTag_, dataFolder, standInFolder_);
    runLog_ = std::move(loaded.pastRuns);
    liveRun_ = std::make_unique<LiveRun>(loaded.currentRun);
    earlierRuns_ = loaded.earlierRuns;
    runState_ = loaded.runState;
    heartbeatFolder_ = std::move(loaded.heartbeatFolder);
    runNotRecorded_ = std::move(loaded.notRecorded);
}

// Once, where the user sees it: the journal line alone would go unread.
void CDurmetDlg::TellRunNotRecorded() {
    if (!runNotRecorded_.empty()) {
        tray_->Notify(QStringLiteral("Veltaro"), QString::fromStdString(NotRecordedNotice(
                                                     runNotRecorded_, session_.Language())));
    }
}

void CDurmetDlg::StartTray() {
    tray_ = std::make_unique<TrayHost>(TrayHost::Setup{session_, plugins_,
                                                       [this](int command) { OnCommand(command); },
                                                       clock_, session_.StoredChime()});
    tray_->Start();
}

void CDurmetDlg::StartHeartbeat() {
    HeartbeatSetup setup{session_.Folders().dataFolder,
                         bootTag_,
                         earlierRuns_,
                         kHeartbeatWait,
                         kWaitingRunsRetry,
                         standInFolder_,
                         heartbeatFolder_,
                         runState_,
                         &runEndAnnounced_,
                         &stateWriteRequest_};
    ThreadHandles.emplace_back(
        [this, setup = std::move(setup)] { HeartbeatThread(*liveRun_, clock_, ExitFlag, setup); });
}

void CDurmetDlg::StartReminders() {
    remind_ = std::make_unique<RemindHost>(
        RemindHost::Setup{session_.Folders().dataFolder, session_.Language(), clock_, *power_,
                          RemindHost::AlertTickFromEnvironment(), officialDays_});
    remind_->Start();
}

void CDurmetDlg::FollowPowerMoments(SystemPowerWatch& watch) {
    connect(&watch, &SystemPowerWatch::shutdownAnnounced, this,
            [this] { stateWriteRequest_.WriteNow(RunEnd::Shutdown, kStateWriteBound); });
    connect(&watch, &SystemPowerWatch::sleepStarting, this,
            [this] { stateWriteRequest_.WriteNow(RunEnd::Unclean, kStateWriteBound); });
    connect(&watch, &SystemPowerWatch::resumed, this, [this] { remind_->Rebuild(); });
}

// Local times computed before a change of the system's zone are wrong afterwards: the tray clock
// shows the new zone's time and the reminders fall due at their local time in it.
void CDurmetDlg::WatchTimeZone() {
    if (!FollowsSystemTimeZone()) {
        return;
    }
    zoneWatch_ = std::make_unique<TimeZoneWatch>();
    if (!zoneWatch_->IsOpen()) {
        ReportProblemOnce("zone-watch",
                          "changes of the time zone can't be followed: the clock and the "
                          "reminders keep the zone of the start");
        return;
    }
    auto* notifier = new QSocketNotifier(zoneWatch_->Descriptor(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        // After the Exit command the tray is gone and the reminders stopped.
        if (zoneWatch_->ZoneChanged() && !exited_) {
            tray_->ClockChanged();
            remind_->Rebuild();
        }
    });
}

void CDurmetDlg::LoadHolidays() {
    const std::filesystem::path file = session_.Folders().dataFolder / kHolidayFileName;
    // An installed program ships its festivals; they seed a user's first file.
    const DataDocumentContent fresh = {
        kDefaultHolidayFileText,
        ShippedDataFolder(session_.Folders().programDirectory) / kHolidayFileName};
    ReportDataDocumentLoad(file, LoadDataDocument(holidayDocument_, file, fresh,
                                                  DataDocumentUse::kMend, clock_.NowSeconds()));
    // The user's file holds the years it imported; the shipped file the rest.
    officialDays_ = EffectiveOfficialSchedule(holidayDocument_, fresh.shippedFile);
}

void CDurmetDlg::CreateView() {
    view_ = new MainWindowView(runLog_, *liveRun_, session_.Language(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // A fixed size that always fits the content, whatever fonts the desktop's style brings.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    view_->ShowStartupPage();
    view_->History->SetLiveRunNote(runNotRecorded_);
    connect(view_->History, &RunHistoryView::usageRequested, this,
            [this] { OnCommand(kCommandUsage); });
}

void CDurmetDlg::RetranslateHistory() {
    // A view made later is made in the language of its day.
    if (view_ != nullptr) {
        view_->RetranslateHistory();
    }
}

int CDurmetDlg::OnCommand(int command) {
    if (const std::optional<PowerCommand> power = PowerCommandOfMenu(command)) {
        RunPowerCommand(*power);
        return 0;
    }
    if (const std::optional<int> language = LanguageOfMenu(command)) {
        SetLanguage(*language);
        return 0;
    }
    if (plugins_.DispatchPluginCommand(command)) {
        return 0;
    }
    switch (command) {
        case kCommandExit:
            ExitProgram();
            break;
        case kCommandShowMainWindow:
            QMetaObject::invokeMethod(this, &CDurmetDlg::ShowMainWindow, Qt::QueuedConnection);
            break;
        case kCommandAbout:
            QMetaObject::invokeMethod(this, &CDurmetDlg::OpenAboutBox, Qt::QueuedConnection);
            break;
        case kCommandUsage:
            QMetaObject::invokeMethod(this, &CDurmetDlg::OpenUsageWindow, Qt::QueuedConnection);
            break;
        case kCommandPerpetualCalendar:
            QMetaObject::invokeMethod(this, &CDurmetDlg::OpenCalendar, Qt::QueuedConnection);
            break;
        case kCommandHistoryToday:
        case kCommandHolidayToday:
            OpenTodayPage(command);
            break;
        case kCommandProcessManager:
            QMetaObject::invokeMethod(this, &CDurmetDlg::OpenProcessManager, Qt::QueuedConnection);
            break;
        case kCommandRemindPlan:
            QMetaObject::invokeMethod(this, &CDurmetDlg::OpenRemindEditor, Qt::QueuedConnection);
            break;
        case kCommandHide:
            hide();
            break;
        case kCommandChime:
            tray_->SetChime(!tray_->RemindOnHour());
            break;
        case kCommandChimeOn:
        case kCommandChimeOff:
            tray_->SetChime(command == kCommandChimeOn);
            break;
        default:
            // The tool windows (32793, 32805) are in the menu already; they act once their windows
            // exist.
            break;
    }
    return 0;
}

void CDurmetDlg::RunPowerCommand(PowerCommand command) {
    veltaro::RunPowerCommand(*power_, command);
}

// Windows opened later and the next menu pick the language up by themselves; what is shown now is
// labelled again at once.
void CDurmetDlg::SetLanguage(int language) {
    session_.SetLanguage(language);
    qtTexts_.Use(language);
    plugins_.SetPluginLanguage(language);
    tray_->Refresh();
    RetranslateHistory();
}

void CDurmetDlg::OpenUsageWindow() {
    if (UsageWindowOpen) {
        BringOpenWindowForward<CQuorvaneUsageDlg>();
        return;
    }
    UsageWindowOpen = true;
    CQuorvaneUsageDlg usage(runLog_, *liveRun_, clock_, session_.Language(),
                            {session_.Folders().dataFolder, standInFolder_}, ToolWindowParent());
    usage.exec();
    UsageWindowOpen = false;
}

void CDurmetDlg::OpenAboutBox() {
    if (AboutBoxOpen) {
        BringOpenWindowForward<CAboutDlg>();
        return;
    }
    AboutBoxOpen = true;
    CAboutDlg about(session_.Language(), ToolWindowParent());
    about.exec();
    AboutBoxOpen = false;
}

void CDurmetDlg::OpenCalendar() {
    if (CalendarWindowOpen) {
        BringOpenWindowForward<CQuorvaneCalendarDlg>();
        return;
    }
    CalendarWindowOpen = true;
    CQuorvaneCalendarDlg calendar(holidayDocument_, session_.Language(), clock_,
                                  ToolWindowParent());
    calendar.ShowOfficialSchedule(officialDays_);
    calendar.exec();
    CalendarWindowOpen = false;
}

// The result of the open is not looked at: a missing browser changes nothing here.
void CDurmetDlg::OpenTodayPage(int command) {
    const LocalDate today = DateOf(LocalNow(clock_));
    const int language = session_.Language();
    const std::string address =
        command == kCommandHistoryToday
            ? HistoryPageAddress(today.year, today.month, today.day, language)
            : HolidayPageAddress(today.year, today.month, today.day, kAllHolidays, kAllHolidays,
                                 language);
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

void CDurmetDlg::OpenProcessManager() {
    RunProcessManager(session_.Language());
}

void CDurmetDlg::OpenRemindEditor() {
    remind_->OpenEditor();
}

// A modal tool window runs its own event loop; it is ended first so that the exit steps run to
// their end and the program does not wait for a window nobody looks at.
void CDurmetDlg::CloseOpenToolWindows() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && dialog != this && dialog->isVisible()) {
            dialog->reject();
        }
    }
}

void CDurmetDlg::CenterUntilPlaced() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!placed_ && screen != nullptr) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void CDurmetDlg::ShowMainWindow() {
    // While a tool window is modal the main window is disabled: the command brings the tool window
    // forward instead, as a click on a disabled owner window does. Shown now, the main window
    // would take the front and the keyboard on Wayland, where nothing can give them back.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != this) {
        BringForward(*modal);
        return;
    }
    // Made at the first showing: laying out its texts loads fonts and text shaping that a program
    // living in the tray would otherwise keep resident all day (about 7 MiB) for a window many
    // users never open.
    if (view_ == nullptr) {
        CreateView();
    }
    view_->ShowToday(holidayDocument_, DateOf(LocalNow(clock_)));
    layout()->activate();
    // Centred the first time; afterwards it comes back where the user dragged it.
    CenterUntilPlaced();
    placed_ = true;
    showNormal();
    raise();
    activateWindow();
}

void CDurmetDlg::ExitProgram() {
    if (exited_) {
        return;
    }
    exited_ = true;
    exitWatchdog_->Arm();
    CloseOpenToolWindows();
    // An open alert was closed above, unanswered: its action is not carried out.
    remind_->Stop();
    if (pluginDiscovery_) {
        pluginDiscovery_->Stop();
    }
    // What must not be lost is saved before any plug-in is called again: a plug-in whose
    // Uninitialize never returns costs nothing then.
    SaveRunAndSettings();
    plugins_.UnloadPlugins();
    // The tray removes its icon as it ends.
    tray_.reset();
    hide();
    QCoreApplication::quit();
}

void CDurmetDlg::SaveRunAndSettings() {
    std::call_once(savedOnce_, [this] {
        ExitFlag.Set();
        for (std::thread& thread : ThreadHandles) {
            thread.join();
        }
        ThreadHandles.clear();
        // Without a tray (an end during the start's first step) the stored chime stays.
        session_.SaveAtExit(tray_ ? tray_->RemindOnHour() : session_.StoredChime());
    });
}

void CDurmetDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

void CDurmetDlg::reject() {
    hide();
}

}  // namespace veltaro
