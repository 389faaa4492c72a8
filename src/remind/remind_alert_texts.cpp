/*
 * Formats the lines of a reminder alert in Chinese or English, as ShowsChineseTexts decides.
 * AlertNotificationBody joins the date, time and action lines, the message and the button caption
 * into one desktop-notification body. Fields are printed as given, zero-padded to at least two
 * digits, with no range check, so the buffers are sized for the widest int.
 */
#include "remind/remind_alert_texts.h"

#include <algorithm>
#include <cstdio>

#include "calendar/calendar.h"
#include "platform/interface_language.h"
#include "remind/power_action.h"

namespace veltaro {

std::string AlertDateLine(const LocalDate& today, int language) {
    // Outside the converter's span the optional is empty, and the lunar fields fall back to a
    // value-initialized LunarDate.
    const LunarDate lunar =
        CCalendar().SolarToLunar(today.year, today.month, today.day).value_or(LunarDate{});
    // Wide enough for every field at the full range of int.
    char text[160];
    std::snprintf(text, sizeof text,
                  ShowsChineseTexts(language)
                      ? "日期:%02d/%02d/%02d\t农历:%02d/%02d/%02d"
                      : "Date:%02d/%02d/%02d\tLunar calendar:%02d/%02d/%02d",
                  today.year, today.month, today.day, lunar.year, lunar.month, lunar.day);
    return text;
}

std::string AlertTimeLine(const LocalDateTime& occurrence, int language) {
    char text[80];
    std::snprintf(text, sizeof text,
                  ShowsChineseTexts(language) ? "时间:%02d:%02d:%02d" : "Time:%02d:%02d:%02d",
                  occurrence.hour, occurrence.minute, occurrence.second);
    return text;
}

std::string AlertActionLine(int action, int language) {
    // The action's name comes from PowerActionAlertName in the same language as the label.
    return (ShowsChineseTexts(language) ? "功能: " : "Action: ") +
           PowerActionAlertName(action, language);
}

std::string AlertExecuteCaption(int count, int language) {
    // The count is printed as given; negative counts keep their minus sign.
    return (ShowsChineseTexts(language) ? "执行(" : "Execute(") + std::to_string(count) + ')';
}

std::string AlertNotificationBody(const LocalDate& today, const LocalDateTime& occurrence,
                                  int action, const std::string& message, int count, int language) {
    // A notification has no columns: the date line's two halves go on lines of their own.
    std::string dates = AlertDateLine(today, language);
    std::replace(dates.begin(), dates.end(), '\t', '\n');
    std::string body = dates + '\n' + AlertTimeLine(occurrence, language) + '\n' +
                       AlertActionLine(action, language) + '\n';
    // An empty message adds no blank line, so the caption follows the action line directly.
    if (!message.empty()) {
        body += message + '\n';
    }
    return body + AlertExecuteCaption(count, language);
}

}  // namespace veltaro
