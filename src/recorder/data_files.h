#pragma once

#include <filesystem>

namespace veltaro {

// The run log, the two heartbeat files and the runs waiting for the log, all in the program's
// data folder.
std::filesystem::path RunLogPath(const std::filesystem::path& dataFolder);
// `which` is 1 or 2: the heartbeat writes the two files in turn.
std::filesystem::path HeartbeatPath(const std::filesystem::path& dataFolder, int which);
std::filesystem::path PendingRunsPath(const std::filesystem::path& dataFolder);
// Beside pending.tm: the states (RunState) that the run-state file could not take yet.
std::filesystem::path PendingStatesPath(const std::filesystem::path& dataFolder);
// Written with heartbeat file `which`: the current run's sleep, suspends and end (RunState).
std::filesystem::path RunStateBeatPath(const std::filesystem::path& dataFolder, int which);
// Beside the log: each ended run's time asleep, suspends and kind of end (RunState).
std::filesystem::path RunStatesPath(const std::filesystem::path& dataFolder);

// Where the heartbeat files and the waiting runs of `dataFolder` go while that folder can't take
// them (its files another user's, the folder read-only): a private folder of the user's own,
// `stateHome`/veltaro/runs-<hash of the data folder's path>, so that two copies of the program
// never mix their runs. The next start that can write the data folder brings them back. Empty when
// `stateHome` is.
std::filesystem::path StandInFolder(const std::filesystem::path& stateHome,
                                    const std::filesystem::path& dataFolder);
// Beside the stand-in heartbeat: why the data folder could not take it, for the companion.
std::filesystem::path StandInReasonPath(const std::filesystem::path& standInFolder);

}  // namespace veltaro
