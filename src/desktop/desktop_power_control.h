#pragma once

#include <QDBusConnection>
#include <QDBusPendingReply>

#include "platform/power_control.h"

class LogindSessionProxy;

namespace veltaro {

// The power commands on a Linux desktop: systemd-logind on the system bus for the session and the
// computer (never interactive: nobody is asked); for the monitor, what the session offers
// (`TurnMonitorsOff`).
class DesktopPowerControl final : public PowerControl {
public:
    DesktopPowerControl(QDBusConnection systemBus, QDBusConnection sessionBus);
    bool Perform(PowerCommand command) override;

private:
    bool CallComputer(PowerCommand command);
    bool CallSession(QDBusPendingReply<> (LogindSessionProxy::*method)());

    QDBusConnection systemBus_;
    QDBusConnection sessionBus_;
};

}  // namespace veltaro
