/*
 * Implements the `workday` subcommand. It takes exactly one YYYY-MM-DD operand and loads the data
 * folder's official schedule. It then prints the date with its working-day status text in the
 * chosen language.
 */
#include <optional>

#include "calendar/workday_texts.h"
#include "calendar/working_day.h"
#include "cli/calendar_commands.h"
#include "cli/command_arguments.h"
#include "cli/command_status.h"
#include "cli/data_file_load.h"
#include "cli/operand_text.h"
#include "cli/subcommand.h"

namespace veltaro {
namespace {

constexpr std::string_view kCommand = "workday";

}  // namespace

int RunWorkdayCommand(std::span<const std::string> arguments, const CalendarContext& context,
                      std::ostream& out, std::ostream& err) {
    const CommandArguments parsed =
        ParseCommandArguments(arguments, {.operands = true}, context.dataFolder, context.language);
    if (const std::optional<int> status =
            EndForErrorOrHelp(kCommand, kWorkdayUsage, parsed, out, err)) {
        return *status;
    }
    // Both no operand and two operands are refused before any date parsing or file load.
    if (parsed.operands.size() != 1) {
        return ReportBadArguments(kCommand, "needs one DATE", err);
    }
    const std::optional<LocalDate> date = ParseIsoDate(parsed.operands.front());
    if (!date) {
        return ReportBadArguments(
            kCommand, QuotedInput(parsed.operands.front()) + " is not a date (YYYY-MM-DD)", err);
    }
    OfficialSchedule schedule;
    // Here a holiday file that can't be loaded ends the command, since the answer depends entirely
    // on it.
    if (const std::string problem = LoadOfficialSchedule(context, parsed.dataFolder, schedule);
        !problem.empty()) {
        return ReportUnreadable(kCommand, problem, err);
    }
    out << IsoDateOf(*date) << ' '
        << WorkdayStatusText(WorkdayStatusOf(schedule, *date), date->year, parsed.language) << '\n';
    return kExitDone;
}

}  // namespace veltaro
