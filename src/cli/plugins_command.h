#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/plugin_state_files.h"

namespace veltaro {

inline constexpr std::string_view kPluginsUsage = "[--retry NAME] [--data-dir DIR]";
inline constexpr std::string_view kPluginsSummary =
    "lists the plug-ins found: loaded, refused (and why), not loaded (and why) or skipped after "
    "they brought Veltaro down; --retry NAME has the next start try a skipped one again";

// Where a program in `programDirectory` (with its trailing '/') looks for plug-ins, given its
// data folder and the user's data home.
struct PluginSearch {
    std::string programDirectory;
    std::filesystem::path dataHome;
};

// `plugins` over the plug-in files the program of `search` finds and the host's files `files`.
int RunPluginsCommand(std::span<const std::string> arguments, const PluginSearch& search,
                      const PluginStateFiles& files, std::ostream& out, std::ostream& err);

// The same for the user's own Veltaro (the program beside this one).
int PluginsCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace veltaro
