#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace veltaro {

inline constexpr std::string_view kOpenUsage =
    "show|calendar|process|remind|about|usage [--start] | exit | logoff|restart|shutdown|lock|"
    "hibernate|standby|monitor-off [--yes] | chinese|english | chime-on|chime-off | plugins | "
    "plugin NUMBER|NAME";
inline constexpr std::string_view kOpenSummary =
    "has the running Veltaro run a command of its tray menu: open a window (the main window, the "
    "perpetual calendar, the process manager, the remind plans, the about box, the usage window), "
    "a power command (asked on the terminal first unless --yes), the language, the hourly chime, "
    "a plug-in item (plugins lists them), or exit; a window with --start starts Veltaro first when "
    "it is not running; for desktops "
    "without a tray, launchers and key bindings";

// The command number behind a name of `open`.
std::optional<int> OpenCommandNumber(std::string_view name);

// Where `open` finds the running instance and how it talks to the user.
struct OpenContext {
    const SettingsStore& settings;  // "HWND": the running instance's process id
    std::filesystem::path runtimeDir;
    std::istream& in;  // a power command's question is answered here
    std::ostream& out;
    std::ostream& err;
    // Starts the resident program (for --start); false when it could not be started.
    std::function<bool()> startProgram;
    // An xdg-activation token for a window command (the launcher's or the compositor's), so the
    // program may bring an open window forward on Wayland; none when empty or unset.
    std::function<std::string()> activationToken = {};
};

int RunOpenCommand(std::span<const std::string> arguments, const OpenContext& context);

// The same for the user's own running instance.
int OpenCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace veltaro
