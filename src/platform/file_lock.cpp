#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <thread>

#include "platform/problem_report.h"

namespace veltaro {

FileLock::FileLock(const std::filesystem::path& lockFile) {
    if (!Open(lockFile)) {
        return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            Release();
            return;
        }
    }
}

FileLock::FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds patience) {
    if (!Open(lockFile)) {
        return;
    }
    constexpr std::chrono::milliseconds kPoll{10};
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            Release();
            return;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

FileLock::~FileLock() {
    Release();
}

bool FileLock::Open(const std::filesystem::path& lockFile) {
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0 && errno == ELOOP) {
        // A link planted there must not make the lock create or open some other file.
        ReportProblemOnce("link:" + lockFile.string(),
                          lockFile.string() + " is a symbolic link, left alone");
    }
    return fd_ >= 0;
}

void FileLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing releases the lock
        fd_ = -1;
    }
}

}  // namespace veltaro
