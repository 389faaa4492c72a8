/*
 * Counts how each readable past run ended and sums how much of the run time was awake, then turns
 * those sums into lines of text. SummarizeRunEnds skips damaged records and counts a run with no
 * state as unknown. Any other past run has its end counted by CountEnd and its sleep added by
 * AddSleep. The live run only adds its sleep and never an end. RunEndSummaryLines formats the
 * counts, the awake share and the longest stretch in Chinese or English.
 */
#include "recorder/run_end_summary.h"

#include <algorithm>
#include <cstdio>

#include "platform/interface_language.h"
#include "recorder/history_text.h"

namespace veltaro {
namespace {

void AddSleep(RunEndSummary& summary, const RunRecord& run, const RunState& state) {
    summary.knownMs += run.durationMs;
    // Asleep time is clamped to the duration, so awake time never goes negative: a duration of
    // 1000 with 1500 asleep adds 0 awake but still 1000 known.
    summary.awakeMs += run.durationMs - std::min(state.asleepMs, run.durationMs);
    if (state.stretches) {
        // value_or(0) makes the first stretch seen the maximum; runs without stretches leave the
        // field empty.
        summary.longestAwakeMs =
            std::max(summary.longestAwakeMs.value_or(0), state.stretches->longestMs);
    }
}

void CountEnd(RunEndSummary& summary, RunEnd end) {
    // A value not listed here falls out of the switch and is counted nowhere.
    switch (end) {
        case RunEnd::Shutdown:
            ++summary.shutdowns;
            return;
        case RunEnd::ProgramExit:
            ++summary.programExits;
            return;
        case RunEnd::Unclean:
            ++summary.unclean;
            return;
    }
}

}  // namespace

RunEndSummary SummarizeRunEnds(const PastRuns& pastRuns, const RunRecord& liveRun,
                               const RunStates& states) {
    RunEndSummary summary;
    for (std::size_t index = 0; index < pastRuns.Count(); ++index) {
        if (pastRuns.IsDamaged(index)) {
            continue;
        }
        const std::optional<RunState> state = states.Find(pastRuns[index]);
        if (!state) {
            ++summary.unknown;
            continue;
        }
        CountEnd(summary, state->end);
        AddSleep(summary, pastRuns[index], *state);
    }
    // The live run has no end yet, so only its sleep is added; with no state it is neither summed
    // nor counted as unknown.
    if (const std::optional<RunState> live = states.Find(liveRun)) {
        AddSleep(summary, liveRun, *live);
    }
    return summary;
}

std::vector<std::string> RunEndSummaryLines(const RunEndSummary& summary, int language) {
    const bool chinese = ShowsChineseTexts(language);
    char ends[160];
    std::snprintf(ends, sizeof ends,
                  chinese ? "正常关机：%zu，程序退出：%zu，非正常结束：%zu，未知：%zu"
                          : "Clean shutdowns: %zu, program exits: %zu, unclean ends: %zu, "
                            "unknown: %zu",
                  summary.shutdowns, summary.programExits, summary.unclean, summary.unknown);
    std::vector<std::string> lines{ends};
    // Skipped when no run had a known sleep, which also avoids dividing by zero; 750 awake of 1000
    // known prints 75.0%.
    if (summary.knownMs > 0) {
        char awake[160];
        std::snprintf(
            awake, sizeof awake,
            chinese ? "醒着的时间占运行时间：%.1f%%（仅计已知睡眠的运行）"
                    : "Awake: %.1f%% of the run time (runs with a known sleep)",
            100.0 * static_cast<double>(summary.awakeMs) / static_cast<double>(summary.knownMs));
        lines.emplace_back(awake);
    }
    if (summary.longestAwakeMs) {
        lines.push_back((chinese ? "最长连续醒着时间：" : "Longest awake stretch: ") +
                        SpanText(*summary.longestAwakeMs, language));
    }
    return lines;
}

}  // namespace veltaro
