#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "platform/clock.h"
#include "platform/locale_language.h"
#include "recorder/past_runs.h"
#include "recorder/run_history.h"
#include "recorder/run_record.h"

namespace veltaro {

struct LogOptions {
    std::filesystem::path dataFolder;
    bool csv = false;
    bool summary = false;  // the figures of the whole history instead of the runs
    int language = kLanguageEnglish;
    // Where the program keeps what the data folder can't take (StandInFolder); empty for none.
    std::filesystem::path standInFolder;
    bool json = false;
};

// Per run the five history lines, a blank line between runs; the live run last, its caption
// saying why it is not recorded when `liveRunNotRecorded` does. Streamed: a log of any length
// costs no more memory than its records.
void WriteTextReport(const PastRuns& pastRuns, const RunRecord& liveRun, int language,
                     std::ostream& out, std::string_view liveRunNotRecorded = {});

// A header, then one row per run with local times and the run's status (logged, pending,
// damaged, live, or "not recorded" for a live run kept outside the data folder), then its awake
// and asleep seconds, how it ended (shutdown, program_exit, unclean, unknown, running) and its
// longest stretch awake between suspends; the live run's shutdown is empty, and so are the times
// of a damaged record, the sleep of a run without a state and the stretch of a state that did
// not keep it.
void WriteCsvReport(const RunHistory& history, std::ostream& out);
// The same as a JSON array of objects, one per run, unknown values null.
void WriteJsonReport(const RunHistory& history, std::ostream& out);

// The report of `log`: the history of `options.dataFolder` as the next start would see it, the
// live run last, or its summary. Writes nothing to the folder; says on `err` how many damaged
// records it skipped. Returns the exit status.
int ReportRunLog(const LogOptions& options, const Clock& clock, std::uint32_t currentBootTag,
                 std::ostream& out, std::ostream& err);

}  // namespace veltaro
