/*
 * Builds the user-facing texts about official days and working days in two languages. Each public
 * function picks one Texts table by the language and assembles its pieces. WorkdayStatusText nests
 * the reason, taken from ScheduleDayDescription or from the weekday and weekend words, between the
 * open and close marks.
 */
#include "calendar/workday_texts.h"

#include "platform/interface_language.h"

namespace veltaro {
namespace {

// Aggregate initialization fills the fields by position, so both tables below must list their
// phrases in field order.
struct Texts {
    std::string_view dayOffMark;
    std::string_view workMark;
    std::string_view dayOff;  // after the festival's name
    std::string_view makeUpWork;
    std::string_view nameSeparator;
    std::string_view workingDay;
    std::string_view notWorking;
    std::string_view weekday;
    std::string_view weekend;
    std::string_view open;  // around the reason
    std::string_view close;
    std::string_view noNoticeBefore;  // around the year
    std::string_view noNoticeAfter;
};

constexpr Texts kChinese = {
    "休",
    "班",
    "放假",
    "调休上班",
    " ",
    "工作日",
    "休息日",
    "周一至周五",
    "周末",
    "（",
    "）",
    "；",
    "年无官方安排，按周一至周五计",
};

constexpr Texts kEnglish = {
    "off",
    "work",
    "official day off",
    "make-up working day",
    ": ",
    "working day",
    "day off",
    "Monday to Friday",
    "weekend",
    " (",
    ")",
    "; no official schedule for ",
    ", Monday to Friday assumed",
};

// Any language for which ShowsChineseTexts is false gets the English texts.
const Texts& TextsOf(int language) {
    return ShowsChineseTexts(language) ? kChinese : kEnglish;
}

std::string ReasonOf(const WorkdayStatus& status, const Texts& texts, int language) {
    // A named entry takes precedence over `reason`, because it names the festival instead of the
    // weekday rule.
    if (status.entry != nullptr) {
        return ScheduleDayDescription(*status.entry, language);
    }
    return std::string(status.reason == WorkdayReason::Weekday ? texts.weekday : texts.weekend);
}

}  // namespace

std::string_view ScheduleMarkText(ScheduleDayKind kind, int language) {
    const Texts& texts = TextsOf(language);
    return kind == ScheduleDayKind::DayOff ? texts.dayOffMark : texts.workMark;
}

std::string ScheduleDayDescription(const ScheduleDay& day, int language) {
    const Texts& texts = TextsOf(language);
    const std::string& name = ShowsChineseTexts(language) ? day.chinese : day.english;
    const std::string_view what =
        day.kind == ScheduleDayKind::DayOff ? texts.dayOff : texts.makeUpWork;
    // With an empty name, only the kind's phrase is shown, without the separator.
    return name.empty() ? std::string(what)
                        : name + std::string(texts.nameSeparator) + std::string(what);
}

std::string WorkdayStatusText(const WorkdayStatus& status, int year, int language) {
    const Texts& texts = TextsOf(language);
    // Example in English: a Saturday with no notice for 2030 gives "day off (weekend; no official
    // schedule for 2030, Monday to Friday assumed)".
    std::string text(status.working ? texts.workingDay : texts.notWorking);
    text += texts.open;
    text += ReasonOf(status, texts, language);
    if (!status.yearHasData) {
        // Chinese puts the year first: "；2030年无官方安排…".
        text += texts.noNoticeBefore;
        text += std::to_string(year);
        text += texts.noNoticeAfter;
    }
    text += texts.close;
    return text;
}

std::string MissingScheduleYearText(const OfficialSchedule& schedule, const LocalDate& today,
                                    int language) {
    // A month ahead: in December the next year's plans are near.
    constexpr int kDaysAhead = 31;
    int year = today.year;
    // The year 31 days ahead is checked only when this year is covered. Example: on 2025-12-10
    // with 2025 but not 2026, the date ahead falls in 2026, so 2026 is named. On 2025-06-01, both
    // checks see 2025 and the text is empty.
    if (schedule.HasYear(year)) {
        year = AddDays(today, kDaysAhead).year;
        if (schedule.HasYear(year)) {
            return {};
        }
    }
    if (ShowsChineseTexts(language)) {
        return std::to_string(year) + "年尚无官方节假日安排，按周一至周五提醒。";
    }
    return "No official schedule for " + std::to_string(year) +
           " yet: the plan rings Monday to Friday.";
}

}  // namespace veltaro
