#pragma once

#include <filesystem>

namespace veltaro {

// The plug-in host's files, kept with the settings (the companion reads them too): the marker of
// the running plug-in call, the skip list, and what the last start did with every library.
struct PluginStateFiles {
    std::filesystem::path callMarker;
    std::filesystem::path skipList;
    std::filesystem::path status;
};

// In `settingsFolder`; all empty when there is no such folder.
inline PluginStateFiles PluginStateFilesIn(const std::filesystem::path& settingsFolder) {
    if (settingsFolder.empty()) {
        return {};
    }
    return {settingsFolder / "plugin-call", settingsFolder / "plugins-skipped",
            settingsFolder / "plugins-status"};
}

}  // namespace veltaro
