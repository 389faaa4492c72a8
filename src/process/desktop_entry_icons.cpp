/*
 * Builds a lookup from the programs that installed applications start to their icon names. The
 * constructor walks the applications tree of each data folder in turn. It reads each .desktop file
 * whose file id no earlier folder had. For an Application entry with an Icon, it files that icon
 * under the programs named by the TryExec and Exec lines. Each program is stored by its canonical
 * path when it can be found, and always by its file name. IconNameFor tries the exact path first,
 * then the name.
 */
#include "process/desktop_entry_icons.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace veltaro {
namespace {

namespace fs = std::filesystem;

// The words of an Exec line by the desktop entry rules: blanks separate, double quotes group, a
// backslash in quotes keeps the next character.
std::vector<std::string> ExecWords(const std::string& exec) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (std::size_t at = 0; at < exec.size(); ++at) {
        const char c = exec[at];
        // Outside quotes a backslash is kept as an ordinary character, and so is a backslash that
        // ends the line.
        if (quoted && c == '\\' && at + 1 < exec.size()) {
            word += exec[++at];
        } else if (c == '"') {
            quoted = !quoted;
            // A quote starts a word even when nothing follows it, so "" gives one empty word.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

// Follows symbolic links and gives an absolute path; empty when the file does not exist or cannot
// be reached.
std::string Resolved(const fs::path& program) {
    std::error_code error;
    const fs::path canonical = fs::canonical(program, error);
    return error ? std::string() : canonical.string();
}

// The folders are tried in the order ColonSeparatedFolders gives them, and the first that holds
// `name` wins. Example: with "/opt/bin:/usr/bin" and "tool", the result is the canonical path of
// /opt/bin/tool if that exists, else that of /usr/bin/tool, else empty.
std::string FoundOnPath(const std::string& name, const std::string& searchPath) {
    for (const std::string& folder : ColonSeparatedFolders(searchPath)) {
        if (std::string found = Resolved(fs::path(folder) / name); !found.empty()) {
            return found;
        }
    }
    return {};
}

// Key=value lines of the [Desktop Entry] group.
std::unordered_map<std::string, std::string> MainGroup(const fs::path& file) {
    std::unordered_map<std::string, std::string> values;
    std::ifstream in(file);
    bool inMainGroup = false;
    for (std::string line; std::getline(in, line);) {
        // Any header switches the group, so keys under later groups are not read.
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
        } else if (const std::size_t equals = line.find('=');
                   inMainGroup && equals != 0 && equals != std::string::npos) {
            std::string key = line.substr(0, equals);
            // Blanks before the '=' belong to no key, and blanks after it to no value: "Icon = x"
            // gives the key Icon and the value x.
            while (!key.empty() && key.back() == ' ') {
                key.pop_back();
            }
            const std::size_t value = line.find_first_not_of(' ', equals + 1);
            // emplace keeps the first value of a key that is repeated.
            values.emplace(std::move(key),
                           value == std::string::npos ? std::string() : line.substr(value));
        }
    }
    return values;
}

}  // namespace

// Example: env LANG=C "/opt/my app/run" %f splits into env, LANG=C, /opt/my app/run and %f, and so
// gives /opt/my app/run. A line that is empty or holds only env gives an empty string.
std::string ProgramOfExecLine(const std::string& exec) {
    const std::vector<std::string> words = ExecWords(exec);
    std::size_t at = 0;
    if (at < words.size() && words[at] == "env") {
        ++at;
        while (at < words.size() && words[at].find('=') != std::string::npos) {
            ++at;
        }
    }
    return at < words.size() ? words[at] : std::string();
}

DesktopEntryIcons::DesktopEntryIcons(const std::vector<fs::path>& dataFolders,
                                     const std::string& searchPath) {
    // File ids seen so far across all folders, so the earliest folder in the list wins.
    std::set<std::string> seenIds;
    for (const fs::path& folder : dataFolders) {
        const fs::path applications = folder / "applications";
        std::error_code error;
        // A missing applications folder, or an error during the walk, ends that folder's walk
        // quietly; the next folder is still read.
        for (fs::recursive_directory_iterator entry(applications, error), end;
             !error && entry != end; entry.increment(error)) {
            if (entry->path().extension() != ".desktop") {
                continue;
            }
            // The file id: the path below applications/ with '-' for '/'.
            std::string id = entry->path().lexically_relative(applications).string();
            // Example: office/editor.desktop below applications/ gets the id
            // office-editor.desktop.
            std::replace(id.begin(), id.end(), '/', '-');
            if (seenIds.insert(id).second) {
                ReadEntry(entry->path(), searchPath);
            }
        }
    }
}

void DesktopEntryIcons::ReadEntry(const fs::path& file, const std::string& searchPath) {
    const std::unordered_map<std::string, std::string> values = MainGroup(file);
    const auto type = values.find("Type");
    const auto icon = values.find("Icon");
    // Only entries of Type Application with a non-empty Icon add anything.
    if (type == values.end() || type->second != "Application" || icon == values.end() ||
        icon->second.empty()) {
        return;
    }
    // Both lines are read, since TryExec and Exec may name different programs; each is filed under
    // the same icon.
    for (const char* key : {"TryExec", "Exec"}) {
        if (const auto line = values.find(key); line != values.end()) {
            AddProgram(ProgramOfExecLine(line->second), icon->second, searchPath);
        }
    }
}

void DesktopEntryIcons::AddProgram(const std::string& program, const std::string& icon,
                                   const std::string& searchPath) {
    if (program.empty()) {
        return;
    }
    // A program that starts with '/' is taken as it stands. Any other program is searched for in
    // `searchPath`, including one with a '/' inside it.
    const std::string resolved =
        program.starts_with('/') ? Resolved(program) : FoundOnPath(program, searchPath);
    if (!resolved.empty()) {
        // emplace keeps the icon of the first entry read when two entries start the same program.
        iconByPath_.emplace(resolved, icon);
    }
    // Filed by name even when the path resolved, so a process whose executable has the same name
    // at another path still finds an icon.
    iconByName_.emplace(fs::path(program).filename().string(), icon);
}

std::string DesktopEntryIcons::IconNameFor(const std::string& executablePath) const {
    if (const auto found = iconByPath_.find(executablePath); found != iconByPath_.end()) {
        return found->second;
    }
    const auto found = iconByName_.find(fs::path(executablePath).filename().string());
    return found == iconByName_.end() ? std::string() : found->second;
}

}  // namespace veltaro
