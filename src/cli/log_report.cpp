/*
 * Writes the run history in one of four forms: text lines per run, CSV, a JSON array, or a usage
 * summary with how runs ended. The per-run forms walk every past run plus the live run through
 * ForEachRun, which batches their output in a string. CSV and JSON share CsvStatus and SleepOf.
 * Notes on an unrecorded live run or damaged records go to the error stream afterwards.
 */
#include "cli/log_report.h"

#include <string>

#include <nlohmann/json.hpp>

#include "cli/command_status.h"
#include "cli/subcommand.h"
#include "cli/usage_report.h"
#include "recorder/history_text.h"
#include "recorder/run_end_summary.h"
#include "recorder/run_history.h"
#include "recorder/run_summary.h"

namespace veltaro {
namespace {

// Lines gather in a buffer of this size before they go out: far fewer stream calls, bounded memory.
constexpr std::size_t kFlushBytes = 64 * 1024;

template <class WriteRun>
void ForEachRun(const PastRuns& pastRuns, const RunRecord& liveRun, std::ostream& out,
                WriteRun writeRun) {
    std::string buffer;
    buffer.reserve(kFlushBytes + 1024);
    // The count is the past runs plus one for the live run, so 3 past runs give ordinals 1 to 4.
    const int count = static_cast<int>(pastRuns.Count()) + 1;
    for (int ordinal = 1; ordinal <= count; ++ordinal) {
        writeRun(*SummaryOfRun(pastRuns, liveRun, ordinal), buffer);
        // Text goes out once the buffer reaches 64 KiB, so memory stays near that size plus one
        // run's text. The extra 1024 bytes reserved leave room for the run that crosses the mark.
        if (buffer.size() >= kFlushBytes) {
            out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
        }
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

const char* CsvStatus(const RunSummary& run, bool liveRunNotRecorded) {
    // The live run is checked first, so it shows "live" or "not recorded" whatever its other
    // flags. Past runs show "damaged" first, then "pending" when unwritten, else "logged".
    if (run.live) {
        return liveRunNotRecorded ? "not recorded" : "live";
    }
    if (run.damaged) {
        return "damaged";
    }
    return run.unwritten ? "pending" : "logged";
}

// A run's time awake and asleep, in whole seconds, and how it ended; unknown for runs without a
// state (recorded before states were kept) and for damaged records.
struct RunSleep {
    std::optional<std::int64_t> awakeSeconds;
    std::optional<std::int64_t> asleepSeconds;
    // Unknown also for states of the first version, which kept only the totals.
    std::optional<std::int64_t> longestAwakeSeconds;
    std::uint32_t suspends = 0;
    const char* end = "unknown";
};

RunSleep SleepOf(const RunSummary& run, const RunStates& states) {
    // A damaged record is never looked up, so its sleep fields stay unknown and its end is
    // RunEndText of an empty state; a live run always ends as "running".
    const std::optional<RunState> state = run.damaged ? std::nullopt : states.Find(run.record);
    RunSleep sleep;
    sleep.end = run.live ? "running" : RunEndText(state);
    if (state) {
        // Sleep is capped at the run's length, so awake time never goes negative: 10,500 ms asleep
        // in a 10,000 ms run gives 0 awake and 10 asleep. Each value is rounded down on its own,
        // so 1,500 ms awake and 1,500 ms asleep give 1 and 1 in a 3-second run.
        const std::int64_t asleepMs = std::min(state->asleepMs, run.record.durationMs);
        sleep.awakeSeconds = (run.record.durationMs - asleepMs) / 1000;
        sleep.asleepSeconds = asleepMs / 1000;
        sleep.suspends = state->suspends;
        if (state->stretches) {
            sleep.longestAwakeSeconds = state->stretches->longestMs / 1000;
        }
    }
    return sleep;
}

void AppendOptional(const std::optional<std::int64_t>& value, std::string& row) {
    if (value) {
        row += std::to_string(*value);
    }
}

void AppendCsvRow(const RunSummary& run, const RunSleep& sleep, bool liveRunNotRecorded,
                  std::string& row) {
    // Each row has ten fields in the header's order, and a field with no value stays empty between
    // its commas. A damaged run keeps only its ordinal, cumulative seconds, status and end.
    row += std::to_string(run.ordinal);
    row += ',';
    if (!run.damaged) {
        row += DateTimeText(TmFromStartTime(run.record.startTime), '-');
    }
    row += ',';
    if (!run.damaged && !run.live) {
        row += DateTimeText(ShutdownTimeOf(run.record), '-');
    }
    row += ',';
    if (!run.damaged) {
        row += std::to_string(run.record.durationMs / 1000);
    }
    row += ',';
    row += std::to_string(run.cumulativeMs / 1000);
    row += ',';
    row += CsvStatus(run, liveRunNotRecorded);
    row += ',';
    AppendOptional(sleep.awakeSeconds, row);
    row += ',';
    AppendOptional(sleep.asleepSeconds, row);
    row += ',';
    row += sleep.end;
    row += ',';
    AppendOptional(sleep.longestAwakeSeconds, row);
    row += '\n';
}

nlohmann::json JsonOf(const std::optional<std::int64_t>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

void AppendJsonRun(const RunSummary& run, const RunSleep& sleep, bool liveRunNotRecorded,
                   std::string& text) {
    const bool timed = !run.damaged;
    // The fields follow the CSV columns, with null instead of empty. Suspends is added, and it is
    // null whenever awake time is unknown, so a run with no state doesn't show 0 suspends.
    const nlohmann::json object = {
        {"ordinal", run.ordinal},
        {"startup", timed ? nlohmann::json(DateTimeText(TmFromStartTime(run.record.startTime), '-'))
                          : nlohmann::json(nullptr)},
        {"shutdown", timed && !run.live
                         ? nlohmann::json(DateTimeText(ShutdownTimeOf(run.record), '-'))
                         : nlohmann::json(nullptr)},
        {"run_seconds",
         timed ? nlohmann::json(run.record.durationMs / 1000) : nlohmann::json(nullptr)},
        {"cumulative_seconds", run.cumulativeMs / 1000},
        {"status", CsvStatus(run, liveRunNotRecorded)},
        {"awake_seconds", JsonOf(sleep.awakeSeconds)},
        {"asleep_seconds", JsonOf(sleep.asleepSeconds)},
        {"suspends", sleep.awakeSeconds ? nlohmann::json(sleep.suspends) : nlohmann::json(nullptr)},
        {"end", sleep.end},
        {"longest_awake_seconds", JsonOf(sleep.longestAwakeSeconds)},
    };
    // Each run is indented two spaces and joined to the previous one by a comma and a newline,
    // e.g. ordinal 2 is written as ",\n  {...}". This relies on ordinal 1 coming first.
    text += run.ordinal > 1 ? ",\n  " : "  ";
    // Replaced, not thrown on: a damaged record's bytes never stop the report.
    text += object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void WriteTextReport(const PastRuns& pastRuns, const RunRecord& liveRun, int language,
                     std::ostream& out, std::string_view liveRunNotRecorded) {
    ForEachRun(pastRuns, liveRun, out, [&](const RunSummary& run, std::string& text) {
        if (run.ordinal > 1) {
            text += '\n';
        }
        const HistoryLines lines = HistoryLinesOf(run, language, liveRunNotRecorded);
        // Every run gets five lines in a fixed order: caption, start-up, shutdown, run time,
        // cumulative.
        for (const std::string* line :
             {&lines.caption, &lines.startup, &lines.shutdown, &lines.runTime, &lines.cumulative}) {
            text += *line;
            text += '\n';
        }
    });
}

void WriteCsvReport(const RunHistory& history, std::ostream& out) {
    const bool notRecorded = !history.liveRunNotRecorded.empty();
    out << "ordinal,startup,shutdown,run_seconds,cumulative_seconds,status,awake_seconds,"
           "asleep_seconds,end,longest_awake_seconds\n";
    ForEachRun(history.pastRuns, history.liveRun, out,
               [&](const RunSummary& run, std::string& row) {
                   AppendCsvRow(run, SleepOf(run, history.states), notRecorded, row);
               });
}

void WriteJsonReport(const RunHistory& history, std::ostream& out) {
    const bool notRecorded = !history.liveRunNotRecorded.empty();
    out << "[\n";
    ForEachRun(history.pastRuns, history.liveRun, out,
               [&](const RunSummary& run, std::string& text) {
                   AppendJsonRun(run, SleepOf(run, history.states), notRecorded, text);
               });
    out << "\n]\n";
}

int ReportRunLog(const LogOptions& options, const Clock& clock, std::uint32_t currentBootTag,
                 std::ostream& out, std::ostream& err) {
    const RunHistory history =
        ReadRunHistory(options.dataFolder, clock, currentBootTag, options.standInFolder);
    // An unreadable history stops here, and nothing is written to out.
    if (!history.error.empty()) {
        return ReportUnreadable("log", history.error, err);
    }
    // --summary wins over --json, and --json over --csv; text is the default, so conflicting
    // format options never fail.
    if (options.summary) {
        WriteUsageSummary(
            UsageTimeline(history.pastRuns, history.liveRun).Summary(clock.NowSeconds()),
            options.language, out);
        for (const std::string& line :
             RunEndSummaryLines(SummarizeRunEnds(history.pastRuns, history.liveRun, history.states),
                                options.language)) {
            out << line << '\n';
        }
    } else if (options.json) {
        WriteJsonReport(history, out);
    } else if (options.csv) {
        WriteCsvReport(history, out);
    } else {
        WriteTextReport(history.pastRuns, history.liveRun, options.language, out,
                        history.liveRunNotRecorded);
    }
    // These notes go to err after the report, so stdout holds only the report and the status stays
    // done.
    if (!history.liveRunNotRecorded.empty()) {
        err << "veltaro-cli log: the live run is not recorded: " << history.liveRunNotRecorded
            << '\n';
    }
    if (const std::size_t damaged = history.pastRuns.DamagedCount()) {
        err << "veltaro-cli log: skipped " << damaged
            << " damaged record(s): shown as such, left out of the cumulative time\n";
    }
    return kExitDone;
}

}  // namespace veltaro
