#pragma once

#include <QDBusConnection>
#include <QString>

#include "logind_manager_proxy.h"
#include "logind_session_proxy.h"

namespace veltaro {

// systemd-logind's manager on the system bus: the power calls, the session lookup, inhibitors and
// the announcements before sleep and shutdown (PrepareForSleep, PrepareForShutdown).
class LogindManager : public LogindManagerProxy {
public:
    explicit LogindManager(const QDBusConnection& systemBus, QObject* parent = nullptr);

    // This program's session object, empty when logind knows none: "auto" is the caller's
    // session (or the user's display session when the caller runs outside one); by process id as
    // a second way. Waits for the answers.
    QString OwnSessionPath();
};

// A session of systemd-logind, by its object path.
class LogindSession : public LogindSessionProxy {
public:
    LogindSession(const QString& path, const QDBusConnection& systemBus, QObject* parent = nullptr);
};

}  // namespace veltaro
