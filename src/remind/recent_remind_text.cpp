/*
 * Builds the editor's two column texts for a plan as of today. A date plan gets a zero-padded date
 * and time, and a day count or the never-due word when that date and time don't exist. A weekly
 * plan gets a padded weekday name from the tables below, or a no-weekday label with an empty
 * count.
 */
#include "remind/recent_remind_text.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "platform/interface_language.h"
#include "remind/occurrence_date.h"

namespace veltaro {
namespace {

// Monday first; each name is padded so that the times line up in the column.
constexpr std::array<std::string_view, 7> kChineseWeekdayNames = {
    "星期一    ", "星期二    ", "星期三    ", "星期四    ",
    "星期五    ", "星期六    ", "星期日    ",
};
// Each name is padded to ten characters, the length of "Wednesday" plus one space.
constexpr std::array<std::string_view, 7> kEnglishWeekdayNames = {
    "Monday    ", "Tuesday   ", "Wednesday ", "Thursday  ",
    "Friday    ", "Saturday  ", "Sunday    ",
};

// Both buffers hold every field at the full range of int.
std::string TimeOfDayText(const RemindPlan& plan) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", plan.hour, plan.minute, plan.second);
    return text;
}

std::string DateText(const LocalDate& date) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", date.year, date.month, date.day);
    return text;
}

RecentRemindTexts DatePlanTexts(const RemindPlan& plan, int language, const LocalDate& today) {
    const LocalDate date = PlanOccurrenceDate(plan, today);
    RecentRemindTexts texts{DateText(date) + ' ' + TimeOfDayText(plan), ""};
    // The zero date shows as "0000/00/00" plus the time, and its Diff Days stays empty.
    if (date == LocalDate{}) {
        return texts;
    }
    // A day count to 31 February would promise an alert that never comes.
    const bool exists =
        IsExistingDateTime({date.year, date.month, date.day, plan.hour, plan.minute, plan.second});
    // The check takes the date and the plan's time together, so hour 25 on a real date also shows
    // the never-due text.
    texts.diffDays =
        exists ? std::to_string(DaysBetween(today, date)) : std::string(NeverDueText(language));
    return texts;
}

RecentRemindTexts WeeklyPlanTexts(const RemindPlan& plan, int language, const LocalDate& today,
                                  const OfficialSchedule& schedule) {
    const bool chinese = ShowsChineseTexts(language);
    const std::optional<LocalDate> next = NextPlanWeeklyDate(plan, today, schedule);
    if (!next) {
        return {std::string(chinese ? "无指定星期 " : "No Week ") + TimeOfDayText(plan), ""};
    }
    const auto& names = chinese ? kChineseWeekdayNames : kEnglishWeekdayNames;
    // IsoWeekday runs from 1 to 7, so subtracting one indexes the Monday-first tables.
    return {std::string(names[static_cast<std::size_t>(IsoWeekday(*next) - 1)]) + ' ' +
                TimeOfDayText(plan),
            std::to_string(DaysBetween(today, *next))};
}

}  // namespace

std::string_view NeverDueText(int language) {
    // Only Chinese has its own word; every other language shows kNeverDue.
    return ShowsChineseTexts(language) ? "永不" : kNeverDue;
}

RecentRemindTexts RecentRemindText(const RemindPlan& plan, int language, const LocalDateTime& now,
                                   const OfficialSchedule& schedule) {
    const LocalDate today = DateOf(now);
    // Only the date part of `now` is used, so a time that has already passed today still counts
    // today.
    return plan.kind == RemindPlanKind::Date ? DatePlanTexts(plan, language, today)
                                             : WeeklyPlanTexts(plan, language, today, schedule);
}

}  // namespace veltaro
