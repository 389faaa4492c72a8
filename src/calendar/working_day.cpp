#include "calendar/working_day.h"

namespace veltaro {

WorkdayStatus WorkdayStatusOf(const OfficialSchedule& schedule, const LocalDate& date) {
    WorkdayStatus status;
    status.yearHasData = schedule.HasYear(date.year);
    status.entry = schedule.DayAt(date);
    if (status.entry != nullptr) {
        status.working = status.entry->kind == ScheduleDayKind::MakeUpWorkday;
        status.reason =
            status.working ? WorkdayReason::MakeUpWorkday : WorkdayReason::OfficialDayOff;
        return status;
    }
    status.working = IsoWeekday(date) <= 5;
    status.reason = status.working ? WorkdayReason::Weekday : WorkdayReason::Weekend;
    return status;
}

std::optional<LocalDate> NextWorkingDay(const OfficialSchedule& schedule, const LocalDate& from) {
    // Every week has a working day unless a notice says otherwise, and no break lasts a month:
    // the bound only guards against a hand-edited file that gives a whole year off.
    constexpr int kLongestSearch = 400;
    for (int ahead = 0; ahead < kLongestSearch; ++ahead) {
        const LocalDate date = AddDays(from, ahead);
        if (WorkdayStatusOf(schedule, date).working) {
            return date;
        }
    }
    return std::nullopt;
}

}  // namespace veltaro
