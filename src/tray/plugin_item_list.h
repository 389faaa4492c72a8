#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tray/tray_menu.h"

namespace veltaro {

// The plug-in items of the running program's menu, as `veltaro-cli open plugins` lists them and
// `open plugin` picks one: the command a click sends and the item's place, "Countdown/5 minutes".
struct PluginItemEntry {
    int command = 0;
    std::string path;
    bool operator==(const PluginItemEntry&) const = default;
};

// The enabled command items under `pluginItems`, submenus walked, captions without their access
// key marks.
std::vector<PluginItemEntry> ListPluginItems(std::span<const MenuItem> pluginItems);

// One line per entry: the command, a tab, the path. Read back by ParsePluginItemList, which skips
// lines it does not understand.
std::string PluginItemListText(std::span<const PluginItemEntry> entries);
std::vector<PluginItemEntry> ParsePluginItemList(std::string_view text);

// Where a running instance `pid` keeps the list: beside its instance socket.
std::filesystem::path PluginItemListPath(const std::filesystem::path& runtimeDir, int pid);

}  // namespace veltaro
