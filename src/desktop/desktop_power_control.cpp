/*
 * Carries out a power command through logind on the system bus, or turns the monitors off through
 * the session bus. Log-off and lock act on this process's own session, whose path is asked of the
 * manager. Restart, shutdown, hibernate and standby go to the manager with interactive
 * authorisation off. Each call builds its proxies afresh and reports the result of Answered on the
 * call's reply.
 */
#include "desktop/desktop_power_control.h"

#include "desktop/logind.h"
#include "desktop/monitor_power.h"
#include "desktop/pending_call.h"

namespace veltaro {

DesktopPowerControl::DesktopPowerControl(QDBusConnection systemBus, QDBusConnection sessionBus)
    : systemBus_(std::move(systemBus)), sessionBus_(std::move(sessionBus)) {}

bool DesktopPowerControl::Perform(PowerCommand command) {
    switch (command) {
        case PowerCommand::Logoff:
            // Ending the session is the forced log-off: its programs get no say.
            return CallSession(&LogindSessionProxy::Terminate);
        case PowerCommand::Lock:
            return CallSession(&LogindSessionProxy::Lock);
        case PowerCommand::Restart:
        case PowerCommand::Shutdown:
        case PowerCommand::Hibernate:
        case PowerCommand::Standby:
            return CallComputer(command);
        case PowerCommand::MonitorOff:
            return TurnMonitorsOff(sessionBus_);
    }
    // Reached only for a command value that none of the cases names.
    return false;
}

// Made for each command rather than kept: the commands are rare, and a proxy follows its
// service's owner all day.
bool DesktopPowerControl::CallComputer(PowerCommand command) {
    LogindManager manager(systemBus_);
    // With interactive set to false, logind prompts no one for authorisation, and a call that
    // would need it fails instead.
    constexpr bool kInteractive = false;
    switch (command) {
        case PowerCommand::Restart:
            return Answered(manager.Reboot(kInteractive));
        case PowerCommand::Shutdown:
            return Answered(manager.PowerOff(kInteractive));
        case PowerCommand::Hibernate:
            return Answered(manager.Hibernate(kInteractive));
        case PowerCommand::Standby:
            return Answered(manager.Suspend(kInteractive));
        // Reached only for commands that Perform does not route here.
        default:
            return false;
    }
}

bool DesktopPowerControl::CallSession(QDBusPendingReply<> (LogindSessionProxy::*method)()) {
    const QString path = LogindManager(systemBus_).OwnSessionPath();
    // An empty path means no session was found, and nothing is called.
    if (path.isEmpty()) {
        return false;
    }
    LogindSession session(path, systemBus_);
    // The member pointer picks Terminate or Lock, which is then called on the session proxy just
    // built.
    return Answered((session.*method)());
}

}  // namespace veltaro
