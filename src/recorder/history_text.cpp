/*
 * Builds the text lines the history shows for one run, in English or Chinese as ShowsChineseTexts
 * decides. TextsFor picks one table of labels and a span format per language. DateTimeText and
 * SpanText format moments and durations, and the line functions put a label in front of them.
 * HistoryLinesOf assembles a caption and four lines from a RunSummary, and it substitutes fixed
 * texts when the record is damaged or the run is still live. HistoryLinesOfRun first asks
 * SummaryOfRun for the run and yields nothing when there is none.
 */
#include "recorder/history_text.h"

#include <cstdio>

namespace veltaro {
namespace {

// One table per language; each label carries its own trailing separator, so the line functions
// only concatenate.
struct HistoryTexts {
    const char* startupLabel;
    const char* shutdownLabel;
    const char* unknownShutdown;
    const char* runTimeLabel;
    const char* cumulativeLabel;
    // Hours, minutes, seconds, then the same span as days and hours.
    const char* spanFormat;
    const char* damagedRecord;
    const char* unwrittenNote;
    const char* notRecordedNote;  // before the reason
};

// SpanText hands the same five long long values to either table's spanFormat, so both formats must
// take them in the same order and with the same %lld conversions.
constexpr HistoryTexts kEnglish{
    "Startup Time: ",
    "Shutdown Time: ",
    "Shutdown Time: Unknown",
    "Run Time: ",
    "Cumulative Time: ",
    "%lld Hours %02lld Minutes %02lld Seconds  (Sum:%lld Days %02lld Hours)",
    "damaged record",
    " (not yet written to the log)",
    " (not recorded: ",
};

constexpr HistoryTexts kChinese{
    "开机时间: ",     "关机时间: ",
    "关机时间: 未知", "运行时间: ",
    "累积时间: ",     "%lld 小时 %02lld 分 %02lld 秒  (合计:%lld 天 %02lld 小时)",
    "记录已损坏",     "（尚未写入记录文件）",
    "（未记录：",
};

// Any language that ShowsChineseTexts rejects gets English.
const HistoryTexts& TextsFor(int language) {
    return ShowsChineseTexts(language) ? kChinese : kEnglish;
}

template <class... Args>
std::string Printf(const char* format, Args... args) {
    // The first call, with no buffer, only measures the length; a negative result means the format
    // failed, and the result is then an empty string.
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length < 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    // size() + 1 leaves room for the terminating null, which std::string keeps after its
    // characters.
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

}  // namespace

std::string DateTimeText(const std::tm& time, char dateSeparator) {
    // These bounds keep every field within the digits put writes: a year of 0 to 9999 in four, the
    // rest 0 to 99 in two. Negative values are excluded because % on them would give digits below
    // '0'.
    const bool inRange = time.tm_year >= -1900 && time.tm_year <= 8099 && time.tm_mon >= 0 &&
                         time.tm_mon <= 11 && time.tm_mday >= 0 && time.tm_mday <= 99 &&
                         time.tm_hour >= 0 && time.tm_hour <= 99 && time.tm_min >= 0 &&
                         time.tm_min <= 99 && time.tm_sec >= 0 && time.tm_sec <= 99;
    if (!inRange) {
        // Fields out of their range must not overflow: add in a wider type.
        return Printf("%04lld%c%02lld%c%02d %02d:%02d:%02d", time.tm_year + 1900LL, dateSeparator,
                      time.tm_mon + 1LL, dateSeparator, time.tm_mday, time.tm_hour, time.tm_min,
                      time.tm_sec);
    }
    // By hand: the companion formats two of these per run for logs of a million runs.
    char text[] = "0000/00/00 00:00:00";
    // Writes `value` right to left into `width` characters, padded with zeros; put(5, 3, 2) writes
    // "03" at positions 5 and 6.
    const auto put = [&text](int at, int value, int width) {
        for (int digit = width - 1; digit >= 0; --digit, value /= 10) {
            text[at + digit] = static_cast<char>('0' + value % 10);
        }
    };
    // tm_year counts from 1900: 108 becomes 2008 at positions 0 to 3.
    put(0, time.tm_year + 1900, 4);
    put(5, time.tm_mon + 1, 2);
    put(8, time.tm_mday, 2);
    put(11, time.tm_hour, 2);
    put(14, time.tm_min, 2);
    put(17, time.tm_sec, 2);
    // The separators are set after the digits at positions 4 and 7; the time part keeps the ':' of
    // the template.
    text[4] = text[7] = dateSeparator;
    return text;
}

std::string SpanText(std::int64_t milliseconds, int language) {
    // Sub-second remainders are dropped. For example, 90,061,500 ms gives 90,061 s and 25 hours,
    // so "25 Hours 01 Minutes 01 Seconds  (Sum:1 Days 01 Hours)".
    const long long seconds = milliseconds / 1000;
    const long long hours = seconds / 3600;
    return Printf(TextsFor(language).spanFormat, hours, seconds / 60 % 60, seconds % 60, hours / 24,
                  hours % 24);
}

std::string OrdinalCaption(int ordinal, int language) {
    if (ShowsChineseTexts(language)) {
        return Printf("第 %d 次启动", ordinal);
    }
    // Only 1, 2 and 3 have their own words; every other number takes the "th" suffix.
    switch (ordinal) {
        case 1:
            return "The 1st startup";
        case 2:
            return "The 2nd startup";
        case 3:
            return "The 3rd startup";
        default:
            return Printf("The %dth startup", ordinal);
    }
}

std::string StartupLine(const StartTime& start, int language) {
    return TextsFor(language).startupLabel + DateTimeText(TmFromStartTime(start));
}

std::string ShutdownLine(const std::optional<std::tm>& shutdown, int language) {
    const HistoryTexts& texts = TextsFor(language);
    if (!shutdown) {
        // Without a shutdown time the whole line is a fixed text, with no date.
        return texts.unknownShutdown;
    }
    return texts.shutdownLabel + DateTimeText(*shutdown);
}

std::string RunTimeLine(std::int64_t durationMs, int language) {
    return TextsFor(language).runTimeLabel + SpanText(durationMs, language);
}

std::string CumulativeLine(std::int64_t cumulativeMs, int language) {
    return TextsFor(language).cumulativeLabel + SpanText(cumulativeMs, language);
}

std::string NotRecordedNotice(std::string_view reason, int language) {
    return std::string(ShowsChineseTexts(language) ? "本次运行未记录："
                                                   : "This run is not recorded: ") +
           std::string(reason);
}

HistoryLines HistoryLinesOf(const RunSummary& run, int language, std::string_view liveRunNote) {
    const HistoryTexts& texts = TextsFor(language);
    std::string caption = OrdinalCaption(run.ordinal, language);
    // The notes are appended in a fixed order: the unwritten note first, then, only for the live
    // run and a non-empty reason, the not-recorded note closed by a parenthesis of the same
    // language.
    if (run.unwritten) {
        caption += texts.unwrittenNote;
    }
    if (run.live && !liveRunNote.empty()) {
        caption += texts.notRecordedNote;
        caption += liveRunNote;
        caption += ShowsChineseTexts(language) ? "）" : ")";
    }
    // A damaged record shows the damaged text instead of its start and run time and an unknown
    // shutdown; the cumulative time is still shown.
    if (run.damaged) {
        return {std::move(caption), texts.startupLabel + std::string(texts.damagedRecord),
                texts.unknownShutdown, texts.runTimeLabel + std::string(texts.damagedRecord),
                CumulativeLine(run.cumulativeMs, language)};
    }
    const std::optional<std::tm> shutdown =
        run.live ? std::nullopt : std::optional<std::tm>(ShutdownTimeOf(run.record));
    return {std::move(caption), StartupLine(run.record.startTime, language),
            ShutdownLine(shutdown, language), RunTimeLine(run.record.durationMs, language),
            CumulativeLine(run.cumulativeMs, language)};
}

std::optional<HistoryLines> HistoryLinesOfRun(const PastRuns& pastRuns, const RunRecord& currentRun,
                                              int ordinal, int language,
                                              std::string_view liveRunNote) {
    // SummaryOfRun gives nothing when `ordinal` names no run, and then neither does this function.
    const std::optional<RunSummary> run = SummaryOfRun(pastRuns, currentRun, ordinal);
    if (!run) {
        return std::nullopt;
    }
    return HistoryLinesOf(*run, language, liveRunNote);
}

}  // namespace veltaro
