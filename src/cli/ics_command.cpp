/*
 * Implements the `ics` subcommand. It loads the holiday and remind plan files and builds the
 * official schedule once. It then writes one iCalendar on stdout: the holiday events of a year
 * range, followed by the plan events expanded from today.
 */
#include "cli/ics_command.h"

#include <vector>

#include "calendar/official_schedule.h"
#include "cli/command_arguments.h"
#include "cli/command_status.h"
#include "cli/data_file_load.h"
#include "cli/subcommand.h"
#include "ics/holiday_events.h"
#include "ics/ics_writer.h"
#include "ics/plan_events.h"
#include "xml/tessvar_xml_parse.h"

namespace veltaro {
namespace {

constexpr std::string_view kCommand = "ics";
constexpr int kDefaultExpandYears = 2;

}  // namespace

int RunIcsCommand(std::span<const std::string> arguments, const CalendarContext& context,
                  std::ostream& out, std::ostream& err) {
    const CommandArguments parsed = ParseCommandArguments(arguments, {.now = true, .years = true},
                                                          context.dataFolder, context.language);
    if (const std::optional<int> status =
            EndForErrorOrHelp(kCommand, kIcsUsage, parsed, out, err)) {
        return *status;
    }
    CTessvarXmlParse holidayRoot;
    CTessvarXmlParse remindRoot;
    // The plan file is read only when the holiday file loaded, so at most one problem is reported,
    // and a holiday file problem comes first.
    std::string problem = LoadHolidayFile(context, parsed.dataFolder, holidayRoot);
    if (problem.empty()) {
        problem = LoadRemindPlanFile(parsed.dataFolder, remindRoot);
    }
    if (!problem.empty()) {
        return ReportUnreadable(kCommand, problem, err);
    }
    // --now replaces the clock for both the time handed to the writer and today's date, so with
    // --now the output does not depend on the real clock.
    const std::int64_t nowSeconds =
        parsed.now ? EpochSecondsOfLocal(*parsed.now) : context.clock.NowSeconds();
    const LocalDate today = parsed.now ? DateOf(*parsed.now) : DateOf(LocalDateTimeAt(nowSeconds));
    // A year of 0 means not given and falls back to today's year; each bound falls back on its
    // own.
    const int firstYear = parsed.firstYear > 0 ? parsed.firstYear : today.year;
    const int lastYear = parsed.lastYear > 0 ? parsed.lastYear : today.year;
    const OfficialSchedule schedule = OfficialScheduleOf(context, holidayRoot);

    std::vector<IcsEvent> events =
        HolidayEvents(holidayRoot, schedule, firstYear, lastYear, parsed.language);
    const std::vector<IcsEvent> plans = PlanEvents(
        remindRoot, schedule, today,
        parsed.expandYears > 0 ? parsed.expandYears : kDefaultExpandYears, parsed.language);
    events.insert(events.end(), plans.begin(), plans.end());
    WriteIcsCalendar(events, nowSeconds, out);
    return kExitDone;
}

}  // namespace veltaro
