#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace veltaro {

// A plug-in library as the skip list knows it: its path and its modification time (nanoseconds
// since the epoch), so that a library replaced by a fixed version counts as another one.
struct LibraryIdentity {
    std::filesystem::path path;
    std::int64_t modified = 0;

    bool operator==(const LibraryIdentity&) const = default;
};

// Nullopt when the file can't be looked at.
std::optional<LibraryIdentity> IdentityOfLibrary(const std::filesystem::path& file);

}  // namespace veltaro
