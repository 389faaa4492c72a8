/*
 * Picks the name shown for a process from its short kernel name, its executable path and its
 * arguments. When the short name may have been cut, it looks for a longer name that begins with
 * the short one.
 */
#include "process/program_name.h"

namespace veltaro {
namespace {

// The kernel keeps 15 bytes of a name and a terminating zero.
constexpr std::size_t kShortNameLength = 15;

std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The executable link of a replaced or removed program reads "/usr/bin/x (deleted)".
std::string_view WithoutDeletedMark(std::string_view path) {
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted)) {
        path.remove_suffix(kDeleted.size());
    }
    return path;
}

}  // namespace

std::string ProgramName(std::string_view comm, std::string_view executable,
                        const std::vector<std::string>& arguments) {
    if (executable.starts_with("/memfd:")) {
        // With no arguments, or a first argument that ends in a slash, the short name stands.
        const std::string_view first = arguments.empty() ? "" : FileNameOf(arguments.front());
        return std::string(first.empty() ? comm : first);
    }
    // A name shorter than 15 bytes cannot have been cut, so it is returned as is.
    if (comm.size() < kShortNameLength) {
        return std::string(comm);
    }
    std::vector<std::string_view> candidates{FileNameOf(WithoutDeletedMark(executable))};
    for (const std::string& argument : arguments) {
        candidates.push_back(FileNameOf(argument));
    }
    for (const std::string_view candidate : candidates) {
        // The executable is tried before the arguments. For example, comm "abcdefghijklmno" and
        // executable "/usr/bin/abcdefghijklmnopq" give "abcdefghijklmnopq".
        if (candidate.size() > comm.size() && candidate.starts_with(comm)) {
            return std::string(candidate);
        }
    }
    return std::string(comm);
}

}  // namespace veltaro
