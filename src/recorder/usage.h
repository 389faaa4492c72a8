#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calendar/local_date_time.h"
#include "recorder/past_runs.h"
#include "recorder/run_record.h"
#include "recorder/run_state.h"

namespace veltaro {

// How the computer's running time is added up: by local day, by week (Monday first) or by month.
enum class UsagePeriod { kDay, kWeek, kMonth };

// The hours counted: awake only, or the run's whole span, its sleep included. A run without a
// state counts its whole span either way: no sleep of it is known.
enum class UsageHours { kAwake, kWithSleep };

struct UsageBucket {
    LocalDate start;           // the first day of the period
    std::int64_t seconds = 0;  // running time within it
    bool operator==(const UsageBucket&) const = default;
};

struct UsageSummary {
    std::size_t runs = 0;  // the live one included, damaged ones not
    std::size_t damaged = 0;
    std::optional<std::int64_t> firstStartup;  // seconds since 1970
    std::optional<std::int64_t> lastStartup;
    std::int64_t totalMs = 0;
    std::int64_t averageMs = 0;
    std::int64_t longestMs = 0;
    std::int64_t shortestMs = 0;
    // The share of wall-clock time from the first start-up to now that the computer ran;
    // overlapping records (a damaged log may have them) count once.
    double runningShare = 0;
};

// The summary as lines of text in the interface language: runs, first and last start-up, total,
// average, longest and shortest run time, and the running share.
std::vector<std::string> UsageSummaryLines(const UsageSummary& summary, int language);

// Where a run slept, in seconds from its start: `placed` seconds asleep from `placedFrom` on, and
// `spread` seconds spread evenly over the time before `spreadUntil`.
struct SleepLayout {
    double spread = 0;
    double spreadUntil = 0;
    double placedFrom = 0;
    double placed = 0;

    // The seconds asleep between `from` and `to` seconds after the run's start.
    double Within(double from, double to) const;
};

// Where `run` slept as its state tells: the last sleep where the state places it, the sleep before
// it spread over the time before; all of it spread over the run for a state that did not keep
// the place; none for a run without a state.
SleepLayout SleepLayoutOf(const RunRecord& run, const std::optional<RunState>& state);

// Every run (the live one last) as a stretch of wall-clock time, worked out once for all the
// figures: a usage window recomputes them on every open.
class UsageTimeline {
public:
    // `states` tell where the runs slept (RunState); runs without one never slept as far as known.
    UsageTimeline(const PastRuns& pastRuns, const RunRecord& liveRun,
                  const RunStates& states = RunStates());

    // The running time of the last `count` periods, oldest first, the one holding `nowSeconds`
    // last. Each run is split at local midnights, so a day of a DST change is 23 or 25 hours long
    // and never split wrongly; damaged records count for nothing. Awake hours leave out each
    // run's sleep where it happened: the last sleep where the state places it, the sleep before
    // it spread evenly over the time before it (over the whole run for a state that did not keep
    // the place).
    std::vector<UsageBucket> ByPeriod(UsagePeriod period, int count, std::int64_t nowSeconds,
                                      UsageHours hours = UsageHours::kAwake) const;

    UsageSummary Summary(std::int64_t nowSeconds) const;

private:
    struct Stretch {
        std::int64_t begin;  // seconds since 1970
        std::int64_t end;
        std::int64_t durationMs;
        SleepLayout sleep;
    };
    std::vector<Stretch> runs_;  // undamaged runs in log order, the live one last
    std::size_t damaged_ = 0;
};

}  // namespace veltaro
