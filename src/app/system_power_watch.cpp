/*
 * Listens on the system bus for logind's PrepareForShutdown and PrepareForSleep signals and passes
 * them on as shutdownAnnounced, sleepStarting and resumed. It also holds a logind "delay"
 * inhibitor lock, so the program gets a moment to act before the system goes down. The lock is
 * requested asynchronously, dropped as soon as a shutdown or sleep begins, and requested again
 * after resume. SystemIsStopping is separate: it uses a short blocking call to ask systemd whether
 * the system state is "stopping".
 */
#include "app/system_power_watch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "platform/problem_report.h"

namespace veltaro {
namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
// SIGTERM comes at every shutdown; asking costs that long at most.
constexpr int kSystemStateTimeoutMs = 500;

}  // namespace

SystemPowerWatch::SystemPowerWatch(const QDBusConnection& systemBus, QObject* parent)
    : QObject(parent), bus_(systemBus) {
    const bool shutdown =
        bus_.connect(kLogind, kLogindPath, kLogindManager, QStringLiteral("PrepareForShutdown"),
                     this, SLOT(onPrepareForShutdown(bool)));
    const bool sleep =
        bus_.connect(kLogind, kLogindPath, kLogindManager, QStringLiteral("PrepareForSleep"), this,
                     SLOT(onPrepareForSleep(bool)));
    // True only if both signal subscriptions succeeded; one failed connect leaves it false even
    // though the other signal still arrives.
    watching_ = shutdown && sleep;
    takeLock();
}

void SystemPowerWatch::takeLock() {
    // One request at a time, and no second lock while one is held; asking_ is cleared only in the
    // reply handler.
    if (asking_ || lock_.isValid()) {
        return;
    }
    QDBusMessage inhibit = QDBusMessage::createMethodCall(kLogind, kLogindPath, kLogindManager,
                                                          QStringLiteral("Inhibit"));
    // Inhibit takes what, who, why and mode; a "delay" lock holds off shutdown or sleep only until
    // its descriptor is closed.
    inhibit << QStringLiteral("shutdown:sleep") << QStringLiteral("Veltaro")
            << QStringLiteral("Records the exact moment of a shutdown or suspend")
            << QStringLiteral("delay");
    asking_ = true;
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(inhibit), this);
    connect(
        pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            asking_ = false;
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
            if (reply.isError()) {
                ReportProblemOnce("logind-lock",
                                  "logind gives no delay lock (" +
                                      reply.error().message().toStdString() +
                                      "); a shutdown or suspend is recorded by the last beat only");
            } else if (!goingDown_) {
                // A reply that arrives after going down has begun is not kept, since holding it
                // would delay again what releaseLock just let proceed.
                lock_ = reply.value();
            }
        });
}

void SystemPowerWatch::releaseLock() {
    // Replacing the held descriptor with an empty one closes it, which is how logind learns the
    // delay may end.
    lock_ = QDBusUnixFileDescriptor();
}

void SystemPowerWatch::onPrepareForShutdown(bool starting) {
    if (starting) {
        goingDown_ = true;
        emit shutdownAnnounced();
        // Emitted before the release, so directly connected slots run while logind still waits.
        releaseLock();
    }
}

void SystemPowerWatch::onPrepareForSleep(bool starting) {
    // Cleared again on resume, so the lock requested below is kept when its reply comes.
    goingDown_ = starting;
    if (starting) {
        emit sleepStarting();
        releaseLock();
    } else {
        takeLock();
        emit resumed();
    }
}

bool SystemIsStopping(const QDBusConnection& systemBus) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.systemd1"), QStringLiteral("/org/freedesktop/systemd1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.systemd1.Manager") << QStringLiteral("SystemState");
    const QDBusMessage reply =
        QDBusConnection(systemBus).call(get, QDBus::Block, kSystemStateTimeoutMs);
    // False on an error reply, a timeout or an empty argument list; otherwise the first argument
    // is a variant holding the SystemState string.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString() ==
               QStringLiteral("stopping");
}

}  // namespace veltaro
