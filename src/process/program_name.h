#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltaro {

// The name the process list shows: the kernel's short name (`comm`) unless the kernel cut it at
// 15 bytes, then the longer name it was cut from: the executable's file name or, for a script run
// by an interpreter, the argument naming the script. A program started from a memory file has no
// file name of its own; its first argument names it.
std::string ProgramName(std::string_view comm, std::string_view executable,
                        const std::vector<std::string>& arguments);

}  // namespace veltaro
