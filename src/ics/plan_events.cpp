/*
 * Turns the remind plans read from the XML root into calendar events with alarms. Each plan with a
 * real clock time becomes either one repeating event carrying an RRULE, or, for lunar and
 * working-day plans, one event for each day the plan rings. PlanEvents picks the branch for each
 * plan. RepeatingEvent finds the first date (NextWeeklyDate for weekly plans, a day-by-day search
 * for Gregorian ones) and attaches the rule built from the plan's open fields, while
 * AppendExpanded asks PlanOccurrenceDate about every day of the window. PlanEvent fills the fields
 * common to both, and PlanUid keys every event by plan kind and index.
 */
#include "ics/plan_events.h"

#include <array>
#include <optional>
#include <string>

#include "platform/interface_language.h"
#include "remind/occurrence_date.h"
#include "remind/power_action.h"
#include "remind/remind_plan.h"

namespace veltaro {
namespace {

// Indexed by weekday minus one, so weekday 1 maps to MO and 7 to SU, as the 1..7 loop in
// WeeklyRule expects.
constexpr std::array<std::string_view, 7> kIcsWeekdays = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
// Far enough to reach a 29 February from any year.
constexpr int kLongestDateSearchDays = 8 * 366;

// The date plan at index 3 gives "plan-date-3"; the key stays the same across exports while the
// plan keeps its kind and index.
std::string PlanUid(const RemindPlan& plan) {
    return std::string(plan.kind == RemindPlanKind::Date ? "plan-date-" : "plan-weekly-") +
           std::to_string(plan.index);
}

// The first line of the message names the event; the whole message and the action describe it.
IcsEvent PlanEvent(const RemindPlan& plan, const LocalDate& date, int language) {
    IcsEvent event;
    event.uid = PlanUid(plan) + "@veltaro";
    // find_first_of gives npos when there is no line break, and substr then takes the whole
    // message; a message that starts with a line break gives an empty first line and so the
    // fallback summary.
    const std::string firstLine = plan.message.substr(0, plan.message.find_first_of("\r\n"));
    event.summary = !firstLine.empty()            ? firstLine
                    : ShowsChineseTexts(language) ? "Veltaro 提醒"
                                                  : "Veltaro reminder";
    event.description = plan.message;
    // An action with no editor name adds nothing; otherwise it goes on its own line, with no
    // leading newline when the message was empty.
    const std::string action = PowerActionEditorName(plan.action, language);
    if (!action.empty()) {
        event.description += (event.description.empty() ? "" : "\n") + action;
    }
    event.start = {date.year, date.month, date.day, plan.hour, plan.minute, plan.second};
    event.alarm = true;
    return event;
}

// A field below 1 is open and matches any value; year 0, month 2, day 29 matches only 29 February
// of leap years.
bool Matches(const RemindPlan& plan, const LocalDate& date) {
    return (plan.year < 1 || plan.year == date.year) &&
           (plan.month < 1 || plan.month == date.month) && (plan.day < 1 || plan.day == date.day);
}

// Where the search for a Gregorian plan's first date starts: today, or the start of the plan's
// own year when that is not this year.
LocalDate SearchStart(const RemindPlan& plan, const LocalDate& today) {
    // For a plan fixed to another year the search starts on 1 January of that year, so its first
    // date lies before today when that year is past.
    return plan.year < 1 || plan.year == today.year ? today : LocalDate{plan.year, 1, 1};
}

std::optional<LocalDate> FirstGregorianDate(const RemindPlan& plan, const LocalDate& today) {
    const LocalDate start = SearchStart(plan, today);
    for (int ahead = 0; ahead < kLongestDateSearchDays; ++ahead) {
        const LocalDate date = AddDays(start, ahead);
        // Past the plan's fixed year no later day can match, so the search stops instead of
        // running all 8 * 366 days.
        if (plan.year >= 1 && date.year > plan.year) {
            break;
        }
        if (Matches(plan, date)) {
            return date;
        }
    }
    // Nothing matched in the window, as with month 4 and day 31.
    return std::nullopt;
}

// The RRULE of the open fields; empty when every field is given.
std::string GregorianRule(const RemindPlan& plan) {
    std::string rule;
    // The lowest open field sets the frequency: an open day repeats daily (kept to the given month
    // and year), an open month monthly on the day, an open year yearly on the day.
    if (plan.day < 1) {
        rule = "FREQ=DAILY";
    } else if (plan.month < 1) {
        rule = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(plan.day);
    } else if (plan.year < 1) {
        rule = "FREQ=YEARLY;BYMONTHDAY=" + std::to_string(plan.day);
    } else {
        // A fully given date happens once, so the event carries no rule.
        return {};
    }
    if (plan.month >= 1) {
        rule += ";BYMONTH=" + std::to_string(plan.month);
    }
    if (plan.year >= 1) {
        // A fixed year bounds the repetition at its last second; year Y, month 0, day 15 gives
        // FREQ=MONTHLY;BYMONTHDAY=15;UNTIL=Y1231T235959.
        rule += ";UNTIL=" + std::to_string(plan.year) + "1231T235959";
    }
    return rule;
}

std::string WeeklyRule(int weekdays) {
    std::string days;
    // Checked Monday to Sunday, so BYDAY is in weekday order; Monday and Friday give
    // FREQ=WEEKLY;BYDAY=MO,FR.
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if ((weekdays & WeekdayBit(weekday)) != 0) {
            days += (days.empty() ? "" : ",") + std::string(kIcsWeekdays[weekday - 1]);
        }
    }
    return "FREQ=WEEKLY;BYDAY=" + days;
}

// The days on which the program, rebuilding its schedule each midnight, rings the plan.
void AppendExpanded(const RemindPlan& plan, const OfficialSchedule& schedule,
                    const LocalDate& today, int expandYears, int language,
                    std::vector<IcsEvent>& events) {
    // The window runs from today up to, not including, the same month and day expandYears later.
    const LocalDate end{today.year + expandYears, today.month, today.day};
    for (LocalDate day = today; day < end; day = AddDays(day, 1)) {
        // A day counts only when the plan's occurrence for it is that day itself.
        if (PlanOccurrenceDate(plan, day, schedule) == day) {
            IcsEvent event = PlanEvent(plan, day, language);
            // Every expanded day needs its own UID, so its ISO date goes between the plan key and
            // the domain.
            event.uid = PlanUid(plan) + "-" + IsoDateOf(day) + "@veltaro";
            events.push_back(std::move(event));
        }
    }
}

std::optional<IcsEvent> RepeatingEvent(const RemindPlan& plan, const LocalDate& today,
                                       int language) {
    if (plan.kind == RemindPlanKind::Weekly) {
        // With no weekday set there is no first date and so no event.
        const std::optional<LocalDate> first = NextWeeklyDate(today, plan.weekdays);
        if (!first) {
            return std::nullopt;
        }
        IcsEvent event = PlanEvent(plan, *first, language);
        event.rule = WeeklyRule(plan.weekdays);
        return event;
    }
    const std::optional<LocalDate> first = FirstGregorianDate(plan, today);
    if (!first) {
        return std::nullopt;
    }
    IcsEvent event = PlanEvent(plan, *first, language);
    event.rule = GregorianRule(plan);
    return event;
}

bool HasExistingTime(const RemindPlan& plan) {
    // Only the time fields vary, on a fixed ordinary day, so IsExistingDateTime judges hour,
    // minute and second alone; hour 25 drops the plan.
    return IsExistingDateTime({2000, 1, 1, plan.hour, plan.minute, plan.second});
}

}  // namespace

std::vector<IcsEvent> PlanEvents(const CTessvarXmlParse& remindRoot,
                                 const OfficialSchedule& schedule, const LocalDate& today,
                                 int expandYears, int language) {
    std::vector<IcsEvent> events;
    for (const RemindPlan& plan : ReadRemindPlans(remindRoot)) {
        if (!HasExistingTime(plan)) {
            continue;
        }
        // These plans are listed day by day instead of as an RRULE.
        if (plan.lunar || plan.workingDays) {
            AppendExpanded(plan, schedule, today, expandYears, language, events);
        } else if (std::optional<IcsEvent> event = RepeatingEvent(plan, today, language)) {
            events.push_back(std::move(*event));
        }
    }
    return events;
}

}  // namespace veltaro
