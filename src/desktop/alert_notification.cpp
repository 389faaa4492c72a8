#include "desktop/alert_notification.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace veltaro {
namespace {

constexpr unsigned char kUrgencyCritical = 2;
constexpr qint32 kNeverExpires = 0;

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
    : QObject(parent),
      service_(std::make_shared<Notifications>(sessionBus)),
      captions_(std::move(captions)) {
    if (!sessionBus.isConnected()) {
        serviceMissing_ = true;
        return;
    }
    connect(service_.get(), &Notifications::ActionInvoked, this,
            &AlertNotification::onActionInvoked);
    connect(service_.get(), &Notifications::NotificationClosed, this, &AlertNotification::onClosed);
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
    callPending_ = true;
    sent_ = latest_;
    // Without a parent, and holding the service: a reply that comes after this object is gone
    // still closes what it shows.
    auto* pending = new QDBusPendingCallWatcher(
        service_->Notify(QStringLiteral("Veltaro"), id_, QStringLiteral("appointment-soon"),
                         captions_.summary, EscapedMarkup(latest_), actions, hints, kNeverExpires));
    QPointer<AlertNotification> self(this);
    connect(pending, &QDBusPendingCallWatcher::finished, pending,
            [self, service = service_](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<quint32> reply = *call;
                call->deleteLater();
                if (self == nullptr) {
                    if (reply.isValid()) {
                        service->CloseNotification(reply.value());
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
        service_->CloseNotification(id_);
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
        service_->CloseNotification(id_);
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
