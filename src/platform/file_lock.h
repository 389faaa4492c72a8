#pragma once

#include <chrono>
#include <filesystem>

namespace veltaro {

// An exclusive advisory lock (flock) on a file, held for the object's life. Two starts of the
// program at the same moment serialise on it.
class FileLock {
public:
    // Blocks until the lock is held. `Held()` is false when the lock file can't be opened.
    explicit FileLock(const std::filesystem::path& lockFile);
    // Tries for at most `patience`; `Held()` is false when the lock was not had in that time.
    FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds patience);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return fd_ >= 0; }

private:
    // The lock file, opened; false when it can't be.
    bool Open(const std::filesystem::path& lockFile);
    void Release();

    int fd_ = -1;
};

}  // namespace veltaro
