#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace veltaro {

inline constexpr std::string_view kOpenUsage =
    "show|calendar|process|remind|about|usage|exit | logoff|restart|shutdown|lock|hibernate|"
    "standby|monitor-off [--yes] | chinese|english | chime-on|chime-off";
inline constexpr std::string_view kOpenSummary =
    "has the running Veltaro run a command of its tray menu: open a window (the main window, the "
    "perpetual calendar, the process manager, the remind plans, the about box, the usage window), "
    "a power command (asked on the terminal first unless --yes), the language, the hourly chime, "
    "or exit; for desktops without a tray and for key bindings";

// The command number behind a name of `open`.
std::optional<int> OpenCommandNumber(std::string_view name);

// `open` against the instance recorded in `settings`, listening under `runtimeDir`; a power
// command's question is asked on `out` and answered on `in`.
int RunOpenCommand(std::span<const std::string> arguments, const SettingsStore& settings,
                   const std::filesystem::path& runtimeDir, std::istream& in, std::ostream& out,
                   std::ostream& err);

// The same for the user's own running instance.
int OpenCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace veltaro
