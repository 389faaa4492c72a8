#pragma once

#include <QDBusConnection>
#include <QObject>

class QSocketNotifier;

namespace veltaro {

class SystemPowerWatch;

// Gathers every way the desktop tells the program to end: SIGTERM, SIGHUP and SIGINT, the session
// manager's end-of-session request and logind's PrepareForShutdown. Each arrives on the UI thread
// as `endRequested`. A shutdown is announced by logind, or is the reason of a SIGTERM or SIGHUP
// that comes while systemd is stopping the system.
class SessionEndWatcher : public QObject {
    Q_OBJECT

public:
    explicit SessionEndWatcher(QObject* parent = nullptr);
    ~SessionEndWatcher() override;

    // Watches logind on `systemBus` (SystemPowerWatch) and asks systemd there whether a SIGTERM
    // or SIGHUP comes from a shutdown.
    bool watchSystem(const QDBusConnection& systemBus);
    // logind's shutdown, sleep and resume; null before watchSystem.
    SystemPowerWatch* powerWatch() const { return powerWatch_; }

signals:
    // logind announced the computer's shutdown; `endRequested` follows.
    void shutdownAnnounced();
    void endRequested();

private slots:
    void onSignalPipeReadable();

private:
    void installSignalHandlers();

    QSocketNotifier* signalNotifier_ = nullptr;
    SystemPowerWatch* powerWatch_ = nullptr;
    QDBusConnection systemBus_{QString()};
};

}  // namespace veltaro
