#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_failure.h"
#include "plugins/plugin_call_marker.h"

namespace veltaro {

// The plug-in libraries that brought the program down, each with the call it did not come back
// from. A library is skipped only while it is the same file (path and modification time): a
// fixed version is tried again.
class PluginSkipList {
public:
    // Empty when the file is missing or unreadable; an empty path keeps nothing.
    static PluginSkipList Load(const std::filesystem::path& file);

    // The entry of exactly this library; nullptr when it is not skipped.
    const PluginCall* Find(const LibraryIdentity& library) const;
    // Replaces an entry of the same path.
    void Add(const PluginCall& call);
    // Takes away the entries whose path or file name is `name`; how many went.
    std::size_t Remove(std::string_view name);
    const std::vector<PluginCall>& Entries() const { return entries_; }
    FileResult Save() const;

private:
    std::filesystem::path file_;
    std::vector<PluginCall> entries_;
};

// Why a library is skipped, as the user reads it.
std::string SkipReason(const PluginCall& call);

}  // namespace veltaro
