/*
 * Shows a notification over D-Bus, asking the service to expire it after 10 seconds, and closes it
 * itself 8 seconds after the service returns its id. Each Show first closes the one still shown.
 * When the bus is not connected, or the Notify call fails, the fallback gets the summary and body
 * instead.
 */
#include "desktop/chime_notifier.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace veltaro {
namespace {

constexpr int kExpireMs = 10000;
constexpr int kShownMs = 8000;

}  // namespace

ChimeNotifier::ChimeNotifier(QDBusConnection sessionBus, Fallback fallback, QObject* parent)
    : QObject(parent), service_(sessionBus), fallback_(std::move(fallback)) {
    // A coarse timer may fire 5 % early: the notification stays its full 8 seconds.
    closeTimer_.setTimerType(Qt::PreciseTimer);
    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(kShownMs);
    connect(&closeTimer_, &QTimer::timeout, this, &ChimeNotifier::CloseShown);
}

ChimeNotifier::~ChimeNotifier() {
    CloseShown();
}

void ChimeNotifier::Show(const QString& summary, const QString& body) {
    if (!service_.connection().isConnected()) {
        fallback_(summary, body);
        return;
    }
    CloseShown();
    // A replaces_id of 0 asks for a new notification. The watcher is parented to this object, so
    // it goes with it if no reply has come.
    auto* pending = new QDBusPendingCallWatcher(
        service_.Notify(QStringLiteral("Veltaro"), 0, QStringLiteral("dialog-information"), summary,
                        body, QStringList(), QVariantMap(), kExpireMs),
        this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, summary, body](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<quint32> reply = *call;
                call->deleteLater();
                if (reply.isValid()) {
                    OnShown(reply.value());
                } else {
                    fallback_(summary, body);
                }
            });
}

void ChimeNotifier::OnShown(quint32 id) {
    // The timer starts only once the id is known, so the 8 seconds count from the reply rather
    // than from the call.
    shownId_ = id;
    closeTimer_.start();
}

void ChimeNotifier::CloseShown() {
    closeTimer_.stop();
    // An id of 0 means nothing is known to be shown, as after a close or before the first reply.
    if (shownId_ == 0) {
        return;
    }
    service_.CloseNotification(shownId_);
    shownId_ = 0;
}

}  // namespace veltaro
