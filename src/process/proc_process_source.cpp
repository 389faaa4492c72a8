/*
 * Reads process facts from a proc-style folder for the process list. Each query opens the files it
 * needs afresh. Only the clock tick rate and the boot time are kept, both taken in the
 * constructor, and they turn a process's start ticks into a creation time. Helpers split a stat
 * line around its parenthesised name, read symbolic links into strings and list numbered entries.
 * A process that cannot be read gives an empty or missing result rather than an error.
 */
#include "process/proc_process_source.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/clock.h"
#include "process/program_name.h"

namespace veltaro {
namespace {

constexpr std::size_t kLongestPath = 4096;

// Accepts only a whole non-negative decimal number, so entries such as "self", "." or "-1", and
// numbers too large for an int, give none.
std::optional<int> NumberOf(const char* text) {
    int value = 0;
    const char* end = text + std::char_traits<char>::length(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::vector<int> NumberedEntries(const std::filesystem::path& folder) {
    std::vector<int> ids;
    // A folder that is missing or unreadable gives no ids.
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        return ids;
    }
    // The ids come in the directory's own order, unsorted.
    while (const dirent* entry = ::readdir(directory)) {
        if (const std::optional<int> id = NumberOf(entry->d_name)) {
            ids.push_back(*id);
        }
    }
    ::closedir(directory);
    return ids;
}

std::optional<std::string> ReadLink(const std::filesystem::path& link) {
    char target[kLongestPath];
    // readlink writes no terminating zero, so the string is built from the length it returns.
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    // A link that fills the whole buffer may have been cut short, so it counts as unreadable, as
    // does an empty result or a failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
        return std::nullopt;
    }
    return std::string(target, static_cast<std::size_t>(length));
}

// The arguments of a process, as its cmdline file holds them: each ended by a zero byte.
std::vector<std::string> ReadArguments(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> arguments;
    // An argument of zero bytes gives an empty string; a missing file gives no arguments.
    for (std::string argument; std::getline(in, argument, '\0');) {
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The fields of a stat line after the name, which may itself hold blanks and parentheses: field 3
// (state) is the first of them.
struct StatFields {
    std::string name;
    std::vector<std::string> after;  // after[0] is field 3
};

std::optional<StatFields> ReadStat(const std::filesystem::path& file) {
    const std::string line = FirstLine(file);
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    // The name runs from the first '(' to the last ')', so a name that holds ')' is still taken
    // whole. Example: "42 (a) b) S 1" gives the name "a) b" and the fields S and 1.
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return std::nullopt;
    }
    StatFields fields{line.substr(open + 1, close - open - 1), {}};
    std::istringstream rest(line.substr(close + 1));
    for (std::string field; rest >> field;) {
        fields.after.push_back(field);
    }
    return fields;
}

// Field `number` (1-based, as proc(5) counts) of a stat line; 0 when missing.
long long StatField(const StatFields& fields, std::size_t number) {
    // Example: number 22 reads after[19]. A number below 3, one past the end, or a field that is
    // not numeric gives 0.
    return number >= 3 && number - 3 < fields.after.size()
               ? std::strtoll(fields.after[number - 3].c_str(), nullptr, 10)
               : 0;
}

constexpr std::size_t kStartTimeField = 22;

long long BootTimeSeconds(const std::filesystem::path& proc) {
    std::ifstream in(proc / "stat");
    for (std::string line; std::getline(in, line);) {
        // rfind at position 0 only tests whether the line starts with "btime "; when no line does,
        // the boot time is 0.
        if (line.rfind("btime ", 0) == 0) {
            return std::strtoll(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

// The path of a line of a maps file, or empty for an anonymous mapping or a pseudo one.
std::string MappedPath(const std::string& line) {
    // The path runs from the first '/' to the end of the line, so a path with blanks stays whole;
    // pseudo mappings such as [heap] have no '/' and give empty.
    const std::size_t slash = line.find('/');
    return slash == std::string::npos ? std::string() : line.substr(slash);
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// proc_ is declared before bootTimeSeconds_, so it is already set when BootTimeSeconds reads it.
ProcProcessSource::ProcProcessSource(std::filesystem::path proc)
    : proc_(std::move(proc)),
      ticksPerSecond_(::sysconf(_SC_CLK_TCK)),
      bootTimeSeconds_(BootTimeSeconds(proc_)) {}

std::optional<TaskCensus> ProcProcessSource::Census() const {
    // "0.39 1.05 1.44 1/118 4689": running/total tasks, then the last id handed out. Read with
    // plain calls, since it is read at every tick of a window.
    const int file = ::open((proc_ / "loadavg").c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return std::nullopt;
    }
    char text[128];
    // One byte is kept back for the zero that ends the text.
    const ssize_t length = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (length <= 0) {
        return std::nullopt;
    }
    text[length] = '\0';
    const char* slash = std::strchr(text, '/');
    if (slash == nullptr) {
        return std::nullopt;
    }
    char* end = nullptr;
    TaskCensus census;
    // strtol stops at the blank after the total, so `end` points where the last id starts.
    // Example: from "1/118 4689", tasks is 118 and lastPid is 4689.
    census.tasks = std::strtol(slash + 1, &end, 10);
    const char* lastPid = end;
    census.lastPid = std::strtol(lastPid, &end, 10);
    // Only a missing last id is refused; a total that is not numeric reads as 0.
    if (end == lastPid) {
        return std::nullopt;
    }
    return census;
}

std::vector<int> ProcProcessSource::ProcessIds() const {
    return NumberedEntries(proc_);
}

std::optional<ProcessDescription> ProcProcessSource::Describe(int pid) const {
    const std::filesystem::path folder = proc_ / std::to_string(pid);
    // Kernel threads have no executable and other users' links can't be read: not listed.
    std::optional<std::string> path = ReadLink(folder / "exe");
    const std::optional<StatFields> stat = ReadStat(folder / "stat");
    if (!path || !stat) {
        return std::nullopt;
    }
    const long long startTicks = StatField(*stat, kStartTimeField);
    // Example: with a boot time of 1000 s, 100 ticks per second and a start of 2550 ticks, created
    // is 1025, and the fraction of a second is dropped. With no valid tick rate, the boot time is
    // used.
    const long long created =
        bootTimeSeconds_ + (ticksPerSecond_ > 0 ? startTicks / ticksPerSecond_ : 0);
    std::string name = ProgramName(stat->name, *path, ReadArguments(folder / "cmdline"));
    // The start ticks travel with the description; StartTicks reads the same field, so the two can
    // be compared for one id later.
    return ProcessDescription{std::move(name), std::move(*path), LocalTime(created), startTicks};
}

std::optional<long long> ProcProcessSource::StartTicks(int pid) const {
    const std::optional<StatFields> stat = ReadStat(proc_ / std::to_string(pid) / "stat");
    if (!stat) {
        return std::nullopt;
    }
    return StatField(*stat, kStartTimeField);
}

std::vector<ModuleEntry> ProcProcessSource::Modules(int pid) const {
    const std::filesystem::path folder = proc_ / std::to_string(pid);
    std::vector<ModuleEntry> modules;
    const std::optional<std::string> executable = ReadLink(folder / "exe");
    if (!executable) {
        return modules;
    }
    // The executable comes first. The set keeps it and any file mapped several times from being
    // listed twice.
    modules.push_back({FileNameOf(*executable), *executable});
    std::set<std::string> seen{*executable};
    // When maps cannot be read, only the executable is listed.
    std::ifstream maps(folder / "maps");
    for (std::string line; std::getline(maps, line);) {
        std::string path = MappedPath(line);
        if (!path.empty() && seen.insert(path).second) {
            modules.push_back({FileNameOf(path), std::move(path)});
        }
    }
    return modules;
}

std::vector<ThreadEntry> ProcProcessSource::Threads(int pid) const {
    const std::filesystem::path tasks = proc_ / std::to_string(pid) / "task";
    std::vector<ThreadEntry> threads;
    // A thread that ends between the listing and the read of its stat is skipped.
    for (const int tid : NumberedEntries(tasks)) {
        if (const std::optional<StatFields> stat = ReadStat(tasks / std::to_string(tid) / "stat")) {
            threads.push_back({tid, static_cast<int>(StatField(*stat, 19))});
        }
    }
    return threads;
}

bool ProcProcessSource::HoldsOpen(int pid, const std::string& path) const {
    const std::filesystem::path folder = proc_ / std::to_string(pid);
    // An unreadable link gives an empty optional, which never equals `path`. The working and root
    // folders are checked before the descriptors, and the first match ends the search.
    for (const char* link : {"cwd", "root"}) {
        if (ReadLink(folder / link) == path) {
            return true;
        }
    }
    const std::filesystem::path descriptors = folder / "fd";
    for (const int fd : NumberedEntries(descriptors)) {
        if (ReadLink(descriptors / std::to_string(fd)) == path) {
            return true;
        }
    }
    return false;
}

}  // namespace veltaro
