/*
 * Picks the folders plug-ins are looked for in and lists the .so files there.
 * PluginFoldersOfProgram calls the program folder writable when it is the data folder, and
 * PluginFolders then gives either the local folder alone or the installed and per-user folders.
 */
#include "plugins/plugin_folders.h"

#include <algorithm>

namespace veltaro {

std::vector<std::filesystem::path> PluginFolders(const std::string& programDirectory,
                                                 bool programFolderWritable,
                                                 const std::filesystem::path& dataHome) {
    const std::filesystem::path program(programDirectory);
    if (programFolderWritable) {
        return {program / "Plugin"};
    }
    std::vector<std::filesystem::path> folders = {
        (program / ".." / "lib" / "veltaro" / "plugins").lexically_normal()};
    // Without a data home only the installed folder is searched.
    if (!dataHome.empty()) {
        folders.push_back(dataHome / "veltaro" / "Plugin");
    }
    return folders;
}

namespace {

// "/a/b/" and "/a/b" name the same folder.
std::filesystem::path FolderName(const std::filesystem::path& folder) {
    const std::filesystem::path normal = folder.lexically_normal();
    // A trailing separator leaves an empty filename after normalizing; taking the parent makes
    // both spellings equal. The comparison is lexical; links are not resolved.
    return normal.has_filename() ? normal : normal.parent_path();
}

}  // namespace

std::vector<std::filesystem::path> PluginFoldersOfProgram(const std::string& programDirectory,
                                                          const std::filesystem::path& dataFolder,
                                                          const std::filesystem::path& dataHome) {
    return PluginFolders(programDirectory, FolderName(programDirectory) == FolderName(dataFolder),
                         dataHome);
}

std::vector<std::filesystem::path> ListPluginFiles(
    const std::vector<std::filesystem::path>& folders) {
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::path& folder : folders) {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        // A folder that can't be opened gives an empty range and adds no files.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            // Only a final ".so" counts: lib.so.1 has extension ".1" and is left out.
            if (entry.path().extension() == ".so") {
                found.push_back(entry.path());
            }
        }
        // Sorted within each folder only, so an earlier folder's files all come before a later
        // folder's.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

}  // namespace veltaro
