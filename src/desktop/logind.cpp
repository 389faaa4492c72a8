/*
 * Proxies for logind's manager and sessions on the system bus, each using the desktop call
 * timeout; the manager also finds this process's session with blocking calls.
 */
#include "desktop/logind.h"

#include <unistd.h>

#include "desktop/pending_call.h"

namespace veltaro {
namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");

// Blocks until the reply comes or the timeout ends; an error or no answer gives an empty path.
QString PathOf(QDBusPendingReply<QDBusObjectPath> reply) {
    reply.waitForFinished();
    return reply.isValid() ? reply.value().path() : QString();
}

}  // namespace

LogindManager::LogindManager(const QDBusConnection& systemBus, QObject* parent)
    : LogindManagerProxy(kLogind, QStringLiteral("/org/freedesktop/login1"), systemBus, parent) {
    setTimeout(kDesktopCallTimeoutMs);
}

QString LogindManager::OwnSessionPath() {
    if (QString named = PathOf(GetSession(QStringLiteral("auto"))); !named.isEmpty()) {
        return named;
    }
    return PathOf(GetSessionByPID(static_cast<uint>(::getpid())));
}

LogindSession::LogindSession(const QString& path, const QDBusConnection& systemBus, QObject* parent)
    : LogindSessionProxy(kLogind, path, systemBus, parent) {
    setTimeout(kDesktopCallTimeoutMs);
}

}  // namespace veltaro
