/*
 * Works out plan dates as of today. Date plans fill their open fields from today and may go
 * through the lunar conversion. Weekly plans scan the next seven days, or ask the official
 * schedule for a working day. PlanOccurrenceDate chooses between the two by the plan's kind.
 */
#include "remind/occurrence_date.h"

#include "calendar/working_day.h"
#include "remind/lunar_plan_date.h"

namespace veltaro {
namespace {

int OrToday(int value, int todayValue) {
    // Any value below 1 counts as open, not only 0.
    return value < 1 ? todayValue : value;
}

}  // namespace

LocalDate OccurrenceDate(int year, int month, int day, bool lunar, const LocalDate& today) {
    const LocalDate date{OrToday(year, today.year), OrToday(month, today.month),
                         OrToday(day, today.day)};
    return lunar ? LunarPlanDate(date.year, date.month, date.day, today) : date;
}

std::optional<int> DaysToWeeklyDate(const LocalDate& today, int weekdays) {
    const int todayWeekday = IsoWeekday(today);
    for (int ahead = 0; ahead < 7; ++ahead) {
        // This walks the weekdays from today's and wraps after Sunday: from Saturday (6), ahead 2
        // gives (6-1+2)%7+1 = 1, which is Monday.
        if ((weekdays & WeekdayBit((todayWeekday - 1 + ahead) % 7 + 1)) != 0) {
            return ahead;
        }
    }
    return std::nullopt;
}

std::optional<LocalDate> NextWeeklyDate(const LocalDate& today, int weekdays) {
    const std::optional<int> ahead = DaysToWeeklyDate(today, weekdays);
    return ahead ? std::optional(AddDays(today, *ahead)) : std::nullopt;
}

std::optional<LocalDate> NextPlanWeeklyDate(const RemindPlan& plan, const LocalDate& today,
                                            const OfficialSchedule& schedule) {
    return plan.workingDays ? NextWorkingDay(schedule, today)
                            : NextWeeklyDate(today, plan.weekdays);
}

LocalDate PlanOccurrenceDate(const RemindPlan& plan, const LocalDate& today,
                             const OfficialSchedule& schedule) {
    if (plan.kind == RemindPlanKind::Date) {
        return OccurrenceDate(plan.year, plan.month, plan.day, plan.lunar, today);
    }
    // An empty weekday set gives LocalDate{}.
    return NextPlanWeeklyDate(plan, today, schedule).value_or(LocalDate{});
}

}  // namespace veltaro
