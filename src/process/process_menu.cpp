/*
 * Describes the process manager's context menu: a fixed table of items in both languages, and the
 * rule that enables and checks each item. Callers take the order and labels from the table and ask
 * StateOfProcessMenuItem once per command, passing the list on show and what was selected when the
 * menu opened.
 */
#include "process/process_menu.h"

namespace veltaro {
namespace {

// Entries with command 0 are separators, and each & marks the item's access key.
constexpr ProcessMenuItem kItems[] = {
    {kKillProcess, "&Kill Process", "结束进程(&K)"},
    {kDeleteFile, "&Delete this file from diskette.", "从磁盘删除此文件(&D)"},
    {0, "", ""},
    {kShowProcessList, "&Process list...", "进程列表(&P)..."},
    {kShowModuleList, "&Module list...", "模块列表(&M)..."},
    {kShowThreadList, "&Thread list...", "线程列表(&T)..."},
    {0, "", ""},
    {kAboutFile, "&About this file...", "关于此文件(&A)..."},
    {0, "", ""},
    {kBrowseFile, "&Browse this file...", "浏览此文件(&B)..."},
    {kFileProperty, "P&roperty...", "属性(&R)..."},
};

}  // namespace

std::span<const ProcessMenuItem> ProcessMenuItems() {
    return kItems;
}

ProcessMenuItemState StateOfProcessMenuItem(int command, ShownList shown, MenuSelection selected) {
    // The file items act on the process list's row when it is shown, else on the module list's.
    const bool fileSelected = (shown == ShownList::kProcesses && selected.process) ||
                              (shown == ShownList::kModules && selected.module);
    switch (command) {
        case kKillProcess:
            return {shown == ShownList::kProcesses && selected.process, false};
        case kDeleteFile:
        case kBrowseFile:
        case kFileProperty:
            return {fileSelected, false};
        case kShowProcessList:
            return {true, shown == ShownList::kProcesses};
        case kShowModuleList:
            // The module and thread lists need a selected process, and the item of the list on
            // show is checked.
            return {selected.process, shown == ShownList::kModules};
        case kShowThreadList:
            return {selected.process, shown == ShownList::kThreads};
        // Separators and kAboutFile land here, neither enabled nor checked.
        default:
            return {};
    }
}

}  // namespace veltaro
