#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "plugins/library_identity.h"
#include "plugins/plugin.h"
#include "plugins/plugin_call_marker.h"

namespace veltaro {

// Whether a plug-in file may be loaded at all: a regular file, owned by the user or root, and
// writable by nobody else (anyone who can change it could run code in the program). Empty when
// it may; else why not.
std::string RefusalOfPluginFile(const std::filesystem::path& file);

// Calls the library's optional registration function, once per start of the program. Every call
// into the library (its loading included) is entered in `marker`; a library the loader refuses
// is reported once on stderr with the loader's reason.
void RegisterPluginLibrary(const LibraryIdentity& library, PluginCallMarker& marker);

// What loading a library gave: its plug-in, or why there is none.
struct PluginLoad {
    std::unique_ptr<Plugin> plugin;
    std::string notLoaded;
};

// The plug-in of a shared library (RTLD_NOW | RTLD_LOCAL). None for a library the loader refuses
// (reported once on stderr), without the entry point, of another contract version or of another
// category. Every call into the library, the plug-in's own for its whole life included, is entered
// in `marker`, which must outlive the plug-in. A plug-in whose call throws is disabled for the
// rest of the run.
PluginLoad LoadPluginLibrary(const LibraryIdentity& library, PluginCallMarker& marker);

}  // namespace veltaro
