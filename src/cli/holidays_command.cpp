/*
 * Implements the `holidays` subcommand. With one DATE, it prints that date's holidays from the
 * holiday file as tab-separated type, id and name lines. With --import, it reads a schedule
 * through ImportScheduleJson and reports, for each year, how many days off and make-up working
 * days came in. Arguments are checked for errors and --help first, and the import branch is taken
 * before any DATE is looked at.
 */
#include <algorithm>
#include <optional>
#include <vector>

#include "calendar/holidays.h"
#include "cli/calendar_commands.h"
#include "cli/command_arguments.h"
#include "cli/command_status.h"
#include "cli/data_file_load.h"
#include "cli/operand_text.h"
#include "cli/schedule_import.h"
#include "cli/subcommand.h"
#include "xml/tessvar_xml_parse.h"

namespace veltaro {
namespace {

constexpr std::string_view kCommand = "holidays";

// The file is the user's: a tab or line break inside a name would split the line's fields.
std::string OnOneLine(std::string name) {
    // Only tabs, line feeds and carriage returns become spaces; every other character stays as it
    // is.
    for (char& c : name) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return name;
}

int CountOfKind(const std::vector<ScheduleDay>& days, ScheduleDayKind kind) {
    return static_cast<int>(std::count_if(
        days.begin(), days.end(), [kind](const ScheduleDay& day) { return day.kind == kind; }));
}

int RunImport(const CalendarContext& context, const CommandArguments& parsed, std::ostream& out,
              std::ostream& err) {
    // A DATE is refused with --import rather than ignored, so "holidays --import f.json
    // 2024-01-01" exits with the bad-arguments status.
    if (!parsed.operands.empty()) {
        return ReportBadArguments(kCommand, "--import takes no DATE", err);
    }
    const ScheduleImportResult result =
        ImportScheduleJson(context, parsed.dataFolder, parsed.importFile);
    // A failed import counts as unreadable data, not as bad arguments, and nothing is printed on
    // stdout.
    if (!result.problem.empty()) {
        return ReportUnreadable(kCommand, result.problem, err);
    }
    for (const auto& [year, days] : result.imported.Years()) {
        out << "imported " << year << ": " << CountOfKind(days, ScheduleDayKind::DayOff)
            << " days off, " << CountOfKind(days, ScheduleDayKind::MakeUpWorkday)
            << " make-up working days\n";
    }
    return kExitDone;
}

}  // namespace

int RunHolidaysCommand(std::span<const std::string> arguments, const CalendarContext& context,
                       std::ostream& out, std::ostream& err) {
    const CommandArguments parsed = ParseCommandArguments(
        arguments, {.importFile = true, .operands = true}, context.dataFolder, context.language);
    if (const std::optional<int> status =
            EndForErrorOrHelp(kCommand, kHolidaysUsage, parsed, out, err)) {
        return *status;
    }
    if (!parsed.importFile.empty()) {
        return RunImport(context, parsed, out, err);
    }
    // Without --import, exactly one DATE is required; both zero operands and two operands give
    // "needs one DATE".
    if (parsed.operands.size() != 1) {
        return ReportBadArguments(kCommand, "needs one DATE", err);
    }
    const std::optional<LocalDateTime> date = ParseDate(parsed.operands.front());
    if (!date) {
        return ReportBadArguments(
            kCommand, QuotedInput(parsed.operands.front()) + " is not a date (YYYY-MM-DD)", err);
    }
    CTessvarXmlParse root;
    if (const std::string problem = LoadHolidayFile(context, parsed.dataFolder, root);
        !problem.empty()) {
        return ReportUnreadable(kCommand, problem, err);
    }
    std::vector<HolidayEntry> holidays;
    // An empty list prints nothing and still exits with the done status.
    HolidaysOfDate(root, date->year, date->month, date->day, parsed.language, holidays);
    for (const HolidayEntry& holiday : holidays) {
        out << holiday.type << '\t' << holiday.id << '\t' << OnOneLine(holiday.name) << '\n';
    }
    return kExitDone;
}

}  // namespace veltaro
