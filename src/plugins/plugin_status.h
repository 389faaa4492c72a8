#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace veltaro {

// What a start of the program did with one plug-in library.
enum class PluginOutcome { kLoaded, kRefused, kNotLoaded, kSkipped };

struct PluginStatus {
    std::filesystem::path file;
    PluginOutcome outcome = PluginOutcome::kLoaded;
    // Why it was refused, not loaded or skipped.
    std::string reason;

    bool operator==(const PluginStatus&) const = default;
};

// The word the companion shows for an outcome.
const char* OutcomeWord(PluginOutcome outcome);

// The statuses of the current start, written to `file` as each library is dealt with, so that
// the companion can tell what the running program did.
class PluginStatusFile {
public:
    // An empty path keeps nothing. The statuses of an earlier start are replaced.
    explicit PluginStatusFile(std::filesystem::path file);

    void Record(const PluginStatus& status);

    static std::vector<PluginStatus> Read(const std::filesystem::path& file);

private:
    std::filesystem::path file_;
    std::vector<PluginStatus> statuses_;
};

}  // namespace veltaro
