#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recorder/past_runs.h"
#include "recorder/run_record.h"
#include "recorder/run_state.h"

namespace veltaro {

// How the past runs ended, and how much of the run time was spent awake.
struct RunEndSummary {
    std::size_t shutdowns = 0;
    std::size_t programExits = 0;
    std::size_t unclean = 0;
    std::size_t unknown = 0;  // runs without a state, damaged records left out
    // Over the runs with a state, the live one included.
    std::int64_t awakeMs = 0;
    std::int64_t knownMs = 0;
    // The longest stretch awake between suspends of any run whose state kept its stretches.
    std::optional<std::int64_t> longestAwakeMs;
};

RunEndSummary SummarizeRunEnds(const PastRuns& pastRuns, const RunRecord& liveRun,
                               const RunStates& states);

// The summary as lines of text in the interface language.
std::vector<std::string> RunEndSummaryLines(const RunEndSummary& summary, int language);

}  // namespace veltaro
