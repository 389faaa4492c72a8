#include "app/remind/alert_notification.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace veltaro {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr unsigned char kUrgencyCritical = 2;
constexpr qint32 kNeverExpires = 0;

QDBusMessage NotificationCall(const char* method) {
    return QDBusMessage::createMethodCall(kService, kPath, kService, QString::fromUtf8(method));
}

void CloseNotification(QDBusConnection& bus, quint32 id) {
    QDBusMessage close = NotificationCall("CloseNotification");
    close << id;
    bus.call(close, QDBus::NoBlock);
}

// Daemons that offer body markup read the body as markup, and dunst strips tags even when it
// does not offer it: a "<" of the user's message would vanish with what follows it. Both read
// the entities back.
QString EscapedMarkup(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

}  // namespace

AlertNotification::AlertNotification(QDBusConnection sessionBus, Captions captions, QObject* parent)
    : QObject(parent), sessionBus_(std::move(sessionBus)), captions_(std::move(captions)) {
    if (!sessionBus_.isConnected()) {
        serviceMissing_ = true;
        return;
    }
    sessionBus_.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                        SLOT(onActionInvoked(uint, QString)));
    sessionBus_.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                        SLOT(onClosed(uint, uint)));
}

AlertNotification::~AlertNotification() {
    Close();
}

void AlertNotification::Show(const QString& body) {
    if (ended_) {
        return;
    }
    latest_ = body;
    SendLatest();
}

void AlertNotification::SendLatest() {
    if (serviceMissing_ || callPending_ || ended_ || latest_ == sent_) {
        return;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical));
    hints.insert(QStringLiteral("resident"), true);
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("veltaro"));
    const QStringList actions{QString::fromLatin1(kExecuteKey), captions_.execute,
                              QString::fromLatin1(kCancelKey), captions_.cancel};
    QDBusMessage notify = NotificationCall("Notify");
    notify << QStringLiteral("Veltaro") << id_ << QStringLiteral("appointment-soon")
           << captions_.summary << EscapedMarkup(latest_) << actions << hints << kNeverExpires;
    callPending_ = true;
    sent_ = latest_;
    // Without a parent: a reply that comes after this object is gone still closes what it shows.
    auto* pending = new QDBusPendingCallWatcher(sessionBus_.asyncCall(notify));
    QPointer<AlertNotification> self(this);
    QDBusConnection bus = sessionBus_;
    connect(pending, &QDBusPendingCallWatcher::finished, pending,
            [self, bus](QDBusPendingCallWatcher* call) mutable {
                const QDBusPendingReply<quint32> reply = *call;
                call->deleteLater();
                if (self == nullptr) {
                    if (reply.isValid()) {
                        CloseNotification(bus, reply.value());
                    }
                    return;
                }
                self->callPending_ = false;
                if (reply.isValid()) {
                    self->OnNotified(reply.value());
                } else if (self->id_ == 0) {
                    self->serviceMissing_ = true;
                }
            });
}

void AlertNotification::OnNotified(quint32 id) {
    id_ = id;
    if (ended_) {
        CloseNotification(sessionBus_, id_);
        id_ = 0;
        return;
    }
    SendLatest();
}

void AlertNotification::Close() {
    if (ended_) {
        return;
    }
    ended_ = true;
    // With a call under way, its answer brings the id to close.
    if (id_ != 0 && !callPending_) {
        CloseNotification(sessionBus_, id_);
        id_ = 0;
    }
}

void AlertNotification::onActionInvoked(uint id, const QString& key) {
    if (id == 0 || id != id_ || ended_) {
        return;
    }
    if (key == QLatin1String(kExecuteKey)) {
        emit executeChosen();
    } else if (key == QLatin1String(kCancelKey)) {
        emit cancelChosen();
    }
}

// Dismissed by the user or taken away by the service: the window alone carries on.
void AlertNotification::onClosed(uint id, uint /*reason*/) {
    if (id != 0 && id == id_) {
        ended_ = true;
        id_ = 0;
    }
}

}  // namespace veltaro
