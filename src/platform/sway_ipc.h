#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltaro {

// Runs one command on sway through its IPC socket (the "i3-ipc" framing, RUN_COMMAND) and
// returns the JSON reply; nothing when the socket can't be reached or the answer is cut short.
std::optional<std::string> RunSwayCommand(const std::string& socketPath,
                                          const std::string& command);

// Whether every command of a RUN_COMMAND reply succeeded.
bool SwayCommandSucceeded(std::string_view reply);

// Switches every output off through the sway at $SWAYSOCK: `output * power off` (sway 1.8 and
// later), else `output * dpms off` (sway 1.7). False without sway or when both are refused.
bool TurnSwayOutputsOff();

}  // namespace veltaro
