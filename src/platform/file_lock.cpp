/*
 * Holds an flock on a lock file through the descriptor fd_, which also tells whether the lock is
 * held once construction is over. Each constructor opens the file, then blocks (Wait), polls until
 * a deadline (TryFor), or alternates polling with a callback; any failure closes the descriptor,
 * and closing releases the lock. LockHolders reads /proc/locks to find the processes that hold it.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/problem_report.h"

namespace veltaro {

FileLock::FileLock(const std::filesystem::path& lockFile) {
    if (Open(lockFile)) {
        Wait();
    }
}

FileLock::FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds patience) {
    // Not getting the lock in time closes the file, so Held() reports false.
    if (Open(lockFile) && !TryFor(patience)) {
        Release();
    }
}

FileLock::FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds patience,
                   const std::function<bool()>& whileHeldElsewhere) {
    if (!Open(lockFile)) {
        return;
    }
    while (!TryFor(patience)) {
        // TryFor closed the file on a real lock error, so there is nothing left to wait on.
        if (fd_ < 0) {
            return;
        }
        // Once the callback gives up on the holder, the constructor falls back to a blocking wait.
        if (!whileHeldElsewhere()) {
            Wait();
            return;
        }
    }
}

bool FileLock::TryFor(std::chrono::milliseconds patience) {
    constexpr std::chrono::milliseconds kPoll{10};
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK means another holder and EINTR a signal; any other errno fails and closes
        // the file.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            Release();
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

void FileLock::Wait() {
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            Release();
            return;
        }
    }
}

FileLock::~FileLock() {
    Release();
}

bool FileLock::Open(const std::filesystem::path& lockFile) {
    // O_NONBLOCK keeps open from hanging on a FIFO at the path, and a created lock file gets mode
    // 0600.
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

std::vector<pid_t> LockHolders(const std::filesystem::path& lockFile) {
    struct stat file {};
    if (::stat(lockFile.c_str(), &file) != 0) {
        return {};
    }
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line has "->" after the number.
    char device[64];
    // Written in /proc/locks' own major:minor:inode form with hex device numbers, so lines can be
    // matched as strings.
    std::snprintf(device, sizeof device, "%02x:%02x:%lu", ::major(file.st_dev),
                  ::minor(file.st_dev), static_cast<unsigned long>(file.st_ino));
    std::vector<pid_t> holders;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, where;
        pid_t pid = 0;
        // A waiter's line reads "->" as its kind and is skipped, so only the holding process is
        // listed.
        if (fields >> number >> kind >> mode >> access >> pid >> where && kind == "FLOCK" &&
            where == device) {
            holders.push_back(pid);
        }
    }
    return holders;
}

}  // namespace veltaro
