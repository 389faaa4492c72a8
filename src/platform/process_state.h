#pragma once

#include <sys/types.h>

#include <string>

namespace veltaro {

// The file name of the program `pid` runs, as /proc/<pid>/exe names it (without the " (deleted)"
// of a replaced file); empty when it can't be read (another user's process, or gone).
std::string ProgramNameOf(pid_t pid);

// Whether `pid` is stopped (by SIGSTOP, a terminal or a tracer) and so can't answer anything.
bool IsStoppedProcess(pid_t pid);

// Whether `pid` still exists (a zombie does not count).
bool IsRunningProcess(pid_t pid);

}  // namespace veltaro
