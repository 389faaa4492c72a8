/*
 * Keeps a one-line marker file naming the innermost running plug-in call. Calls are held as a
 * stack: each Enter rewrites the file, a Leave back to an outer call rewrites it, and the last
 * Leave removes it. Only the outermost Enter stamps the time that RunningFor reads from any
 * thread. At the next start TakeLeftBehind reads and deletes a marker that was left.
 */
#include "plugins/plugin_call_marker.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/problem_report.h"
#include "platform/regular_file.h"
#include "plugins/plugin_fields.h"

namespace veltaro {
namespace {

constexpr std::size_t kMarkerCap = 64 * 1024;

}  // namespace

PluginCallMarker::PluginCallMarker(std::filesystem::path file) : file_(std::move(file)) {}

PluginCallMarker::~PluginCallMarker() = default;

std::optional<PluginCall> PluginCallMarker::TakeLeftBehind() {
    if (file_.empty()) {
        return std::nullopt;
    }
    const RegularFileContent content = ReadRegularFile(file_, kMarkerCap);
    std::error_code ignored;
    // The file is removed before it is parsed, so a damaged marker is not met again at the next
    // start.
    std::filesystem::remove(file_, ignored);
    const std::vector<std::vector<std::string>> records = RecordsOfText(content.bytes);
    if (content.failure || records.size() != 1 || records[0].size() != 3) {
        return std::nullopt;
    }
    const std::vector<std::string>& fields = records[0];
    try {
        // The fields are stored as time, call, path; a time stoll can't read throws, and the
        // marker then counts as none.
        return PluginCall{{fields[2], std::stoll(fields[0])}, fields[1]};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void PluginCallMarker::Enter(const PluginCall& call) {
    if (running_.empty()) {
        // Only the outermost call sets the clock, so a nested call does not restart the time
        // RunningFor reports.
        enteredAt_.store(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    running_.push_back(call);
    Write();
}

void PluginCallMarker::Leave() {
    // Each Leave must pair with an earlier Enter, as PluginCallScope ensures.
    running_.pop_back();
    if (running_.empty()) {
        enteredAt_.store(0);
        std::error_code ignored;
        if (!file_.empty()) {
            std::filesystem::remove(file_, ignored);
        }
    } else {
        // Back in an outer call: the marker names that call again.
        Write();
    }
}

std::optional<std::chrono::steady_clock::duration> PluginCallMarker::RunningFor() const {
    const std::chrono::steady_clock::rep entered = enteredAt_.load();
    if (entered == 0) {
        return std::nullopt;
    }
    return std::chrono::steady_clock::now().time_since_epoch() -
           std::chrono::steady_clock::duration(entered);
}

// Only the process's own end has to be survived, not a power cut: a plain write is enough, and
// it is cheap enough for the calls of every menu opening. The innermost call is the one named.
void PluginCallMarker::Write() {
    if (file_.empty()) {
        return;
    }
    const PluginCall& call = running_.back();
    const std::string text =
        JoinFields({std::to_string(call.library.modified), call.call, call.library.path.string()});
    const int fd =
        ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || !WriteAll(fd, text)) {
        ReportProblemOnce("plugin-marker", "cannot write " + file_.string() +
                                               "; a plug-in that crashes will be loaded again");
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

}  // namespace veltaro
