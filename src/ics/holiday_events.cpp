/*
 * Builds the all-day ICS events for a span of years from two sources. First, each day from 1
 * January of firstYear to the end of lastYear is looked up in the holiday data. Then the official
 * schedule's days are added. Each event's uid is made from its kind, its day and an index. When
 * firstYear comes after lastYear, no day is looked up and no schedule day passes the year filter,
 * so the result is empty.
 */
#include "ics/holiday_events.h"

#include <string>

#include "calendar/holidays.h"
#include "calendar/workday_texts.h"

namespace veltaro {
namespace {

std::string DayUid(std::string_view kind, const LocalDate& date, int index) {
    // The index keeps several holidays on the same day apart; schedule days always use 0.
    return std::string(kind) + "-" + IsoDateOf(date) + "-" + std::to_string(index) + "@veltaro";
}

IcsEvent AllDayEvent(std::string uid, std::string summary, const LocalDate& date) {
    IcsEvent event;
    event.uid = std::move(uid);
    event.summary = std::move(summary);
    event.allDay = true;
    event.start = {date.year, date.month, date.day, 0, 0, 0};
    return event;
}

void AppendFestivals(const CTessvarXmlParse& holidayRoot, const LocalDate& date, int language,
                     std::vector<IcsEvent>& events) {
    std::vector<HolidayEntry> holidays;
    HolidaysOfDate(holidayRoot, date.year, date.month, date.day, language, holidays);
    // index counts unnamed entries too, so a named holiday's uid does not shift when another entry
    // of that day has no name in the language.
    for (std::size_t index = 0; index < holidays.size(); ++index) {
        if (!holidays[index].name.empty()) {
            events.push_back(AllDayEvent(DayUid("holiday", date, static_cast<int>(index)),
                                         holidays[index].name, date));
        }
    }
}

void AppendScheduleDays(const OfficialSchedule& schedule, int firstYear, int lastYear, int language,
                        std::vector<IcsEvent>& events) {
    // A notice may name a day of the year before its own, so each notice is filtered by date.
    for (const auto& [notice, days] : schedule.Years()) {
        for (const ScheduleDay& day : days) {
            if (day.date.year < firstYear || day.date.year > lastYear) {
                continue;
            }
            // The summary is the day's mark text, a space, then its description.
            events.push_back(AllDayEvent(DayUid("schedule", day.date, 0),
                                         std::string(ScheduleMarkText(day.kind, language)) + " " +
                                             ScheduleDayDescription(day, language),
                                         day.date));
        }
    }
}

}  // namespace

std::vector<IcsEvent> HolidayEvents(const CTessvarXmlParse& holidayRoot,
                                    const OfficialSchedule& schedule, int firstYear, int lastYear,
                                    int language) {
    std::vector<IcsEvent> events;
    for (LocalDate date{firstYear, 1, 1}; date.year <= lastYear; date = AddDays(date, 1)) {
        AppendFestivals(holidayRoot, date, language, events);
    }
    AppendScheduleDays(schedule, firstYear, lastYear, language, events);
    return events;
}

}  // namespace veltaro
