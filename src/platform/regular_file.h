#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/file_failure.h"

namespace veltaro {

// A regular file opened for reading, with its size at the moment it was opened.
struct OpenedRegularFile {
    FileDescriptor fd{-1};
    std::uint64_t size = 0;
    // Set when `fd` is not open.
    std::optional<FileFailure> failure;
};

// Who may have written a file that is read.
enum class FileTrust {
    kAny,
    // Only the user or root, as for what runs code or acts on the computer (plug-ins, remind
    // plans that may shut it down): another user could plant it.
    kOwnOrRoot,
};

// Why a file of `owner` with `mode` can't be trusted as kOwnOrRoot asks; empty when it can.
std::optional<FileFailure> TrustFailure(uid_t owner, mode_t mode);

// Opens `file` for reading the way every data file is read: a symbolic link at the path is not
// followed (it could lead out of the data folder), a FIFO does not block the open, the
// descriptor does not leak into child processes, only a regular file is accepted, and one that
// `trust` does not allow is refused.
OpenedRegularFile OpenRegularFile(const std::filesystem::path& file,
                                  FileTrust trust = FileTrust::kAny);

struct RegularFileContent {
    std::string bytes;
    // Set when `bytes` are not the file's.
    std::optional<FileFailure> failure;
};

// The whole of the regular file `file`, opened as OpenRegularFile does; a file larger than
// `maxBytes` (also one that grows past it while read) fails as kOverSizeCap.
RegularFileContent ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                   FileTrust trust = FileTrust::kAny);

// What stands at `file`, looked at without following a symbolic link.
struct FileAtPath {
    // Unset for a regular file; kMissing when nothing is there.
    std::optional<FileFailure> failure;
    // The permission bits of the regular file.
    mode_t permissions = 0;
    // Its owner.
    uid_t owner = 0;
};
FileAtPath LookAtFile(const std::filesystem::path& file);

// Writes all of `bytes` at the position of `fd`; false with errno set when that failed (ENOSPC
// when the file system took no more).
bool WriteAll(int fd, std::string_view bytes);

}  // namespace veltaro
