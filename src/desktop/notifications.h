#pragma once

#include <QDBusConnection>

#include "notifications_proxy.h"

namespace veltaro {

// The desktop's notification service (org.freedesktop.Notifications) on the session bus: Notify,
// CloseNotification and the ActionInvoked and NotificationClosed signals. The calls don't wait.
class Notifications : public NotificationsProxy {
public:
    explicit Notifications(const QDBusConnection& sessionBus, QObject* parent = nullptr)
        : NotificationsProxy(QStringLiteral("org.freedesktop.Notifications"),
                             QStringLiteral("/org/freedesktop/Notifications"), sessionBus, parent) {
    }
};

}  // namespace veltaro
