/*
 * Lists every subcommand of the command line with its usage text, summary and entry function. The
 * calendar-based commands take a CalendarContext. OnThisComputer adapts each of them to the plain
 * entry signature by building that context from the default data folder, the default language, the
 * shipped data folder beside the program and a system clock. The other commands already have the
 * plain signature and are listed directly.
 */
#include "cli/calendar_commands.h"
#include "cli/command_defaults.h"
#include "cli/ics_command.h"
#include "cli/log_command.h"
#include "cli/open_command.h"
#include "cli/plugins_command.h"
#include "cli/remind_command.h"
#include "cli/subcommand.h"
#include "cli/usage_command.h"
#include "platform/program_folder.h"
#include "xml/data_document.h"

namespace veltaro {
namespace {

using ContextCommand = int (*)(std::span<const std::string> arguments,
                               const CalendarContext& context, std::ostream& out,
                               std::ostream& err);

// `run` on the resident program's data folder, language and shipped files and on the system
// clock.
template <ContextCommand run>
int OnThisComputer(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    // The clock and the context are built anew on each call and live until `run` returns.
    const SystemClock clock;
    const CalendarContext context{DefaultDataFolder(), DefaultLanguage(), clock,
                                  ShippedDataFolder(ProgramDirectory())};
    return run(arguments, context, out, err);
}

// A new subcommand is a file of its own and one line here.
constexpr Subcommand kSubcommands[] = {
    {"log", kLogUsage, kLogSummary, LogCommand},
    {"lunar", kLunarUsage, kLunarSummary, OnThisComputer<RunLunarCommand>},
    {"terms", kTermsUsage, kTermsSummary, OnThisComputer<RunTermsCommand>},
    {"holidays", kHolidaysUsage, kHolidaysSummary, OnThisComputer<RunHolidaysCommand>},
    {"workday", kWorkdayUsage, kWorkdaySummary, OnThisComputer<RunWorkdayCommand>},
    {"cal", kCalUsage, kCalSummary, OnThisComputer<RunCalCommand>},
    {"remind", kRemindUsage, kRemindSummary, OnThisComputer<RunRemindCommand>},
    {"ics", kIcsUsage, kIcsSummary, OnThisComputer<RunIcsCommand>},
    {"usage", kUsageUsage, kUsageSummary, UsageCommand},
    {"open", kOpenUsage, kOpenSummary, OpenCommand},
    {"plugins", kPluginsUsage, kPluginsSummary, PluginsCommand},
};

}  // namespace

// The span views the static array, so it stays valid for the whole program.
std::span<const Subcommand> AllSubcommands() {
    return kSubcommands;
}

}  // namespace veltaro
