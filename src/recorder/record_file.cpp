/*
 * Reads and writes the recorder's binary record files with POSIX calls. Files are opened through
 * OpenForWriting or OpenRegularFile, then read and written with positional loops that retry after
 * EINTR. The log and run-state files grow only by appends of whole records, each of which first
 * sets aside and cuts any partial last record. Heartbeat and run-state beat files are rewritten in
 * place, and pending files are replaced atomically or removed when empty. Symbolic links found
 * where a file belongs are reported once per path.
 */
#include "recorder/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/file_descriptor.h"
#include "platform/keep_aside.h"
#include "platform/problem_report.h"
#include "platform/regular_file.h"

namespace veltaro {
namespace {

// Records are read into and written from memory byte for byte, so a big-endian host fails to build
// rather than misreading files.
static_assert(std::endian::native == std::endian::little,
              "records are read straight into memory: the host must be little-endian");

// The mode only takes effect when open creates the file.
constexpr mode_t kDataFileMode = 0600;

// Opens a regular data file for writing: never through a symbolic link, without blocking on a
// FIFO, and new files private to the user whatever the umask.
OpenedRegularFile OpenForWriting(const std::filesystem::path& file, int flags) {
    int fd;
    do {
        // O_NOFOLLOW makes a link at the path fail with ELOOP, which becomes kSymbolicLink below;
        // O_NONBLOCK keeps open from waiting on a FIFO.
        fd = ::open(file.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                    kDataFileMode);
    } while (fd < 0 && errno == EINTR);
    OpenedRegularFile opened{FileDescriptor(fd), 0, std::nullopt};
    if (!opened.fd.IsOpen()) {
        opened.failure =
            errno == ELOOP ? FileFailure{FileFault::kSymbolicLink, ELOOP} : SystemFailure(errno);
        return opened;
    }
    struct stat info {};
    // Anything opened that is not a regular file, such as a FIFO or a device, is closed and
    // refused.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        opened.failure = FileFailure{FileFault::kNotRegularFile, 0};
        opened.fd.Close();
        return opened;
    }
    // Callers use this size to find the last record boundary.
    opened.size = static_cast<std::uint64_t>(info.st_size);
    return opened;
}

// A symbolic link where a data file belongs is worth one line: someone may be up to no good.
void ReportIfLink(const std::filesystem::path& file, const std::optional<FileFailure>& failure) {
    if (failure && failure->fault == FileFault::kSymbolicLink) {
        ReportProblemOnce("link:" + file.string(), file.string() + ": " + failure->Reason());
    }
}

// Reads up to `size` bytes from `offset`; returns the count read, or -1 on an error.
ssize_t ReadAt(int fd, void* data, std::size_t size, off_t offset) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    std::size_t done = 0;
    // pread may return fewer bytes than asked for, so it is looped; a zero return means end of
    // file, so the count may fall short of `size`.
    while (done < size) {
        const ssize_t got =
            ::pread(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool WriteAllAt(int fd, const void* data, std::size_t size, off_t offset) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put =
            ::pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // A write that makes no progress counts as a failure rather than being retried forever.
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::string ReadError(const std::filesystem::path& log, const std::string& reason) {
    return "cannot read " + log.string() + ": " + reason;
}

// Records straight from the file's bytes: the on-disk form is the in-memory one on a
// little-endian host, so a large log costs one read and no copy.
RunLogRead ReadRecords(const std::filesystem::path& log, std::size_t lastCount) {
    RunLogRead result;
    const OpenedRegularFile file = OpenRegularFile(log);
    if (file.failure) {
        ReportIfLink(log, file.failure);
        // A missing log is no error: the result holds no records and an empty error.
        if (file.failure->fault != FileFault::kMissing) {
            result.error = ReadError(log, file.failure->Reason());
        }
        return result;
    }
    const auto size = static_cast<std::size_t>(file.size);
    const std::size_t whole = size / kRunRecordSize;
    // Only the last `lastCount` whole records are read. A file of 10 whole records plus 3 bytes
    // read with lastCount 8 gives whole 10, count 8 and partialBytes 3, and the read starts at the
    // third record.
    const std::size_t count = std::min(whole, lastCount);
    result.partialBytes = size % kRunRecordSize;
    result.records.resize(count);
    const auto offset = static_cast<off_t>((whole - count) * kRunRecordSize);
    // The bytes go straight into the vector's records, which relies on RunRecord's memory layout
    // matching the file's.
    const ssize_t got =
        ReadAt(file.fd.Get(), result.records.data(), count * kRunRecordSize, offset);
    if (got < 0) {
        result.records.clear();
        result.error = ReadError(log, SystemFailure(errno).Reason());
        return result;
    }
    // The file may have shrunk since its size was taken: keep what was read whole.
    result.records.resize(static_cast<std::size_t>(got) / kRunRecordSize);
    return result;
}

// Copies the partial bytes after `boundary` aside before they are cut: nothing the user had is
// destroyed without a trace.
bool KeepPartialBytesAside(int fd, const std::filesystem::path& log, off_t boundary, off_t size,
                           std::int64_t nowSeconds) {
    // Every partial byte must be read and kept aside, or the function returns false and the append
    // is refused.
    std::vector<char> partial(static_cast<std::size_t>(size - boundary));
    return ReadAt(fd, partial.data(), partial.size(), boundary) ==
               static_cast<ssize_t>(partial.size()) &&
           !KeepBytesAside(log, "partial", {partial.data(), partial.size()}, nowSeconds).failure;
}

// Appends `bytes`, whole records of `recordSize`, at a record boundary of `file`, flushed.
AppendResult AppendWholeRecords(const std::filesystem::path& file,
                                std::span<const std::uint8_t> bytes, std::size_t recordSize,
                                std::int64_t nowSeconds) {
    const OpenedRegularFile opened = OpenForWriting(file, O_RDWR | O_CREAT);
    if (opened.failure) {
        ReportIfLink(file, opened.failure);
        return {false, opened.failure->Reason()};
    }
    const int fd = opened.fd.Get();
    const auto size = static_cast<off_t>(opened.size);
    // A size of 10 records plus 3 bytes gives a boundary at 10 records.
    const off_t boundary = size - size % static_cast<off_t>(recordSize);
    if (boundary != size) {
        // The partial bytes are kept aside before ftruncate, so they are never cut without a copy.
        if (!KeepPartialBytesAside(fd, file, boundary, size, nowSeconds)) {
            return {false, "cannot keep its partial last record aside"};
        }
        if (::ftruncate(fd, boundary) != 0) {
            return {false, SystemFailure(errno).Reason()};
        }
    }
    // The write goes at the boundary, not in append mode, and is flushed before success is
    // reported.
    if (!WriteAllAt(fd, bytes.data(), bytes.size(), boundary) || ::fsync(fd) != 0) {
        // The reason is taken before ftruncate can change errno.
        const std::string reason = SystemFailure(errno).Reason();
        // A half-written record must not stay behind as the file's last bytes.
        (void)::ftruncate(fd, boundary);
        return {false, reason};
    }
    return {true, {}};
}

// Makes `file` hold exactly `bytes`. Overwritten in place rather than truncated first: the file is
// never empty in between, and ext4 flushes a truncated-then-rewritten file at close, which would
// block the heartbeat.
bool WriteWholeFileInPlace(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                           bool flush) {
    const OpenedRegularFile opened = OpenForWriting(file, O_WRONLY | O_CREAT);
    const bool written = !opened.failure &&
                         WriteAllAt(opened.fd.Get(), bytes.data(), bytes.size(), 0) &&
                         (opened.size <= bytes.size() ||
                          ::ftruncate(opened.fd.Get(), static_cast<off_t>(bytes.size())) == 0) &&
                         (!flush || ::fsync(opened.fd.Get()) == 0);
    // The problem key is per path; a success forgets it so that a later failure is reported again.
    const std::string cause = "write:" + file.string();
    if (written) {
        ForgetProblem(cause);
    } else {
        ReportProblemOnce(
            cause, "cannot write " + file.string() + ": " +
                       (opened.failure ? opened.failure->Reason() : SystemFailure(errno).Reason()));
    }
    return written;
}

// The records one after the other, in the form `serialize` gives each, appended whole.
template <typename Record, typename Serialize>
AppendResult AppendSerialized(const std::filesystem::path& file, std::span<const Record> records,
                              std::size_t recordSize, Serialize serialize,
                              std::int64_t nowSeconds) {
    std::vector<std::uint8_t> bytes;
    // All records are gathered into one buffer so they go into the file in one write at one
    // boundary.
    bytes.reserve(records.size() * recordSize);
    for (const Record& record : records) {
        const auto serialized = serialize(record);
        bytes.insert(bytes.end(), serialized.begin(), serialized.end());
    }
    return AppendWholeRecords(file, bytes, recordSize, nowSeconds);
}

// Makes `file` hold `records` as `serialize` gives them, atomically and flushed; removes it when
// there are none.
template <typename Record, typename Serialize>
bool ReplacePendingFile(const std::filesystem::path& file, std::span<const Record> records,
                        Serialize serialize) {
    const FileAtPath present = LookAtFile(file);
    // A path that exists but cannot be used, such as a link or a non-regular file, is left
    // untouched.
    if (present.failure && present.failure->fault != FileFault::kMissing) {
        ReportIfLink(file, present.failure);
        return false;
    }
    if (records.empty()) {
        // With no records the file is removed; a file that is already absent counts as success.
        return ::unlink(file.c_str()) == 0 || errno == ENOENT;
    }
    std::string content;
    for (const Record& record : records) {
        const auto bytes = serialize(record);
        content.append(bytes.begin(), bytes.end());
    }
    return static_cast<bool>(ReplaceFileAtomically(file, content, kDataFileMode));
}

}  // namespace

std::optional<RunRecord> ReadHeartbeatRecord(const std::filesystem::path& file) {
    const OpenedRegularFile opened = OpenRegularFile(file);
    ReportIfLink(file, opened.failure);
    // Only the first record is read, and any further bytes are ignored.
    if (opened.failure || opened.size < kRunRecordSize) {
        return std::nullopt;
    }
    RunRecordBytes bytes{};
    if (ReadAt(opened.fd.Get(), bytes.data(), bytes.size(), 0) !=
        static_cast<ssize_t>(bytes.size())) {
        return std::nullopt;
    }
    const RunRecord record = DeserializeRunRecord(bytes);
    // A record that IsPlausibleRunRecord rejects counts as no record.
    if (!IsPlausibleRunRecord(record)) {
        return std::nullopt;
    }
    return record;
}

std::optional<RunState> ReadRunStateFile(const std::filesystem::path& file) {
    const OpenedRegularFile opened = OpenRegularFile(file);
    ReportIfLink(file, opened.failure);
    RunStateBytes bytes{};
    if (opened.failure || opened.size < kRunStateSize ||
        ReadAt(opened.fd.Get(), bytes.data(), bytes.size(), 0) !=
            static_cast<ssize_t>(bytes.size())) {
        return std::nullopt;
    }
    // The result is whatever DeserializeRunState accepts.
    return DeserializeRunState(bytes);
}

bool WriteHeartbeatRecord(const std::filesystem::path& file, const RunRecord& record, bool flush) {
    const RunRecordBytes bytes = SerializeRunRecord(record);
    return WriteWholeFileInPlace(file, bytes, flush);
}

bool WriteRunStateFile(const std::filesystem::path& file, const RunState& state, bool flush) {
    const RunStateBytes bytes = SerializeRunState(state);
    return WriteWholeFileInPlace(file, bytes, flush);
}

RunLogRead ReadRunLog(const std::filesystem::path& log) {
    // SIZE_MAX makes count equal to every whole record.
    return ReadRecords(log, SIZE_MAX);
}

RunLogRead ReadRunLogTail(const std::filesystem::path& log, std::size_t count) {
    return ReadRecords(log, count);
}

AppendResult AppendRunRecords(const std::filesystem::path& log, std::span<const RunRecord> runs,
                              std::int64_t nowSeconds) {
    return AppendSerialized(log, runs, kRunRecordSize, SerializeRunRecord, nowSeconds);
}

std::vector<RunState> ReadRunStates(const std::filesystem::path& file) {
    std::vector<RunState> states;
    const OpenedRegularFile opened = OpenRegularFile(file);
    ReportIfLink(file, opened.failure);
    if (opened.failure) {
        return states;
    }
    // The whole file is read at once; a read error or an empty file yields no states.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(opened.size));
    const ssize_t got = ReadAt(opened.fd.Get(), bytes.data(), bytes.size(), 0);
    // A trailing partial state is ignored, and states that DeserializeRunState rejects are
    // skipped.
    for (std::size_t at = 0; got > 0 && at + kRunStateSize <= static_cast<std::size_t>(got);
         at += kRunStateSize) {
        if (const std::optional<RunState> state = DeserializeRunState(
                std::span<const std::uint8_t, kRunStateSize>(bytes.data() + at, kRunStateSize))) {
            states.push_back(*state);
        }
    }
    return states;
}

AppendResult AppendRunStates(const std::filesystem::path& file, std::span<const RunState> states,
                             std::int64_t nowSeconds) {
    return AppendSerialized(file, states, kRunStateSize, SerializeRunState, nowSeconds);
}

std::vector<RunRecord> ReadPendingRuns(const std::filesystem::path& file) {
    std::vector<RunRecord> runs;
    // A read error yields no records; implausible records are dropped.
    for (const RunRecord& run : ReadRunLog(file).records) {
        if (IsPlausibleRunRecord(run)) {
            runs.push_back(run);
        }
    }
    return runs;
}

bool WritePendingRuns(const std::filesystem::path& file, std::span<const RunRecord> runs) {
    return ReplacePendingFile(file, runs, SerializeRunRecord);
}

bool WritePendingStates(const std::filesystem::path& file, std::span<const RunState> states) {
    return ReplacePendingFile(file, states, SerializeRunState);
}

}  // namespace veltaro
