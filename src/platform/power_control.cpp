/*
 * Runs a power command through a PowerControl and reports on stderr when it fails, with a separate
 * message for monitor off. PowerCommandName gives the words used in that report.
 */
#include "platform/power_control.h"

#include <string>

#include "platform/problem_report.h"

namespace veltaro {

bool ShutdownPrivilegeEnabled = false;

// Only sets the flag and always reports success.
bool EnableShutdownPrivilege() {
    ShutdownPrivilegeEnabled = true;
    return true;
}

bool RunPowerCommand(PowerControl& control, PowerCommand command) {
    if (!ShutdownPrivilegeEnabled) {
        EnableShutdownPrivilege();
    }
    const bool done = control.Perform(command);
    // Monitor off gets its own message naming the ways that were tried; any other failure names
    // the command.
    if (!done && command == PowerCommand::MonitorOff) {
        ReportProblem(
            "this session offers no way to turn the monitors off (tried sway, GNOME, KDE and, in "
            "an X11 session, DPMS)");
    } else if (!done) {
        ReportProblem("the " + std::string(PowerCommandName(command)) +
                      " command was refused or could not be sent");
    }
    return done;
}

const char* PowerCommandName(PowerCommand command) {
    switch (command) {
        case PowerCommand::Logoff:
            return "log off";
        case PowerCommand::Restart:
            return "restart";
        case PowerCommand::Shutdown:
            return "shutdown";
        case PowerCommand::Lock:
            return "lock";
        case PowerCommand::Hibernate:
            return "hibernate";
        case PowerCommand::Standby:
            return "stand by";
        case PowerCommand::MonitorOff:
            return "monitor off";
    }
    // Reached only by a value outside the listed enumerators.
    return "power";
}

}  // namespace veltaro
