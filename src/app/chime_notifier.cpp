/*
 * Shows a summary and body as a desktop notification over the session bus, or passes them to the
 * fallback when the bus is not connected or the Notify call fails. Show closes the notification
 * still shown, then sends Notify asynchronously; the id in the reply is kept, and a single-shot
 * timer closes that notification after the shown time. The destructor closes any still open.
 */
#include "app/chime_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace veltaro {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The server's own expiry comes after the timer's close at kShownMs.
constexpr int kExpireMs = 10000;
constexpr int kShownMs = 8000;

QDBusMessage NotificationCall(const char* method) {
    return QDBusMessage::createMethodCall(kService, kPath, kService, QString::fromUtf8(method));
}

}  // namespace

ChimeNotifier::ChimeNotifier(QDBusConnection sessionBus, Fallback fallback, QObject* parent)
    : QObject(parent), sessionBus_(std::move(sessionBus)), fallback_(std::move(fallback)) {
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
    if (!sessionBus_.isConnected()) {
        fallback_(summary, body);
        return;
    }
    CloseShown();
    QDBusMessage notify = NotificationCall("Notify");
    // The replaces-id of zero asks for a new notification rather than replacing one.
    notify << QStringLiteral("Veltaro") << quint32(0) << QStringLiteral("dialog-information")
           << summary << body << QStringList() << QVariantMap() << qint32(kExpireMs);
    auto* pending = new QDBusPendingCallWatcher(sessionBus_.asyncCall(notify), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, summary, body](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<quint32> reply = *call;
                // Deleted later, since the watcher is still emitting its own signal.
                call->deleteLater();
                if (reply.isValid()) {
                    OnShown(reply.value());
                } else {
                    fallback_(summary, body);
                }
            });
}

void ChimeNotifier::OnShown(quint32 id) {
    shownId_ = id;
    closeTimer_.start();
}

void ChimeNotifier::CloseShown() {
    closeTimer_.stop();
    // Zero means no notification is recorded as shown.
    if (shownId_ == 0) {
        return;
    }
    QDBusMessage close = NotificationCall("CloseNotification");
    close << shownId_;
    // Sent without waiting for a reply, so the destructor never stalls on the bus.
    sessionBus_.call(close, QDBus::NoBlock);
    shownId_ = 0;
}

}  // namespace veltaro
