#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "recorder/past_runs.h"
#include "recorder/run_log.h"
#include "recorder/run_record.h"
#include "recorder/run_state.h"

namespace veltaro {

// The whole history as the next start of the program would see it, read without writing.
struct RunHistory {
    // The runs of the log, then the earlier runs that wait for it (in pending.tm, or only in the
    // heartbeat files), marked as not yet written.
    PastRuns pastRuns;
    RunRecord liveRun;
    // The sleep and end of the runs that have them (run-state file, heartbeat's files), and the
    // live run's sleep so far.
    RunStates states;
    // Why the live run is kept outside the data folder (the program's words); empty when it isn't.
    std::string liveRunNotRecorded;
    // Why the log could not be read; empty when it was read or does not exist yet.
    std::string error;
};

// The sleep and end of the runs that have them, as the files of `folders` hold them now (the
// run-state file, the states waiting beside it and the heartbeat's), and `liveRun`'s so far, with
// `asleepMs` the boot's sleep until now.
RunStates ReadKnownRunStates(const RecorderFolders& folders, const RunRecord& liveRun,
                             std::uint64_t asleepMs);

// Reads the data folder and its stand-in (StandInFolder; empty for none).
RunHistory ReadRunHistory(const std::filesystem::path& dataFolder, const Clock& clock,
                          std::uint32_t currentBootTag,
                          const std::filesystem::path& standInFolder = {});

}  // namespace veltaro
