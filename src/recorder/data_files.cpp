#include "recorder/data_files.h"

#include <cstdint>
#include <cstdio>

namespace veltaro {

std::filesystem::path RunLogPath(const std::filesystem::path& dataFolder) {
    return dataFolder / "durmet.tm";
}

std::filesystem::path HeartbeatPath(const std::filesystem::path& dataFolder, int which) {
    // Any value other than 1 selects the second file.
    return dataFolder / (which == 1 ? "tmptime1.tm" : "tmptime2.tm");
}

namespace {

// FNV-1a: stable from one build to the next, unlike std::hash.
std::uint64_t PathHash(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    return hash;
}

}  // namespace

std::filesystem::path StandInFolder(const std::filesystem::path& stateHome,
                                    const std::filesystem::path& dataFolder) {
    if (stateHome.empty()) {
        return {};
    }
    char name[32];
    // The format pads the 64-bit hash to 16 hex digits, so the name is always 21 characters and
    // fits the buffer.
    std::snprintf(
        name, sizeof name, "runs-%016llx",
        static_cast<unsigned long long>(PathHash((dataFolder / "").lexically_normal().string())));
    return stateHome / "veltaro" / name;
}

std::filesystem::path StandInReasonPath(const std::filesystem::path& standInFolder) {
    return standInFolder / "not-recorded.txt";
}

std::filesystem::path RunStateBeatPath(const std::filesystem::path& dataFolder, int which) {
    return dataFolder / (which == 1 ? "tmpstate1.tm" : "tmpstate2.tm");
}

std::filesystem::path RunStatesPath(const std::filesystem::path& dataFolder) {
    return dataFolder / "runstate.tm";
}

std::filesystem::path PendingRunsPath(const std::filesystem::path& dataFolder) {
    return dataFolder / "pending.tm";
}

std::filesystem::path PendingStatesPath(const std::filesystem::path& dataFolder) {
    return dataFolder / "pendingstate.tm";
}

}  // namespace veltaro
