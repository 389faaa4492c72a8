#include "tray/plugin_item_list.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

MenuItem Command(int command, std::string caption, bool enabled = true) {
    MenuItem item;
    item.command = command;
    item.caption = std::move(caption);
    item.enabled = enabled;
    return item;
}

// What `veltaro-cli open plugins` shows: every enabled command, submenus as paths, access keys
// gone, separators and disabled items left out; and it reads back the same through the file.
TEST(PluginItemList, ListsEnabledCommandsWithTheirPlaceAndReadsBack) {
    MenuItem submenu;
    submenu.kind = MenuItemKind::Submenu;
    submenu.caption = "&Countdown";
    MenuItem separator;
    separator.kind = MenuItemKind::Separator;
    submenu.children = {Command(18001, "&5 minutes"), separator, Command(18002, "Salt && pepper"),
                        Command(18003, "Off", false)};
    const std::vector<MenuItem> items = {Command(18000, "Copy\nDate"), submenu, separator};

    const std::vector<PluginItemEntry> entries = ListPluginItems(items);
    EXPECT_EQ(entries, (std::vector<PluginItemEntry>{{18000, "Copy\nDate"},
                                                     {18001, "Countdown/5 minutes"},
                                                     {18002, "Countdown/Salt & pepper"}}));
    const std::string text = PluginItemListText(entries);
    EXPECT_EQ(text,
              "18000\tCopyDate\n18001\tCountdown/5 minutes\n18002\tCountdown/Salt & pepper\n");
    EXPECT_EQ(ParsePluginItemList(text + "garbage\nx\ty\n\n12"),
              (std::vector<PluginItemEntry>{{18000, "CopyDate"},
                                            {18001, "Countdown/5 minutes"},
                                            {18002, "Countdown/Salt & pepper"}}));
}

}  // namespace
}  // namespace veltaro
