/*
 * Reads a process's state letter from /proc/<pid>/stat and its program's file name from
 * /proc/<pid>/exe, for deciding whether a listener is stopped, alive, or runs another program.
 */
#include "platform/process_state.h"

#include <unistd.h>

#include <fstream>
#include <string_view>

#include "platform/program_folder.h"

namespace veltaro {
namespace {

// The state letter of /proc/<pid>/stat: after the name in parentheses, which may hold anything.
char StateOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string line(std::istreambuf_iterator<char>(stat), {});
    // rfind finds the last ')', because the name itself may contain one; the state follows after
    // ") ".
    const std::size_t nameEnd = line.rfind(')');
    // An unreadable or short file gives '\0', which callers treat as neither stopped nor running.
    return nameEnd == std::string::npos || nameEnd + 2 >= line.size() ? '\0' : line[nameEnd + 2];
}

}  // namespace

std::string ProgramNameOf(pid_t pid) {
    constexpr std::string_view kDeleted = " (deleted)";
    std::string path = ProgramPathOf("/proc/" + std::to_string(pid) + "/exe");
    if (path.ends_with(kDeleted)) {
        path.resize(path.size() - kDeleted.size());
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsStoppedProcess(pid_t pid) {
    const char state = StateOf(pid);
    return state == 'T' || state == 't';
}

bool IsRunningProcess(pid_t pid) {
    const char state = StateOf(pid);
    // Zombie ('Z') and dead ('X') processes, and unreadable ones, count as not running.
    return state != '\0' && state != 'Z' && state != 'X';
}

}  // namespace veltaro
