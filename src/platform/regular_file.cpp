/*
 * Opens and reads data files through one path: OpenForReading makes the descriptor,
 * OpenRegularFile checks the file behind that same descriptor with fstat, and ReadRegularFile
 * reads it whole under a byte cap. LookAtFile looks at the path itself with lstat instead, so it
 * can see a symbolic link. Each failure is a FileFailure, taken from errno through SystemFailure
 * or from the checks here.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace veltaro {
namespace {

// Retries only an open cut by a signal; any other failure returns -1 with errno kept, which
// OpenRegularFile reads right after.
int OpenForReading(const std::filesystem::path& file) {
    int fd;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Only lstat, in LookAtFile, can see a link here, since an O_NOFOLLOW open of a link fails; a
// folder carries EISDIR, any other type 0.
std::optional<FileFailure> NotRegularFailure(const struct stat& info) {
    if (S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    if (S_ISLNK(info.st_mode)) {
        return FileFailure{FileFault::kSymbolicLink, 0};
    }
    return FileFailure{FileFault::kNotRegularFile, S_ISDIR(info.st_mode) ? EISDIR : 0};
}

}  // namespace

std::optional<FileFailure> TrustFailure(uid_t owner, mode_t mode) {
    // The owner is checked first, so a group-writable file of another user reports kOtherOwner; a
    // file of root counts as the user's own.
    if (owner != ::getuid() && owner != 0) {
        return FileFailure{FileFault::kOtherOwner, 0};
    }
    if ((mode & (S_IWGRP | S_IWOTH)) != 0) {
        return FileFailure{FileFault::kOthersWrite, 0};
    }
    return std::nullopt;
}

OpenedRegularFile OpenRegularFile(const std::filesystem::path& file, FileTrust trust) {
    OpenedRegularFile opened{FileDescriptor(OpenForReading(file)), 0, std::nullopt};
    struct stat info {};
    if (!opened.fd.IsOpen()) {
        opened.failure = SystemFailure(errno);
    } else if (::fstat(opened.fd.Get(), &info) != 0) {
        opened.failure = SystemFailure(errno);
    } else {
        opened.failure = NotRegularFailure(info);
        // Trust is judged only once the file is known to be regular.
        if (!opened.failure && trust == FileTrust::kOwnOrRoot) {
            opened.failure = TrustFailure(info.st_uid, info.st_mode);
        }
        opened.size = static_cast<std::uint64_t>(info.st_size);
    }
    // Any failure returns a result with fd -1 and size 0, so a caller never gets a descriptor
    // together with a failure.
    if (opened.failure) {
        return {FileDescriptor(-1), 0, opened.failure};
    }
    return opened;
}

RegularFileContent ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                   FileTrust trust) {
    const OpenedRegularFile opened = OpenRegularFile(file, trust);
    if (opened.failure) {
        return {{}, opened.failure};
    }
    constexpr FileFailure kOverCap{FileFault::kOverSizeCap, 0};
    // The fstat size refuses a file already too large before any byte is read.
    if (opened.size > maxBytes) {
        return {{}, kOverCap};
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(opened.size));
    char chunk[64 * 1024];
    // The size is checked again while reading: the file may grow after the fstat.
    for (;;) {
        const ssize_t count = ::read(opened.fd.Get(), chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return {{}, SystemFailure(errno)};
        }
        if (count == 0) {
            return {std::move(bytes), std::nullopt};
        }
        bytes.append(chunk, static_cast<std::size_t>(count));
        // Example: maxBytes 100, the fstat size 80, and the file grown to 150 since; the read
        // fails as soon as the gathered bytes pass 100.
        if (bytes.size() > maxBytes) {
            return {{}, kOverCap};
        }
    }
}

FileAtPath LookAtFile(const std::filesystem::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
        return {SystemFailure(errno)};
    }
    return {NotRegularFailure(info), static_cast<mode_t>(info.st_mode & 07777), info.st_uid};
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes sets no errno, so ENOSPC is put there to keep the promise that false
        // comes with errno set.
        if (written == 0) {
            errno = ENOSPC;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace veltaro
