/*
 * Holds a logind delay inhibitor and turns logind's PrepareForShutdown and PrepareForSleep signals
 * into this object's own signals. takeLock asks asynchronously, with at most one request in
 * flight. The handlers emit first, so directly connected slots finish before releaseLock drops the
 * descriptor. A resume asks for the lock again. SystemIsStopping is a separate, blocking query of
 * systemd's state.
 */
#include "desktop/system_power_watch.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "desktop/logind.h"
#include "platform/problem_report.h"
#include "properties_proxy.h"

namespace veltaro {
namespace {

// SIGTERM comes at every shutdown; asking costs that long at most.
constexpr int kSystemStateTimeoutMs = 500;

}  // namespace

SystemPowerWatch::SystemPowerWatch(const QDBusConnection& systemBus, QObject* parent)
    : QObject(parent),
      logind_(new LogindManager(systemBus, this)),
      watching_(systemBus.isConnected()) {
    connect(logind_, &LogindManager::PrepareForShutdown, this,
            &SystemPowerWatch::onPrepareForShutdown);
    connect(logind_, &LogindManager::PrepareForSleep, this, &SystemPowerWatch::onPrepareForSleep);
    takeLock();
}

void SystemPowerWatch::takeLock() {
    // With a request in flight or a lock already held, asking again would take a second inhibitor.
    if (asking_ || lock_.isValid()) {
        return;
    }
    asking_ = true;
    auto* pending = new QDBusPendingCallWatcher(
        logind_->Inhibit(QStringLiteral("shutdown:sleep"), QStringLiteral("Veltaro"),
                         QStringLiteral("Records the exact moment of a shutdown or suspend"),
                         QStringLiteral("delay")),
        this);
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
                lock_ = reply.value();
            }
        });
}

void SystemPowerWatch::releaseLock() {
    // Replacing the held descriptor with an invalid one lets go of it; logind ends the delay once
    // the inhibitor's descriptor is closed.
    lock_ = QDBusUnixFileDescriptor();
}

void SystemPowerWatch::onPrepareForShutdown(bool starting) {
    if (starting) {
        goingDown_ = true;
        emit shutdownAnnounced();
        releaseLock();
    }
}

void SystemPowerWatch::onPrepareForSleep(bool starting) {
    // Set to false on resume before takeLock runs, so the answer to that request is kept.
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
    PropertiesProxy systemd(QStringLiteral("org.freedesktop.systemd1"),
                            QStringLiteral("/org/freedesktop/systemd1"), systemBus);
    systemd.setTimeout(kSystemStateTimeoutMs);
    QDBusPendingReply<QDBusVariant> state = systemd.Get(
        QStringLiteral("org.freedesktop.systemd1.Manager"), QStringLiteral("SystemState"));
    // Blocks for at most kSystemStateTimeoutMs; no answer, or a value other than "stopping", gives
    // false.
    state.waitForFinished();
    return state.isValid() && state.value().variant().toString() == QStringLiteral("stopping");
}

}  // namespace veltaro
