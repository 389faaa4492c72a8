/*
 * Finds the XDG base folders from an environment lookup, falling back to folders under $HOME and,
 * for the runtime folder, to a private one in /tmp. Each value must be absolute to count;
 * otherwise the fallback applies, and an empty path stands for no folder at all.
 * EnsurePrivateFolder creates a folder together with its missing parents, each of mode 0700.
 */
#include "platform/xdg_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace veltaro {

namespace {

// A relative value is ignored, and so is an empty one, so a variable that is unset reads as no
// folder.
std::filesystem::path AbsoluteOrEmpty(const std::string& value) {
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path{};
}

std::filesystem::path XdgFolder(const EnvironmentLookup& environment, std::string_view variable,
                                const std::filesystem::path& belowHome) {
    // Example: XDG_CONFIG_HOME=config is relative, so ConfigHome gives $HOME/.config.
    if (auto own = AbsoluteOrEmpty(environment(variable)); !own.empty()) {
        return own;
    }
    const auto home = AbsoluteOrEmpty(environment("HOME"));
    // Without an absolute HOME there is no folder at all.
    return home.empty() ? home : home / belowHome;
}

}  // namespace

std::string ProcessEnvironment(std::string_view name) {
    // An unset variable and an empty one both give "".
    const char* value = std::getenv(std::string(name).c_str());
    return value == nullptr ? std::string{} : std::string(value);
}

std::filesystem::path ConfigHome(const EnvironmentLookup& environment) {
    return XdgFolder(environment, "XDG_CONFIG_HOME", ".config");
}

std::filesystem::path DataHome(const EnvironmentLookup& environment) {
    return XdgFolder(environment, "XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

std::filesystem::path StateHome(const EnvironmentLookup& environment) {
    return XdgFolder(environment, "XDG_STATE_HOME", std::filesystem::path(".local") / "state");
}

std::vector<std::filesystem::path> XdgDataFolders(const EnvironmentLookup& environment) {
    std::vector<std::filesystem::path> folders;
    // The user's data home comes first in the list, ahead of the system folders.
    if (auto home = DataHome(environment); !home.empty()) {
        folders.push_back(std::move(home));
    }
    std::string systemFolders = environment("XDG_DATA_DIRS");
    if (systemFolders.empty()) {
        systemFolders = "/usr/local/share:/usr/share";
    }
    for (const std::string& folder : ColonSeparatedFolders(systemFolders)) {
        // Relative entries are dropped.
        if (auto path = AbsoluteOrEmpty(folder); !path.empty()) {
            folders.push_back(std::move(path));
        }
    }
    return folders;
}

std::vector<std::string> ColonSeparatedFolders(const std::string& list) {
    std::vector<std::string> folders;
    std::istringstream in(list);
    // Empty entries are skipped: "a::b:" gives {"a", "b"}.
    for (std::string folder; std::getline(in, folder, ':');) {
        if (!folder.empty()) {
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

std::filesystem::path RuntimeDir(const EnvironmentLookup& environment) {
    if (auto own = AbsoluteOrEmpty(environment("XDG_RUNTIME_DIR")); !own.empty()) {
        return own;
    }
    return PrivateRuntimeFolder("/tmp", ::getuid());
}

std::filesystem::path PrivateRuntimeFolder(const std::filesystem::path& base, uid_t uid) {
    const auto folder = base / ("veltaro-" + std::to_string(uid));
    // EEXIST is accepted, since the existing entry is checked below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    struct stat info {};
    // lstat, so a symbolic link at that name fails S_ISDIR and is refused; so is a folder of
    // another user or one with any group or other permission bit.
    if (::lstat(folder.c_str(), &info) != 0) {
        return {};
    }
    const bool isPrivate = S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 077) == 0;
    return isPrivate ? folder : std::filesystem::path{};
}

bool EnsurePrivateFolder(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return false;
    }
    std::error_code error;
    // is_directory follows a symbolic link, so a link to a folder counts as the folder.
    if (std::filesystem::is_directory(folder, error)) {
        return true;
    }
    const auto parent = folder.parent_path();
    // Missing parents are created first, from the top down; the recursion stops at the root, whose
    // parent is itself, and at the first part of a relative path, whose parent is empty.
    if (!parent.empty() && parent != folder && !EnsurePrivateFolder(parent)) {
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) == 0) {
        return true;
    }
    // EEXIST after the check above means another process made the entry meanwhile; that is success
    // only if it is a folder.
    return errno == EEXIST && std::filesystem::is_directory(folder, error);
}

}  // namespace veltaro
