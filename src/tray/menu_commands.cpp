/*
 * Maps menu command numbers to what they select: a power action or an interface language. Any
 * other number gives no value.
 */
#include "tray/menu_commands.h"

#include "platform/interface_language.h"
#include "tray/command_ids.h"

namespace veltaro {

// Seven commands map to power actions; every other number, kCommandHide and kCommandExit included,
// gives nullopt.
std::optional<PowerCommand> PowerCommandOfMenu(int command) {
    switch (command) {
        case kCommandLogoff:
            return PowerCommand::Logoff;
        case kCommandRestart:
            return PowerCommand::Restart;
        case kCommandShutdown:
            return PowerCommand::Shutdown;
        case kCommandLock:
            return PowerCommand::Lock;
        case kCommandHibernate:
            return PowerCommand::Hibernate;
        case kCommandStandby:
            return PowerCommand::Standby;
        case kCommandMonitorOff:
            return PowerCommand::MonitorOff;
        default:
            return std::nullopt;
    }
}

// Only the two language commands map; the number returned is the language constant, not the
// command.
std::optional<int> LanguageOfMenu(int command) {
    switch (command) {
        case kCommandChinese:
            return kLanguageChinese;
        case kCommandEnglish:
            return kLanguageEnglish;
        default:
            return std::nullopt;
    }
}

}  // namespace veltaro
