/*
 * Launches the resident veltaro program and does not wait for it. It uses the copy beside this
 * executable if that copy can be executed, and otherwise the one found through PATH. The child
 * runs in a session of its own.
 */
#include "cli/program_start.h"

#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/program_folder.h"

extern char** environ;

namespace veltaro {

bool StartResidentProgram() {
    const std::filesystem::path beside = std::filesystem::path(ProgramDirectory()) / "veltaro";
    const bool hasBeside = ::access(beside.c_str(), X_OK) == 0;
    const std::string program = hasBeside ? beside.string() : std::string("veltaro");
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn takes the path as given, while posix_spawnp searches PATH for the bare name. A
    // zero result reports only that the spawn call succeeded, and the child's pid is never used
    // afterwards.
    const int failed =
        hasBeside ? ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, arguments, environ)
                  : ::posix_spawnp(&pid, program.c_str(), nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    return failed == 0;
}

}  // namespace veltaro
