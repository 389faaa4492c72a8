/*
 * Keeps the libraries not to load, read from and saved to a file of tab-separated records
 * (modification time, call, path), the order the call marker writes. Find matches path and time
 * together, so a replaced library no longer matches. Add and Remove change only memory; Save
 * writes the whole list atomically.
 */
#include "plugins/plugin_skip_list.h"

#include <algorithm>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "plugins/plugin_fields.h"

namespace veltaro {
namespace {

constexpr std::size_t kSkipListCap = 1024 * 1024;

}  // namespace

PluginSkipList PluginSkipList::Load(const std::filesystem::path& file) {
    PluginSkipList list;
    list.file_ = file;
    if (file.empty()) {
        return list;
    }
    const RegularFileContent content = ReadRegularFile(file, kSkipListCap);
    for (const std::vector<std::string>& fields : RecordsOfText(content.bytes)) {
        // A line with another field count or an unreadable time is dropped; the rest still loads.
        if (fields.size() != 3) {
            continue;
        }
        try {
            list.entries_.push_back({{fields[2], std::stoll(fields[0])}, fields[1]});
        } catch (const std::exception&) {
            // A damaged line skips nothing.
        }
    }
    return list;
}

const PluginCall* PluginSkipList::Find(const LibraryIdentity& library) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const PluginCall& entry) {
        return entry.library == library;
    });
    return found != entries_.end() ? &*found : nullptr;
}

void PluginSkipList::Add(const PluginCall& call) {
    std::erase_if(entries_,
                  [&](const PluginCall& entry) { return entry.library.path == call.library.path; });
    entries_.push_back(call);
}

std::size_t PluginSkipList::Remove(std::string_view name) {
    return std::erase_if(entries_, [&](const PluginCall& entry) {
        // A bare file name removes matches in every folder: "x.so" takes both /a/x.so and /b/x.so.
        return entry.library.path == name || entry.library.path.filename() == name;
    });
}

FileResult PluginSkipList::Save() const {
    if (file_.empty()) {
        // Without a path nothing is written and ENOENT is reported.
        return {SystemFailure(ENOENT)};
    }
    std::string text;
    for (const PluginCall& entry : entries_) {
        text += JoinFields(
            {std::to_string(entry.library.modified), entry.call, entry.library.path.string()});
    }
    return ReplaceFileAtomically(file_, text);
}

std::string SkipReason(const PluginCall& call) {
    return "the program ended during its call " + call.call + " (a crash, an exit or a hang)";
}

}  // namespace veltaro
