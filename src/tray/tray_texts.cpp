/*
 * Formats the tray's user-visible texts in English or Chinese, choosing by ShowsChineseTexts.
 * These are the tooltip with local date, time and weekday, the hourly chime line, and the notice
 * for a plug-in left out after the previous run ended in one of its calls. The first two are
 * formatted into fixed stack buffers with snprintf.
 */
#include "tray/tray_texts.h"

#include <cstdio>

#include "platform/interface_language.h"

namespace veltaro {
namespace {

constexpr const char* kEnglishWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
constexpr const char* kChineseWeekdays[7] = {"星期日", "星期一", "星期二", "星期三",
                                             "星期四", "星期五", "星期六"};

}  // namespace

std::string TrayToolTip(const std::tm& local, int language) {
    const bool chinese = ShowsChineseTexts(language);
    // Folds any tm_wday into 0..6 before indexing the tables: -1 gives ((-1 % 7) + 7) % 7 = 6,
    // Saturday, and 9 gives 2, Tuesday.
    const int weekday = ((local.tm_wday % 7) + 7) % 7;
    char text[256];
    // snprintf cuts the text short rather than writing past the buffer. std::tm counts years from
    // 1900 and months from 0, hence the corrections.
    std::snprintf(text, sizeof text,
                  chinese ? "Veltaro 6.0\n本地时间: %04d/%02d/%02d %02d:%02d %s..."
                          : "Veltaro 6.0\nLocal Time: %04d/%02d/%02d %02d:%02d %s...",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, chinese ? kChineseWeekdays[weekday] : kEnglishWeekdays[weekday]);
    return text;
}

std::string ChimeText(int hour, int language) {
    char text[128];
    std::snprintf(text, sizeof text,
                  ShowsChineseTexts(language) ? "整点报时: 当地时间 %02d:00...  "
                                              : "Remind on the hour: Local Time %02d:00...  ",
                  hour);
    return text;
}

// Plain string joining: file and call are placed into the sentence as given, in both languages.
std::string PluginSkippedText(const std::string& file, const std::string& call, int language) {
    if (ShowsChineseTexts(language)) {
        return "插件 " + file + " 已停用：上次运行时程序在它的 " + call +
               " 调用中终止（崩溃、退出或无响应）。运行 veltaro-cli plugins --retry " + file +
               " 可再次尝试。";
    }
    return "The plug-in " + file + " is left out: the program ended during its " + call +
           " call (a crash, an exit or a hang). Run veltaro-cli plugins --retry " + file +
           " to try it again.";
}

}  // namespace veltaro
