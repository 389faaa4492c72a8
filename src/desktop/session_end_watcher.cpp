#include "desktop/session_end_watcher.h"

#include <fcntl.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>

#include "desktop/system_power_watch.h"
#include "platform/exit_watchdog.h"

namespace veltaro {
namespace {

// The self-pipe: a signal handler may only write a byte, the signal's number; the UI thread reads
// it.
int signalPipe[2] = {-1, -1};

// The watchdog hears the signal too: the UI thread may be stuck in a plug-in call and never read
// the pipe.
void OnTerminationSignal(int number) {
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    ArmExitWatchdog();
}

}  // namespace

SessionEndWatcher::SessionEndWatcher(QObject* parent) : QObject(parent) {
    installSignalHandlers();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { emit endRequested(); });
    }
}

SessionEndWatcher::~SessionEndWatcher() {
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        std::signal(number, SIG_DFL);
    }
}

void SessionEndWatcher::installSignalHandlers() {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this,
            &SessionEndWatcher::onSignalPipeReadable);
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(number, &action, nullptr);
    }
}

void SessionEndWatcher::onSignalPipeReadable() {
    char bytes[16];
    bool fromSystem = false;
    for (ssize_t count; (count = ::read(signalPipe[0], bytes, sizeof(bytes))) > 0;) {
        for (ssize_t at = 0; at < count; ++at) {
            fromSystem = fromSystem || bytes[at] == SIGTERM || bytes[at] == SIGHUP;
        }
    }
    // Asked at the signal: systemd's state is "stopping" only once a shutdown is under way.
    if (fromSystem && powerWatch_ && SystemIsStopping(systemBus_)) {
        emit shutdownAnnounced();
    }
    emit endRequested();
}

bool SessionEndWatcher::watchSystem(const QDBusConnection& systemBus) {
    systemBus_ = systemBus;
    powerWatch_ = new SystemPowerWatch(systemBus, this);
    connect(powerWatch_, &SystemPowerWatch::shutdownAnnounced, this, [this] {
        emit shutdownAnnounced();
        // Queued: logind's lock is let go first, the exit takes longer than logind should wait.
        QTimer::singleShot(0, this, &SessionEndWatcher::endRequested);
    });
    return powerWatch_->watching();
}

}  // namespace veltaro
