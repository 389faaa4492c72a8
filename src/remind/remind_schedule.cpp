/*
 * Turns the plan tree into one occurrence per plan: each plan from ReadRemindPlans gets the date
 * PlanOccurrenceDate resolves for it as of today's date, joined to its own hour, minute, second
 * and action. The list is then ordered by time. NextDayStart gives the moment to rebuild it, and
 * IsOccurrenceArmed filters it for the scheduler.
 */
#include "remind/remind_schedule.h"

#include <algorithm>

#include "remind/occurrence_date.h"
#include "remind/remind_plan.h"

namespace veltaro {
namespace {

RemindOccurrence OccurrenceOf(const RemindPlan& plan, const LocalDate& today,
                              const OfficialSchedule& schedule) {
    // Only the date comes from the resolver; the time of day is copied from the plan unchecked.
    const LocalDate date = PlanOccurrenceDate(plan, today, schedule);
    return {plan.node,
            {date.year, date.month, date.day, plan.hour, plan.minute, plan.second},
            plan.action};
}

}  // namespace

RemindSchedule BuildRemindSchedule(const CTessvarXmlParse& root, const LocalDateTime& now,
                                   const OfficialSchedule& schedule) {
    const LocalDate today = DateOf(now);
    RemindSchedule occurrences;
    for (const RemindPlan& plan : ReadRemindPlans(root)) {
        occurrences.push_back(OccurrenceOf(plan, today, schedule));
    }
    // A stable sort, so plans at equal times stay in the order ReadRemindPlans returned them.
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [](const RemindOccurrence& left, const RemindOccurrence& right) {
                         return left.time < right.time;
                     });
    return occurrences;
}

LocalDateTime NextDayStart(const LocalDateTime& now) {
    const LocalDate next = AddDays(DateOf(now), 1);
    return {next.year, next.month, next.day, 0, 0, 0};
}

bool IsOccurrenceArmed(const RemindOccurrence& occurrence, const LocalDateTime& now) {
    return occurrence.time >= now && IsExistingDateTime(occurrence.time);
}

}  // namespace veltaro
