/*
 * Stamps a library with its path and lstat modification time, so a symbolic link is judged by its
 * own time; a file lstat can't examine gives nullopt.
 */
#include "plugins/library_identity.h"

#include <sys/stat.h>

namespace veltaro {

std::optional<LibraryIdentity> IdentityOfLibrary(const std::filesystem::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    // Seconds and nanoseconds become one count: tv_sec 2 and tv_nsec 5 give 2000000005.
    return LibraryIdentity{file,
                           static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNanosecondsPerSecond +
                               info.st_mtim.tv_nsec};
}

}  // namespace veltaro
