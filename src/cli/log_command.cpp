/*
 * Runs the `log` subcommand on the real clock and boot tag. It parses the options against the
 * default data folder and language, stops on an argument error or --help, then passes the parsed
 * values to ReportRunLog.
 */
#include "cli/log_command.h"

#include "cli/command_arguments.h"
#include "cli/command_defaults.h"
#include "cli/command_status.h"
#include "cli/log_report.h"
#include "platform/boot_tag.h"
#include "platform/xdg_folders.h"
#include "recorder/data_files.h"

namespace veltaro {

int LogCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    // --csv, --json and --summary can all be given together; ReportRunLog picks one of them.
    const CommandArguments parsed =
        ParseCommandArguments(arguments, {.csv = true, .json = true, .summary = true},
                              DefaultDataFolder(), DefaultLanguage());
    if (const std::optional<int> status = EndForErrorOrHelp("log", kLogUsage, parsed, out, err)) {
        return *status;
    }
    const SystemClock clock;
    return ReportRunLog({parsed.dataFolder, parsed.csv, parsed.summary, parsed.language,
                         StandInFolder(StateHome(), parsed.dataFolder), parsed.json},
                        clock, CurrentBootTag(), out, err);
}

}  // namespace veltaro
