/*
 * Lays out one Gregorian month as a 6 by 7 grid for the perpetual calendar. BuildMonthGrid checks
 * the year and month, then asks a CCalendar, which holds no data, for the month's length and its
 * two solar-term days. It fills each cell from the cell's index. Blank cells keep their defaults;
 * each day gets its text, its official schedule mark, its holiday names and a kind that sets its
 * colours. The selected day takes the Selected kind over every other kind and keeps its full
 * holiday entries. The weekday and month names come from fixed tables chosen by the interface
 * language.
 */
#include "calendar/month_grid.h"

#include <algorithm>

#include "calendar/calendar.h"
#include "calendar/lunar_date.h"
#include "calendar/workday_texts.h"
#include "platform/interface_language.h"

namespace veltaro {
namespace {

constexpr std::array<std::string_view, kGridColumns> kChineseWeekdays = {
    "星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日",
};
constexpr std::array<std::string_view, kGridColumns> kEnglishWeekdays = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday",
};

constexpr std::array<std::string_view, 12> kChineseMonths = {
    "一月", "二月", "三月", "四月", "五月",   "六月",
    "七月", "八月", "九月", "十月", "十一月", "十二月",
};
constexpr std::array<std::string_view, 12> kEnglishMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

// Columns 5 and 6, Saturday and Sunday, count as the weekend.
constexpr int kFirstWeekendColumn = 5;

// The two solar terms of a Gregorian month: term 2M - 2 and term 2M - 1.
struct MonthTerms {
    int firstTerm;
    // Each term's day of the month. When the table has no day it is 0, which no cell's day
    // matches.
    int firstDay;
    int secondDay;
};

MonthTerms TermsOfMonth(const CCalendar& calendar, int year, int month) {
    // Month M holds terms 2M - 2 and 2M - 1. For month 3 these are terms 4 and 5, and both fall in
    // month 3 by n / 2 + 1.
    const int firstTerm = 2 * month - 2;
    return {firstTerm, calendar.SolarTermDay(year, firstTerm),
            calendar.SolarTermDay(year, firstTerm + 1)};
}

struct CellText {
    std::string text;
    // Tells the caller that the second line names a solar term, so the cell gets the SolarTerm
    // kind.
    bool solarTerm = false;
};

std::string LunarLine(const CCalendar& calendar, int year, int month, int day) {
    const std::optional<LunarDate> lunar = calendar.SolarToLunar(year, month, day);
    if (!lunar) {
        return {};
    }
    // Lunar day 1 shows the lunar month's name, with the leap prefix, instead of the day's name.
    return lunar->day == 1 ? calendar.LunarMonthName(lunar->month, lunar->leap)
                           : calendar.LunarDayName(lunar->day);
}

CellText DayText(const CCalendar& calendar, const MonthTerms& terms, int year, int month, int day,
                 int language) {
    const std::string number = std::to_string(day);
    // The English interface shows only the number and never marks a solar term.
    if (!ShowsChineseTexts(language)) {
        return {number, false};
    }
    // A solar term takes precedence over the lunar line on its day.
    if (day == terms.firstDay || day == terms.secondDay) {
        const int term = day == terms.firstDay ? terms.firstTerm : terms.firstTerm + 1;
        return {number + "\n" + calendar.SolarTermName(term), true};
    }
    const std::string lunarLine = LunarLine(calendar, year, month, day);
    return {lunarLine.empty() ? number : number + "\n" + lunarLine, false};
}

// Precedence for a day that is not selected: solar term, then holiday, then weekend column, else
// plain.
CellKind UnselectedKind(bool solarTerm, bool hasHoliday, int column) {
    if (solarTerm) {
        return CellKind::SolarTerm;
    }
    if (hasHoliday) {
        return CellKind::Holiday;
    }
    return column >= kFirstWeekendColumn ? CellKind::Weekend : CellKind::Plain;
}

void MarkScheduleDay(const OfficialSchedule& schedule, const LocalDate& date, int language,
                     DayCell& cell) {
    // Both schedule fields stay empty when the schedule has no entry for the date.
    if (const ScheduleDay* entry = schedule.DayAt(date)) {
        cell.scheduleMark = ScheduleMarkText(entry->kind, language);
        cell.scheduleDescription = ScheduleDayDescription(*entry, language);
    }
}

}  // namespace

std::optional<MonthGrid> BuildMonthGrid(const CTessvarXmlParse& holidayRoot, int year, int month,
                                        int selectedDay, int language,
                                        const OfficialSchedule& schedule) {
    // The range check keeps every calendar query inside its tables.
    if (year < kFirstCalendarYear || year > kLastCalendarYear || month < 1 || month > 12) {
        return std::nullopt;
    }
    const CCalendar calendar;
    const int monthDays = calendar.SolarMonthDays(year, month);
    const MonthTerms terms = TermsOfMonth(calendar, year, month);

    MonthGrid grid;
    grid.year = year;
    grid.month = month;
    // A selectedDay of 0 or 31 in a 30-day month becomes 1 or 30.
    grid.selectedDay = std::clamp(selectedDay, 1, monthDays);
    grid.firstColumn = IsoWeekday({year, month, 1});
    for (int index = 0; index < kGridCellCount; ++index) {
        DayCell& cell = grid.cells[static_cast<std::size_t>(index)];
        cell.row = index / kGridColumns;
        cell.column = index % kGridColumns;
        // firstColumn is 1..7, so day 1 lands at index firstColumn - 1. For a month starting on
        // Wednesday (3), index 2 gives day 1 and index 0 gives day -1, a blank. Forty-two cells
        // hold even a 31-day month starting on Sunday, whose last day is at index 36.
        const int day = index + 2 - grid.firstColumn;
        if (day < 1 || day > monthDays) {
            continue;
        }
        cell.day = day;
        CellText text = DayText(calendar, terms, year, month, day, language);
        cell.text = std::move(text.text);
        MarkScheduleDay(schedule, {year, month, day}, language, cell);
        std::vector<HolidayEntry> holidays;
        HolidaysOfDate(holidayRoot, year, month, day, language, holidays);
        for (const HolidayEntry& holiday : holidays) {
            cell.holidayNames.push_back(holiday.name);
        }
        if (day == grid.selectedDay) {
            cell.kind = CellKind::Selected;
            // The names were copied into the cell before this move, and the vector is not read
            // again afterwards.
            grid.selectedDayHolidays = std::move(holidays);
        } else {
            cell.kind = UnselectedKind(text.solarTerm, !holidays.empty(), cell.column);
        }
    }
    return grid;
}

const std::array<std::string_view, kGridColumns>& WeekdayHeaderNames(int language) {
    return ShowsChineseTexts(language) ? kChineseWeekdays : kEnglishWeekdays;
}

const std::array<std::string_view, 12>& MonthListNames(int language) {
    return ShowsChineseTexts(language) ? kChineseMonths : kEnglishMonths;
}

}  // namespace veltaro
