/*
 * Renders a month grid as fixed-width terminal text, or as a plain dump of its cells.
 * WriteMonthText prints a centred title, a weekday header, then each grid row that holds at least
 * one day, every column kColumnWidth characters wide, with a second row under a week whose cells
 * carry a second line of text. The legend and the selected day's holidays come last. DayToken
 * marks each day by its kind and appends its schedule mark, and WriteLine strips trailing blanks
 * from every line it writes. WriteMonthCells instead writes one line per cell: row, column, day,
 * kind number and text, with newlines turned into '|'.
 */
#include "cli/month_text.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "calendar/workday_texts.h"
#include "cli/operand_text.h"
#include "cli/text_width.h"
#include "platform/interface_language.h"

namespace veltaro {
namespace {

// Wide enough for "Wednesday" and for the longest lunar line, "闰十一月".
constexpr int kColumnWidth = 10;

// Selected days fall to the blank default, since DayToken brackets them instead; the mark keeps
// every token four characters wide.
char MarkOf(CellKind kind) {
    switch (kind) {
        case CellKind::SolarTerm:
            return '^';
        case CellKind::Holiday:
            return '*';
        case CellKind::Weekend:
            return '+';
        default:
            return ' ';
    }
}

// The same width for every day, so that the numbers of a column line up; the schedule's mark
// follows.
std::string DayToken(const DayCell& cell) {
    // Both forms are four characters for any day up to 99: day 7 selected gives "[ 7]", day 7 as a
    // holiday gives "  7*".
    char token[16];
    if (cell.kind == CellKind::Selected) {
        std::snprintf(token, sizeof token, "[%2d]", cell.day);
    } else {
        std::snprintf(token, sizeof token, " %2d%c", cell.day, MarkOf(cell.kind));
    }
    // The schedule mark goes after the fixed-width token, so a marked cell is wider than four;
    // CentredIn still places it within its column.
    return token + cell.scheduleMark;
}

std::string_view SecondLineOf(const DayCell& cell) {
    // Only what follows the first newline is shown under the day; text without a newline gives an
    // empty view, which centres to blanks.
    const std::size_t lineBreak = cell.text.find('\n');
    return lineBreak == std::string::npos ? std::string_view()
                                          : std::string_view(cell.text).substr(lineBreak + 1);
}

void WriteLine(std::string line, std::ostream& out) {
    // On an all-blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // line is erased and an empty line is written.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
}

std::string TitleOf(const MonthGrid& grid, int language) {
    if (ShowsChineseTexts(language)) {
        return std::to_string(grid.year) + "年" + std::to_string(grid.month) + "月";
    }
    // Months run 1 to 12, so month 3 takes index 2 of the name list.
    return std::string(MonthListNames(language)[static_cast<std::size_t>(grid.month - 1)]) + " " +
           std::to_string(grid.year);
}

std::string_view LegendOf(int language) {
    // English cells have no solar-term kind, so their legend has no mark for it.
    return ShowsChineseTexts(language) ? "[ ] 选中日  ^ 节气  * 节日  + 周末"
                                       : "[ ] selected day  * holiday  + weekend";
}

bool HasScheduleMarks(const MonthGrid& grid) {
    return std::any_of(grid.cells.begin(), grid.cells.end(),
                       [](const DayCell& cell) { return !cell.scheduleMark.empty(); });
}

std::string ScheduleLegendOf(int language) {
    const std::string_view separator = ShowsChineseTexts(language) ? " " : " = ";
    std::string legend;
    // The day-off entry always comes first; the empty check puts two spaces only between entries.
    // The description is asked of an entry that carries nothing but the kind.
    for (const ScheduleDayKind kind : {ScheduleDayKind::DayOff, ScheduleDayKind::MakeUpWorkday}) {
        legend += (legend.empty() ? "" : "  ") + std::string(ScheduleMarkText(kind, language)) +
                  std::string(separator) + ScheduleDayDescription({{}, kind, "", ""}, language);
    }
    return legend;
}

void WriteHeader(int language, std::ostream& out) {
    std::string line;
    for (std::string_view name : WeekdayHeaderNames(language)) {
        // Each name is centred in the same width as the day columns, so the header stands over
        // them.
        line += CentredIn(name, kColumnWidth);
    }
    WriteLine(std::move(line), out);
}

void WriteWeek(std::span<const DayCell> week, std::ostream& out) {
    std::string days;
    std::string secondLines;
    for (const DayCell& cell : week) {
        // Day 0 is a padding cell outside the month: it prints blank but still takes its column,
        // so the cells after it stay aligned.
        days += CentredIn(cell.day == 0 ? "" : DayToken(cell), kColumnWidth);
        secondLines += CentredIn(SecondLineOf(cell), kColumnWidth);
    }
    WriteLine(std::move(days), out);
    // The second row is written only when some cell of the week had a second line.
    if (secondLines.find_first_not_of(' ') != std::string::npos) {
        WriteLine(std::move(secondLines), out);
    }
}

void WriteSelectedDayHolidays(const MonthGrid& grid, int language, std::ostream& out) {
    if (grid.selectedDayHolidays.empty()) {
        return;
    }
    const std::string_view separator = ShowsChineseTexts(language) ? "、" : ", ";
    std::string line = IsoDateText({grid.year, grid.month, grid.selectedDay}) + ": ";
    for (std::size_t i = 0; i < grid.selectedDayHolidays.size(); ++i) {
        line += (i == 0 ? "" : std::string(separator)) + grid.selectedDayHolidays[i].name;
    }
    WriteLine(std::move(line), out);
}

bool HasDay(std::span<const DayCell> week) {
    return std::any_of(week.begin(), week.end(), [](const DayCell& cell) { return cell.day != 0; });
}

}  // namespace

void WriteMonthText(const MonthGrid& grid, int language, std::ostream& out) {
    // The title is centred over the full width of all columns.
    WriteLine(CentredIn(TitleOf(grid, language), kColumnWidth * kGridColumns), out);
    WriteHeader(language, out);
    const std::span<const DayCell> cells(grid.cells);
    for (int row = 0; row < kGridRows; ++row) {
        // The cells are read row by row, kGridColumns to a row, so grid.cells must hold at least
        // kGridRows * kGridColumns cells.
        const std::span<const DayCell> week = cells.subspan(
            static_cast<std::size_t>(row * kGridColumns), static_cast<std::size_t>(kGridColumns));
        // Rows made only of padding cells are skipped, so a month spanning five weeks prints five
        // rows.
        if (HasDay(week)) {
            WriteWeek(week, out);
        }
    }
    // Months without a day of the schedule keep the legend they always had.
    WriteLine(std::string(LegendOf(language)) +
                  (HasScheduleMarks(grid) ? "  " + ScheduleLegendOf(language) : std::string()),
              out);
    WriteSelectedDayHolidays(grid, language, out);
}

void WriteMonthCells(const MonthGrid& grid, std::ostream& out) {
    for (const DayCell& cell : grid.cells) {
        out << cell.row << ' ' << cell.column << ' ' << cell.day << ' '
            << static_cast<int>(cell.kind);
        if (!cell.text.empty()) {
            std::string text = cell.text;
            // Newlines become '|' so that each cell stays on one output line.
            std::replace(text.begin(), text.end(), '\n', '|');
            out << ' ' << text;
        }
        out << '\n';
    }
}

}  // namespace veltaro
