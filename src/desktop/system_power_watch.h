#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace veltaro {

class LogindManager;

// logind's announcements of a shutdown and of each suspend and resume, with its delay lock
// ("shutdown:sleep", mode "delay", never "block") that holds them back until the program has
// written the run's state: the handlers of `shutdownAnnounced` and `sleepStarting` write it, and
// only then is the lock let go; each resume takes it again. Without logind, or when it refuses
// the lock, the announcements still come; one line on stderr says so, and nothing is tried again
// before the next resume.
class SystemPowerWatch : public QObject {
    Q_OBJECT

public:
    // Subscribes on `systemBus` and asks for the lock (the answer comes later).
    explicit SystemPowerWatch(const QDBusConnection& systemBus, QObject* parent = nullptr);

    // Whether the subscriptions were made.
    bool watching() const { return watching_; }

signals:
    // The lock is held while these run.
    void shutdownAnnounced();
    void sleepStarting();
    void resumed();

private slots:
    void onPrepareForShutdown(bool starting);
    void onPrepareForSleep(bool starting);

private:
    void takeLock();
    void releaseLock();

    LogindManager* logind_ = nullptr;
    bool watching_ = false;
    QDBusUnixFileDescriptor lock_;
    bool asking_ = false;
    // No lock is kept while the computer goes down or to sleep: it would hold the next one.
    bool goingDown_ = false;
};

// Whether systemd is stopping the system, asked on `systemBus` with a short bound: a SIGTERM then
// comes from the shutdown. False without systemd or an answer in time.
bool SystemIsStopping(const QDBusConnection& systemBus);

}  // namespace veltaro
