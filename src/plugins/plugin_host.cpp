/*
 * Turns the loaded plug-ins into tray menu items and routes chosen commands back to them. Each
 * menu build numbers every command item from kFirstPluginCommand in record order and fills each
 * record's itemMap from host command to the plug-in's own id. The item-info pass and
 * DispatchPluginCommand look commands up in those maps, so both depend on the latest build. A
 * disabled plug-in is left with an empty map and menuPosition -1: no item, no command.
 */
#include "plugins/plugin_host.h"

namespace veltaro {
namespace {

// The item with host command `command` among `items` and their submenus, depth-first.
MenuItem* FindItem(std::vector<MenuItem>& items, int command) {
    // Separators are passed over; only command items match.
    for (MenuItem& item : items) {
        if (item.kind == MenuItemKind::Submenu) {
            if (MenuItem* found = FindItem(item.children, command)) {
                return found;
            }
        } else if (item.kind == MenuItemKind::Command && item.command == command) {
            return &item;
        }
    }
    return nullptr;
}

void Apply(const PluginItemInfo& info, MenuItem& item) {
    if (info.text) {
        item.caption = *info.text;
    }
    if (info.enabled) {
        item.enabled = *info.enabled;
    }
    if (info.checked) {
        item.checked = *info.checked;
    }
    if (!info.picture.empty()) {
        item.picture = info.picture;
    }
}

}  // namespace

PluginHost::~PluginHost() {
    UnloadPlugins();
}

void PluginHost::AddPlugin(std::unique_ptr<Plugin> plugin, int language) {
    // Initialize comes before the first SetLanguage; the record has no item or position until a
    // menu build.
    plugin->Initialize();
    plugin->SetLanguage(language);
    records_.push_back({std::move(plugin), -1, {}, {}, -1});
}

void PluginHost::RefreshPluginNames() {
    for (PluginRecord& record : records_) {
        record.name = record.plugin->Name();
    }
}

std::vector<MenuItem> PluginHost::InsertPluginMenuItems() {
    // Numbering restarts at every build, so a number from an earlier menu may now name another
    // item.
    nextCommandId_ = kFirstPluginCommand;
    std::vector<MenuItem> items;
    for (PluginRecord& record : records_) {
        record.itemMap.clear();
        record.menuPosition = -1;
        if (record.plugin->Disabled()) {
            continue;
        }
        MenuItem item{.caption = record.name};
        // Example: a single-item plug-in A gets 18000; a plug-in B with commands of its own ids 7
        // and 8 then gets 18001 and 18002, and B's map is {-1: 0, 18001: 7, 18002: 8}.
        if (const std::optional<std::vector<PluginMenuEntry>> menu = record.plugin->Menu()) {
            record.menuCommandId = -1;
            record.itemMap[-1] = 0;
            item.kind = MenuItemKind::Submenu;
            Renumber(*menu, record, item.children);
        } else {
            record.menuCommandId = nextCommandId_++;
            record.itemMap[record.menuCommandId] = 0;
            item.command = record.menuCommandId;
        }
        // Asking for the menu may be what disabled it.
        if (record.plugin->Disabled()) {
            record.itemMap.clear();
            continue;
        }
        // Positions count only the plug-ins that stay, so they index the returned vector; the
        // separator follows all of them.
        record.menuPosition = static_cast<int>(items.size());
        items.push_back(std::move(item));
    }
    if (!items.empty()) {
        items.push_back({.kind = MenuItemKind::Separator});
    }
    return items;
}

void PluginHost::Renumber(const std::vector<PluginMenuEntry>& entries, PluginRecord& record,
                          std::vector<MenuItem>& items) {
    for (const PluginMenuEntry& entry : entries) {
        MenuItem item{.caption = entry.text};
        switch (entry.kind) {
            case PluginMenuEntry::Kind::kSeparator:
                item.kind = MenuItemKind::Separator;
                break;
            case PluginMenuEntry::Kind::kSubmenu:
                item.kind = MenuItemKind::Submenu;
                Renumber(entry.children, record, item.children);
                break;
            case PluginMenuEntry::Kind::kCommand:
                // The counter is shared by all plug-ins and nesting levels, so numbers are unique
                // within one build.
                item.command = nextCommandId_++;
                record.itemMap[item.command] = entry.id;
                break;
        }
        items.push_back(std::move(item));
    }
}

void PluginHost::ApplyPluginMenuItemInfo(std::vector<MenuItem>& pluginItems) {
    for (PluginRecord& record : records_) {
        if (record.menuPosition < 0) {
            continue;
        }
        // pluginItems must be the vector this build's InsertPluginMenuItems returned, or the
        // position points at another item.
        MenuItem& top = pluginItems[static_cast<std::size_t>(record.menuPosition)];
        // Own id 0 means the top item itself; any other id is looked up by its host command in the
        // top item's submenu.
        for (const auto& [command, ownId] : record.itemMap) {
            const PluginItemInfo info = record.plugin->ItemInfo(ownId);
            if (ownId == 0) {
                Apply(info, top);
            } else if (MenuItem* item = FindItem(top.children, command)) {
                Apply(info, *item);
            }
        }
    }
}

std::vector<MenuItem> PluginHost::BuildMenuItems() {
    RefreshPluginNames();
    std::vector<MenuItem> items = InsertPluginMenuItems();
    ApplyPluginMenuItemInfo(items);
    return items;
}

bool PluginHost::DispatchPluginCommand(int command) {
    // The map's -1 key lies outside this range and is never dispatched.
    if (command < kFirstPluginCommand || command > kLastPluginCommand) {
        return false;
    }
    for (PluginRecord& record : records_) {
        // The first record holding the number runs it.
        if (const auto found = record.itemMap.find(command); found != record.itemMap.end()) {
            record.plugin->Execute(found->second);
            return true;
        }
    }
    return false;
}

void PluginHost::SetPluginLanguage(int language) {
    for (PluginRecord& record : records_) {
        record.plugin->SetLanguage(language);
    }
}

void PluginHost::UnloadPlugins() {
    for (PluginRecord& record : records_) {
        // Each plug-in is uninitialized before it is released; the destructor does this for
        // plug-ins still held.
        record.plugin->Uninitialize();
        record.plugin.reset();
    }
    records_.clear();
}

}  // namespace veltaro
