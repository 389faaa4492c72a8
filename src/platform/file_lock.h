#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include <sys/types.h>

namespace veltaro {

// An exclusive advisory lock (flock) on a file, held for the object's life. Two starts of the
// program at the same moment serialise on it.
class FileLock {
public:
    // Blocks until the lock is held. `Held()` is false when the lock file can't be opened.
    explicit FileLock(const std::filesystem::path& lockFile);
    // Tries for at most `patience`; `Held()` is false when the lock was not had in that time.
    FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds patience);
    // Blocks until the lock is held, calling `whileHeldElsewhere` each time `patience` passed
    // without it: a holder that can't go on (a stopped process) is dealt with there. Once that
    // returns false, the wait goes on without further calls.
    FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds patience,
             const std::function<bool()>& whileHeldElsewhere);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return fd_ >= 0; }

private:
    // The lock file, opened; false when it can't be.
    bool Open(const std::filesystem::path& lockFile);
    // Takes the lock on the open file, waiting at most `patience`; false when it is still held
    // elsewhere then, or the file can't be locked (then it is closed).
    bool TryFor(std::chrono::milliseconds patience);
    void Wait();
    void Release();

    int fd_ = -1;
};

// The processes that hold an flock on `lockFile`, as the kernel lists them in /proc/locks (the
// process that took the lock); none when the file or the list can't be read.
std::vector<pid_t> LockHolders(const std::filesystem::path& lockFile);

}  // namespace veltaro
