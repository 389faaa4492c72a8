/*
 * Turns the plug-in part of the tray menu into a flat list of command numbers and slash-joined
 * caption paths. It also writes that list as tab-separated text, reads it back, and names the file
 * beside the instance socket where it is kept. ListPluginItems walks the menu tree through
 * AddItems, PluginItemListText writes the entries, and ParsePluginItemList reverses it. The writer
 * drops newlines from paths so each entry stays on one line.
 */
#include "tray/plugin_item_list.h"

#include <charconv>

#include "platform/instance_channel.h"

namespace veltaro {
namespace {

// "&Open" shows as "Open", "A && B" as "A & B".
std::string ShownCaption(std::string_view caption) {
    std::string shown;
    for (std::size_t at = 0; at < caption.size(); ++at) {
        // A '&' marks the next character, so the '&' is skipped and that character kept: "&&"
        // yields one '&'. A '&' at the very end has nothing after it and is kept as it is.
        if (caption[at] == '&' && at + 1 < caption.size()) {
            ++at;
        }
        shown += caption[at];
    }
    return shown;
}

void AddItems(std::span<const MenuItem> items, const std::string& prefix,
              std::vector<PluginItemEntry>& entries) {
    for (const MenuItem& item : items) {
        const std::string path = prefix + ShownCaption(item.caption);
        // A submenu gives no entry of its own, only a path prefix: a submenu "&Countdown" holding
        // "5 minutes" yields "Countdown/5 minutes". Separators and disabled commands give nothing.
        if (item.kind == MenuItemKind::Submenu) {
            AddItems(item.children, path + "/", entries);
        } else if (item.kind == MenuItemKind::Command && item.enabled) {
            entries.push_back({item.command, path});
        }
    }
}

}  // namespace

std::vector<PluginItemEntry> ListPluginItems(std::span<const MenuItem> pluginItems) {
    std::vector<PluginItemEntry> entries;
    AddItems(pluginItems, "", entries);
    return entries;
}

std::string PluginItemListText(std::span<const PluginItemEntry> entries) {
    std::string text;
    for (const PluginItemEntry& entry : entries) {
        std::string path = entry.path;
        std::erase(path, '\n');  // one line per item, whatever a plug-in calls it
        text += std::to_string(entry.command) + '\t' + path + '\n';
    }
    return text;
}

std::vector<PluginItemEntry> ParsePluginItemList(std::string_view text) {
    std::vector<PluginItemEntry> entries;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t tab = line.find('\t');
        int command = 0;
        // A line counts only when it has a tab and from_chars consumes every character before the
        // first tab. Later tabs stay in the path, and lines that fail are skipped without a
        // report.
        if (tab == std::string_view::npos ||
            std::from_chars(line.data(), line.data() + tab, command).ptr != line.data() + tab) {
            continue;
        }
        entries.push_back({command, std::string(line.substr(tab + 1))});
    }
    return entries;
}

std::filesystem::path PluginItemListPath(const std::filesystem::path& runtimeDir, int pid) {
    // The socket's path with its extension replaced by, or given, ".menu", so the list sits in the
    // same folder under the same stem.
    return InstanceSocketPath(runtimeDir, pid).replace_extension(".menu");
}

}  // namespace veltaro
