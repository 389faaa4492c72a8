#include "app/durmet_app.h"

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <QDBusConnection>
#include <chrono>
#include <thread>
#include <vector>

#include "app/durmet_dlg.h"
#include "app/instance_server.h"
#include "app/session.h"
#include "app/tool_window.h"
#include "desktop/session_end_watcher.h"
#include "platform/autostart.h"
#include "platform/file_lock.h"
#include "platform/instance_channel.h"
#include "platform/locale_language.h"
#include "platform/problem_report.h"
#include "platform/process_state.h"
#include "platform/program_folder.h"
#include "platform/xdg_folders.h"
#include "tray/command_ids.h"
#include "xml/data_document.h"

namespace veltaro {
namespace {

constexpr char kVersion[] = "6.0";
// The old instance answers once its exit steps are done, which takes well under a second; one
// that does not answer in this time is stuck (its UI thread in a plug-in call, or stopped) and is
// ended.
constexpr std::chrono::seconds kHandOverTimeout{3};
// How long an old instance may take to end once it was told to; then it is killed, since two
// instances must never run side by side.
constexpr std::chrono::seconds kEndPatience{3};
// How long a stopped or hung elder is given to end on SIGTERM before SIGKILL.
constexpr std::chrono::seconds kEndElderTimeout{2};
constexpr std::chrono::milliseconds kEndElderPoll{20};
// How long the start lock is waited for before its holder is looked at: an instance stopped while
// it held the lock (during its start) would hold up every later start.
constexpr std::chrono::seconds kStartLockPatience{1};

bool IsInstanceOfThisProgram(pid_t pid) {
    const std::string name = ProgramNameOf(pid);
    return !name.empty() && name == ProgramNameOf(::getpid());
}

// Ends an elder of the same user and program that can't answer: SIGTERM runs its exit steps once
// it runs again (SIGCONT wakes a stopped one), SIGKILL ends it when that does not happen in time.
void EndSilentElder(pid_t elder) {
    ::kill(elder, SIGTERM);
    ::kill(elder, SIGCONT);
    const auto deadline = std::chrono::steady_clock::now() + kEndElderTimeout;
    while (IsRunningProcess(elder) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kEndElderPoll);
    }
    if (IsRunningProcess(elder)) {
        ::kill(elder, SIGKILL);
    }
}

// Ends the instances of this program among `holders` that are stopped; whether there was one.
bool EndStoppedHolders(const std::vector<pid_t>& holders) {
    bool ended = false;
    for (const pid_t holder : holders) {
        if (holder != ::getpid() && IsStoppedProcess(holder) && IsInstanceOfThisProgram(holder)) {
            ReportProblemOnce("stopped:" + std::to_string(holder),
                              "the running instance " + std::to_string(holder) +
                                  " is stopped and holds up the start: it is ended");
            EndSilentElder(holder);
            ended = true;
        }
    }
    return ended;
}

void RemoveSocket(const std::filesystem::path& socket) {
    std::error_code ignored;
    std::filesystem::remove(socket, ignored);
}

// An elder of this program that can't answer is ended; a socket whose listener is some other
// program of the user's is no instance's and goes, its listener left alone.
void EndSilentListener(const std::filesystem::path& socket, pid_t listener) {
    if (listener > 0 && IsInstanceOfThisProgram(listener)) {
        ReportProblemOnce("silent:" + socket.string(),
                          "the running instance " + std::to_string(listener) +
                              (IsStoppedProcess(listener) ? " is stopped" : " did not answer") +
                              ": it is ended");
        EndSilentElder(listener);
    } else {
        ReportProblemOnce("silent:" + socket.string(),
                          socket.string() + " is no instance of this program: removed");
    }
    RemoveSocket(socket);
}

void RegisterLogonEntry(const std::string& programPath) {
    const std::filesystem::path configHome = ConfigHome();
    if (!programPath.empty() && !configHome.empty()) {
        WriteAutostartEntry(AutostartEntryPath(configHome), programPath);
    }
}

SessionFolders FoldersOfProgram(const std::string& programPath) {
    std::string programDirectory = DirectoryOfProgramPath(programPath);
    std::filesystem::path dataFolder = DataDirectory(programDirectory, DataHome());
    return {std::move(programDirectory), std::move(dataFolder),
            DefaultSettingsPath().parent_path()};
}

void WriteFixedSettings(SettingsStore& settings, const std::string& programDirectory) {
    ReportIfUnsaved(settings.Write(
        {{"Path", StringSetting(programDirectory)}, {"Version", StringSetting(kVersion)}}));
}

// The menu's picture lives with the data files; an installed program seeds the user's first copy
// from the one it ships.
std::string ReadBackground(const SettingsStore& settings, const SessionFolders& folders) {
    const std::filesystem::path beside = folders.dataFolder / "Background.bmp";
    const std::filesystem::path shipped =
        ShippedDataFolder(folders.programDirectory) / "Background.bmp";
    std::error_code ignored;
    if (!std::filesystem::exists(beside, ignored) && std::filesystem::exists(shipped, ignored) &&
        std::filesystem::copy_file(shipped, beside, ignored)) {
        std::filesystem::permissions(
            beside, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            ignored);
    }
    return settings.ReadPathString("Background").value_or(beside.string());
}

}  // namespace

CDurmetApp::CDurmetApp() = default;

CDurmetApp::~CDurmetApp() = default;

bool CDurmetApp::InitInstance() {
    // Watched from the start: an end requested while starting waits in the watcher until the
    // event loop runs, and then gets the orderly exit like any other.
    sessionEndWatcher_ = std::make_unique<SessionEndWatcher>();
    // There is no debug privilege to enable: a user reads their own processes, root reads all.
    OpenSession();
    {
        // Two starts at the same moment take turns from the hand-over to the writing of "HWND",
        // so that exactly one instance remains and the previous run is merged once.
        const std::filesystem::path startLockFile =
            session_->Folders().dataFolder / ".veltaro.lock";
        const FileLock startLock(startLockFile, kStartLockPatience, [&startLockFile] {
            return EndStoppedHolders(LockHolders(startLockFile));
        });
        AwaitEndOf(HandOverFromPreviousInstance());
        // Written once the elder is gone: one stopped in the middle of a settings write holds the
        // settings' lock until it is ended.
        WriteFixedSettings(session_->Settings(), session_->Folders().programDirectory);
        ReadLanguage();
        CreateMainWindow();
        ListenForCommands();
        ReportIfUnsaved(
            session_->Settings().WriteDword("HWND", static_cast<std::uint32_t>(::getpid())));
    }
    // No plug-in code runs while the start lock is held: a plug-in that hangs must not hold up
    // the next start.
    mainWindow_->StartPlugins();
    ::malloc_trim(0);
    return true;
}

// The language of the user's locale until the stored one is read, after the hand-over.
void CDurmetApp::OpenSession() {
    const std::string programPath = RunningProgramPath();
    RegisterLogonEntry(programPath);
    auto settings = std::make_unique<FileSettingsStore>(DefaultSettingsPath());
    SessionFolders folders = FoldersOfProgram(programPath);
    std::string background = ReadBackground(*settings, folders);
    session_ = std::make_unique<Session>(std::move(settings), std::move(folders), UserLanguageId(),
                                         std::move(background));
}

// Asks the running instance to exit; the ids of the live instances that were asked. It is the one
// in "HWND", or, when the settings can't tell (unwritable, missing, stale), whichever instance
// socket answers: one instance must not depend on a writable settings file. Sockets that nobody
// answers were left by a killed instance and go; an instance that listens but does not answer
// is ended.
std::vector<int> CDurmetApp::HandOverFromPreviousInstance() {
    const auto recorded = static_cast<int>(session_->Settings().ReadFourBytes("HWND").value_or(0));
    // Tightened or made anew before the search, so that the search sees the folder this start
    // will listen in.
    PrepareInstanceFolder(RuntimeDir());
    std::vector<int> asked;
    for (const int id : InstanceCandidates(RuntimeDir(), recorded, ::getpid())) {
        const std::filesystem::path socket = InstanceSocketPath(RuntimeDir(), id);
        const InstanceReply reply = AskInstance(socket, kCommandExit, kHandOverTimeout,
                                                GiveUpOnSilentListener(ProgramNameOf(::getpid())));
        switch (reply.outcome) {
            case SendOutcome::Answered:
                asked.push_back(id);
                break;
            case SendOutcome::NobodyListening:
                RemoveSocket(socket);
                break;
            case SendOutcome::OtherUser:
                ReportProblemOnce("socket:" + socket.string(),
                                  socket.string() + " listens for another user: nothing was sent");
                break;
            case SendOutcome::NoAnswer:
                EndSilentListener(socket, reply.listener);
                asked.push_back(id);
                break;
        }
    }
    return asked;
}

// Every instance holds the instance lock until its process is gone, its plug-ins' last calls
// included: only then does the marker of a plug-in call it left tell the truth, and only then may
// this one run. One that does not end in time is killed.
void CDurmetApp::AwaitEndOf(const std::vector<int>& previous) {
    const std::filesystem::path lockFile =
        session_->Folders().dataFolder / ".veltaro.instance.lock";
    instanceLock_ = std::make_unique<FileLock>(lockFile, kEndPatience);
    if (instanceLock_->Held()) {
        return;
    }
    for (const int id : previous) {
        ReportProblemOnce("stuck-instance", "the running Veltaro (process " + std::to_string(id) +
                                                ") did not end when asked; it is killed");
        ::kill(id, SIGKILL);
    }
    instanceLock_ = std::make_unique<FileLock>(lockFile, kEndPatience);
}

void CDurmetApp::ReadLanguage() {
    if (const std::optional<std::uint32_t> stored = session_->Settings().ReadDword("Language")) {
        session_->SetLanguage(static_cast<int>(*stored));
    }
}

void CDurmetApp::CreateMainWindow() {
    mainWindow_ = std::make_unique<CDurmetDlg>(*session_);
    mainWindow_->OnInitDialog();
    sessionEndWatcher_->watchSystem(QDBusConnection::systemBus());
    mainWindow_->FollowPowerMoments(*sessionEndWatcher_->powerWatch());
    QObject::connect(sessionEndWatcher_.get(), &SessionEndWatcher::shutdownAnnounced,
                     mainWindow_.get(), [this] { mainWindow_->AnnounceShutdown(); });
    QObject::connect(sessionEndWatcher_.get(), &SessionEndWatcher::endRequested, mainWindow_.get(),
                     [this] { mainWindow_->OnCommand(kCommandExit); });
}

void CDurmetApp::ListenForCommands() {
    const std::filesystem::path socket = InstanceSocketPath(RuntimeDir(), ::getpid());
    if (std::unique_ptr<InstanceListener> listener = InstanceListener::Listen(socket)) {
        instanceServer_ = std::make_unique<InstanceServer>(
            std::move(listener), [this](int command, const std::string& activationToken) {
                AcceptActivationToken(activationToken);
                return mainWindow_->OnCommand(command);
            });
    }
}

}  // namespace veltaro
