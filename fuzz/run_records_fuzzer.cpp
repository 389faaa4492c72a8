// The run log, heartbeat and run-state files as they may be found: any bytes. Every record is
// read, checked, shown as the history shows it and counted into the usage figures, awake hours
// from the states' sleep included.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "recorder/history_text.h"
#include "recorder/record_file.h"
#include "recorder/usage.h"

namespace {

// Creates the scratch file once per process through a function-local static, so every input reuses
// the same path instead of leaving a new temporary file each run.
std::string ScratchFile() {
    static const std::string file = [] {
        char pattern[] = "/tmp/veltaro-fuzz-XXXXXX";
        const int fd = ::mkstemp(pattern);
        ::close(fd);
        return std::string(pattern);
    }();
    return file;
}

}  // namespace

// The input's bytes go into one file, and every reader below parses that same file. Results are
// discarded; only a crash or a sanitizer report counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = ScratchFile();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before any reader opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    (void)veltaro::ReadHeartbeatRecord(file);
    (void)veltaro::ReadPendingRuns(file);
    veltaro::RunLogRead log = veltaro::ReadRunLog(file);
    // The log's records are moved into the history; `log` is not used after this line.
    const veltaro::PastRuns past(std::move(log.records));
    veltaro::RunRecord live;
    live.startTime = {0, 0, 12, 1, 0, 124, 1, 0, 0};
    // Ordinals run one past the number of past runs, so with 3 records the ordinals 1 to 4 are
    // shown, each in two language codes.
    for (int ordinal = 1; ordinal <= static_cast<int>(past.Count()) + 1; ++ordinal) {
        for (const int language : {4, 9}) {
            (void)veltaro::HistoryLinesOfRun(past, live, ordinal, language);
        }
    }
    const veltaro::UsageTimeline timeline(past, live);
    (void)timeline.ByPeriod(veltaro::UsagePeriod::kMonth, 12, 1'704'110'400);
    (void)veltaro::UsageSummaryLines(timeline.Summary(1'704'110'400), 9);

    (void)veltaro::ReadRunStateFile(file);
    // The same bytes are read once more as run states, and each state is turned into its run, so
    // the second timeline pairs runs with the states they came from.
    const std::vector<veltaro::RunState> states = veltaro::ReadRunStates(file);
    std::vector<veltaro::RunRecord> runsOfStates;
    for (const veltaro::RunState& state : states) {
        runsOfStates.push_back(veltaro::RunOfState(state));
    }
    const veltaro::UsageTimeline slept(
        veltaro::PastRuns(veltaro::RunRecords(runsOfStates.begin(), runsOfStates.end())), live,
        veltaro::RunStates(states));
    // The day figures are asked for in both hour modes, with sleep and without.
    for (const auto hours : {veltaro::UsageHours::kAwake, veltaro::UsageHours::kWithSleep}) {
        (void)slept.ByPeriod(veltaro::UsagePeriod::kDay, 400, 1'704'110'400, hours);
    }
    return 0;
}
