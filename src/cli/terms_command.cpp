/*
 * Implements the `terms` subcommand. For each year of the range given as operands, it prints one
 * line with the year and the days of the 24 solar terms. With --names, each day is followed by the
 * term's name.
 */
#include <optional>

#include "calendar/calendar.h"
#include "cli/calendar_command_support.h"
#include "cli/calendar_commands.h"
#include "cli/command_arguments.h"
#include "cli/command_status.h"
#include "cli/subcommand.h"

namespace veltaro {
namespace {

constexpr std::string_view kCommand = "terms";
constexpr int kSolarTermCount = 24;

void WriteTermsLine(const CCalendar& calendar, int year, bool names, std::ostream& out) {
    out << year;
    // Terms are indexed 0 to 23, and each adds " day" or " day:name", so a line holds 25
    // space-separated fields.
    for (int term = 0; term < kSolarTermCount; ++term) {
        out << ' ' << calendar.SolarTermDay(year, term);
        if (names) {
            out << ':' << calendar.SolarTermName(term);
        }
    }
    out << '\n';
}

}  // namespace

int RunTermsCommand(std::span<const std::string> arguments, const CalendarContext& context,
                    std::ostream& out, std::ostream& err) {
    const CommandArguments parsed = ParseCommandArguments(
        arguments, {.names = true, .operands = true}, context.dataFolder, context.language);
    if (const std::optional<int> status =
            EndForErrorOrHelp(kCommand, kTermsUsage, parsed, out, err)) {
        return *status;
    }
    std::string problem;
    // Only the years of the term-day table.
    const auto range = ReadOperandRange<int>(parsed.operands, "YEAR", ReadCalendarYear, problem);
    if (!range) {
        return ReportBadArguments(kCommand, problem, err);
    }
    const CCalendar calendar;
    // Both ends of the range are printed, so the years 2024 and 2025 as operands give two lines.
    for (int year = range->first; year <= range->second; ++year) {
        WriteTermsLine(calendar, year, parsed.names, out);
    }
    return kExitDone;
}

}  // namespace veltaro
