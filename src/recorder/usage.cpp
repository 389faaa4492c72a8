/*
 * Turns the run log into usage totals per period and an overall summary. UsageTimeline's
 * constructor turns each undamaged past record and the live run into a stretch of wall-clock
 * seconds, together with a layout of where its sleep lies. ByPeriod splits those stretches at
 * local midnights into day, week or month buckets, optionally without the sleep. Summary derives
 * counts, extremes and the share of time covered since the first start-up. UsageSummaryLines
 * formats a summary in English or Chinese.
 */
#include "recorder/usage.h"

#include <algorithm>
#include <cmath>

#include <cstdio>

#include "platform/clock.h"
#include "platform/interface_language.h"
#include "recorder/history_text.h"

namespace veltaro {
namespace {

// The instant a record's run started: mktime of its own broken-down time, whose DST flag tells
// the ambiguous hour of a change apart.
std::int64_t BeginOf(const RunRecord& run) {
    std::tm start = TmFromStartTime(run.startTime);
    return static_cast<std::int64_t>(std::mktime(&start));
}

// A tm_isdst of -1 lets mktime decide whether daylight time applies on that date, so the result is
// that day's local midnight.
std::int64_t LocalMidnight(const LocalDate& date) {
    std::tm midnight{};
    midnight.tm_year = date.year - 1900;
    midnight.tm_mon = date.month - 1;
    midnight.tm_mday = date.day;
    midnight.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&midnight));
}

LocalDate FirstDayOfPeriod(const LocalDate& day, UsagePeriod period) {
    switch (period) {
        case UsagePeriod::kDay:
            return day;
        case UsagePeriod::kWeek:
            // With ISO weekdays running from 1 for Monday to 7 for Sunday, a Thursday (4) moves
            // back 3 days to its Monday.
            return AddDays(day, 1 - IsoWeekday(day));
        case UsagePeriod::kMonth:
            return {day.year, day.month, 1};
    }
    return day;
}

LocalDate ShiftPeriods(const LocalDate& first, UsagePeriod period, int periods) {
    switch (period) {
        case UsagePeriod::kDay:
            return AddDays(first, periods);
        case UsagePeriod::kWeek:
            return AddDays(first, 7 * periods);
        case UsagePeriod::kMonth: {
            // Months are counted from year 0, so shifting month 11 by 3 gives the index year*12 +
            // 13, which yields month 2 of the next year.
            const int months = first.year * 12 + (first.month - 1) + periods;
            return {months / 12, months % 12 + 1, 1};
        }
    }
    return first;
}

struct SummaryTexts {
    const char* runs;
    const char* damaged;
    const char* first;
    const char* last;
    const char* total;
    const char* average;
    const char* longest;
    const char* shortest;
    const char* share;
};

constexpr SummaryTexts kEnglish{"Runs: ",
                                " (damaged records skipped: ",
                                "First startup: ",
                                "Last startup: ",
                                "Total run time: ",
                                "Average run time: ",
                                "Longest run: ",
                                "Shortest run: ",
                                "Running share of the time since the first startup: "};
constexpr SummaryTexts kChinese{"启动次数: ", "（跳过损坏记录: ", "首次开机: ",
                                "最近开机: ", "总运行时间: ",     "平均运行时间: ",
                                "最长运行: ", "最短运行: ",       "首次开机以来的运行时间占比: "};

// Length of the overlap of [from, to] and [begin, end], or 0 when the two don't meet.
double Overlap(double from, double to, double begin, double end) {
    return std::max(0.0, std::min(to, end) - std::max(from, begin));
}

}  // namespace

double SleepLayout::Within(double from, double to) const {
    // The spread sleep is taken as even over 0 to spreadUntil, so 600 s spread over 3600 s puts
    // 300 s in the window from 0 to 1800; the placed block counts only where it overlaps the
    // window.
    const double spreadPart =
        spreadUntil > 0 ? spread * Overlap(from, to, 0, spreadUntil) / spreadUntil : 0;
    return spreadPart + Overlap(from, to, placedFrom, placedFrom + placed);
}

std::vector<std::string> UsageSummaryLines(const UsageSummary& summary, int language) {
    const SummaryTexts& texts = ShowsChineseTexts(language) ? kChinese : kEnglish;
    std::string runs = texts.runs + std::to_string(summary.runs);
    if (summary.damaged > 0) {
        runs += texts.damaged + std::to_string(summary.damaged) +
                (ShowsChineseTexts(language) ? "）" : ")");
    }
    std::vector<std::string> lines = {runs};
    if (summary.firstStartup && summary.lastStartup) {
        lines.push_back(texts.first + DateTimeText(LocalTime(*summary.firstStartup)));
        lines.push_back(texts.last + DateTimeText(LocalTime(*summary.lastStartup)));
    }
    lines.push_back(texts.total + SpanText(summary.totalMs, language));
    lines.push_back(texts.average + SpanText(summary.averageMs, language));
    lines.push_back(texts.longest + SpanText(summary.longestMs, language));
    lines.push_back(texts.shortest + SpanText(summary.shortestMs, language));
    char share[16];
    // A share of 0.4567 prints as "45.7%", and the 16-byte buffer bounds the text.
    std::snprintf(share, sizeof share, "%.1f%%", summary.runningShare * 100);
    lines.push_back(texts.share + std::string(share));
    return lines;
}

SleepLayout SleepLayoutOf(const RunRecord& run, const std::optional<RunState>& state) {
    if (!state) {
        return {};
    }
    const double seconds = static_cast<double>(run.durationMs) / 1000;
    // Capped at the record's run time, so a layout never holds more sleep than the run lasted.
    const double asleep = static_cast<double>(std::min(state->asleepMs, run.durationMs)) / 1000;
    if (!state->stretches) {
        // Without stretches, all sleep is spread evenly over the whole run.
        return {asleep, seconds, 0, 0};
    }
    const double lastSleep = static_cast<double>(state->stretches->lastSleepMs) / 1000;
    const double lastSleepEnd =
        std::min(static_cast<double>(state->stretches->lastSleepEndMs) / 1000, seconds);
    // Example: a 3600 s run with 900 s asleep, whose last sleep of 600 s ended at 3000, gives 300
    // s spread over 0 to 2400 and 600 s placed from 2400 to 3000.
    const double lastSleepStart = std::max(0.0, lastSleepEnd - lastSleep);
    return {std::max(0.0, asleep - lastSleep), lastSleepStart, lastSleepStart,
            lastSleepEnd - lastSleepStart};
}

UsageTimeline::UsageTimeline(const PastRuns& pastRuns, const RunRecord& liveRun,
                             const RunStates& states)
    : damaged_(pastRuns.DamagedCount()) {
    runs_.reserve(pastRuns.Count() + 1);
    const auto add = [&](const RunRecord& run) {
        const std::int64_t begin = BeginOf(run);
        // The end is the begin plus the run time truncated to whole seconds. The live run is
        // always added last, so runs_ is never empty, which Summary's use of front() and back()
        // depends on.
        runs_.push_back({begin, begin + run.durationMs / 1000, run.durationMs,
                         SleepLayoutOf(run, states.Find(run))});
    };
    for (std::size_t index = 0; index < pastRuns.Count(); ++index) {
        if (!pastRuns.IsDamaged(index)) {
            add(pastRuns[index]);
        }
    }
    add(liveRun);
}

std::vector<UsageBucket> UsageTimeline::ByPeriod(UsagePeriod period, int count,
                                                 std::int64_t nowSeconds, UsageHours hours) const {
    if (count <= 0) {
        return {};
    }
    const LocalDate today = DateOf(LocalDateTimeAt(nowSeconds));
    const LocalDate last = FirstDayOfPeriod(today, period);
    std::vector<UsageBucket> buckets(static_cast<std::size_t>(count));
    std::vector<std::int64_t> bounds(static_cast<std::size_t>(count) + 1);
    // bounds holds count + 1 local midnights, and bucket i spans bounds[i] to bounds[i+1], so the
    // last bucket is the period that holds today; with count 3 and days, the shifts are -2, -1, 0
    // and 1.
    for (int i = 0; i <= count; ++i) {
        const LocalDate start = ShiftPeriods(last, period, i - count + 1);
        bounds[static_cast<std::size_t>(i)] = LocalMidnight(start);
        if (i < count) {
            buckets[static_cast<std::size_t>(i)].start = start;
        }
    }
    for (const Stretch& run : runs_) {
        // Runs that lie wholly before the first bucket, or start at or after the end of the last
        // one, are skipped.
        if (run.end <= bounds.front() || run.begin >= bounds.back()) {
            continue;
        }
        // The first period the run reaches into, then on while it lasts.
        auto bound = std::upper_bound(bounds.begin(), bounds.end(), run.begin);
        std::size_t index =
            bound == bounds.begin() ? 0 : static_cast<std::size_t>(bound - bounds.begin()) - 1;
        for (; index < buckets.size() && bounds[index] < run.end; ++index) {
            const std::int64_t from = std::max(run.begin, bounds[index]);
            const std::int64_t to = std::min(run.end, bounds[index + 1]);
            std::int64_t seconds = std::max<std::int64_t>(0, to - from);
            if (hours == UsageHours::kAwake && seconds > 0) {
                const double asleep = run.sleep.Within(static_cast<double>(from - run.begin),
                                                       static_cast<double>(to - run.begin));
                // The sleep is rounded to whole seconds and never takes a bucket below zero.
                seconds -= std::min<std::int64_t>(seconds, std::llround(asleep));
            }
            buckets[index].seconds += seconds;
        }
    }
    return buckets;
}

UsageSummary UsageTimeline::Summary(std::int64_t nowSeconds) const {
    UsageSummary summary;
    summary.damaged = damaged_;
    summary.runs = runs_.size();
    // These are taken from runs_ in log order, while the share below uses the earliest begin after
    // sorting.
    summary.firstStartup = runs_.front().begin;
    summary.lastStartup = runs_.back().begin;
    summary.shortestMs = runs_.front().durationMs;
    for (const Stretch& run : runs_) {
        summary.totalMs += run.durationMs;
        summary.longestMs = std::max(summary.longestMs, run.durationMs);
        summary.shortestMs = std::min(summary.shortestMs, run.durationMs);
    }
    // Integer division, so the average is truncated to a whole millisecond.
    summary.averageMs = summary.totalMs / static_cast<std::int64_t>(summary.runs);
    // The union of the runs over the span since the first start-up.
    std::vector<Stretch> sorted = runs_;
    std::sort(sorted.begin(), sorted.end(),
              [](const Stretch& a, const Stretch& b) { return a.begin < b.begin; });
    const std::int64_t first = sorted.front().begin;
    std::int64_t covered = 0;
    std::int64_t reach = first;
    // reach marks the end of what is already counted, so overlaps count once: runs from 0 to 100
    // and from 50 to 150, with now at 200, cover 150 of 200 seconds, a share of 0.75.
    for (const Stretch& run : sorted) {
        const std::int64_t from = std::max(run.begin, reach);
        const std::int64_t to = std::min(run.end, nowSeconds);
        covered += std::max<std::int64_t>(0, to - from);
        reach = std::max(reach, to);
    }
    // A first start-up at or after now gives a span of 0, and then the share is 0.
    const std::int64_t span = nowSeconds - std::min(first, nowSeconds);
    summary.runningShare = span > 0 ? static_cast<double>(covered) / static_cast<double>(span) : 0;
    return summary;
}

}  // namespace veltaro
