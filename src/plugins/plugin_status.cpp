/*
 * Keeps one status per library for the current start and rewrites the whole file after each
 * Record, so a reader sees every status recorded so far. Read parses such a file back, turning
 * each outcome word into the enum by its index in kOutcomeWords.
 */
#include "plugins/plugin_status.h"

#include <algorithm>
#include <iterator>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "plugins/plugin_fields.h"

namespace veltaro {
namespace {

constexpr std::size_t kStatusCap = 1024 * 1024;

// The order must follow PluginOutcome's, as OutcomeWord and Read convert by index.
constexpr const char* kOutcomeWords[] = {"loaded", "refused", "not-loaded", "skipped"};

}  // namespace

const char* OutcomeWord(PluginOutcome outcome) {
    return kOutcomeWords[static_cast<int>(outcome)];
}

PluginStatusFile::PluginStatusFile(std::filesystem::path file) : file_(std::move(file)) {
    if (!file_.empty()) {
        // Emptied at once, so an earlier start's statuses don't pass for the current one's.
        ReplaceFileAtomically(file_, "");
    }
}

void PluginStatusFile::Record(const PluginStatus& status) {
    // A new status for the same file replaces the old one and moves to the end.
    std::erase_if(statuses_, [&](const PluginStatus& known) { return known.file == status.file; });
    statuses_.push_back(status);
    if (file_.empty()) {
        return;
    }
    std::string text;
    for (const PluginStatus& known : statuses_) {
        text += JoinFields({OutcomeWord(known.outcome), known.file.string(), known.reason});
    }
    // The companion's view only: a failure here costs no plug-in anything.
    ReplaceFileAtomically(file_, text);
}

std::vector<PluginStatus> PluginStatusFile::Read(const std::filesystem::path& file) {
    std::vector<PluginStatus> statuses;
    const RegularFileContent content = ReadRegularFile(file, kStatusCap);
    for (const std::vector<std::string>& fields : RecordsOfText(content.bytes)) {
        // fields[0] exists for every record, as SplitFields gives each line at least one field.
        const auto word = std::find_if(std::begin(kOutcomeWords), std::end(kOutcomeWords),
                                       [&](const char* known) { return fields[0] == known; });
        // Lines with another field count or an unknown word are left out.
        if (fields.size() == 3 && word != std::end(kOutcomeWords)) {
            statuses.push_back(
                {fields[1],
                 static_cast<PluginOutcome>(std::distance(std::begin(kOutcomeWords), word)),
                 fields[2]});
        }
    }
    return statuses;
}

}  // namespace veltaro
