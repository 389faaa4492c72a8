#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "process/process_identity.h"
#include "process/process_source.h"

namespace veltaro {

// A row of the process list, as the actions read it.
struct ListedProcess {
    ProcessIdentity identity;
    std::string name;
    bool operator==(const ListedProcess&) const = default;
};

// A listed process that must end before a file can go: it maps the file, or (`openOnly`) only
// has it open.
struct FileHolder {
    ProcessIdentity identity;
    std::string name;
    bool openOnly = false;
    bool operator==(const FileHolder&) const = default;
};

enum class EndOutcome {
    kEnded,
    kGone,     // it had ended, or its id belongs to another process now: nothing was signalled
    kRefused,  // another user's, or the system forbids it
};

// Ends the process `identity` names at once (SIGKILL), and never another that took its id.
EndOutcome EndProcess(const ProcessIdentity& identity, const ProcessSource& source);

// The listed processes to end before `path` is deleted, in process-list order: for a file chosen
// in the process list, its own process (`chosen`); for a module, every listed process that maps
// it. Then, since a file is held by open descriptors as much as by mappings, the other listed
// processes that have it open, marked as such. Paths compare exactly: on Linux A.so and a.so are
// two files.
std::vector<FileHolder> HoldersToEnd(const std::string& path,
                                     const std::optional<ListedProcess>& chosen,
                                     const std::vector<ListedProcess>& listed,
                                     const ProcessSource& source);

// "bash (PID 1200)": how the questions and messages name a process.
std::string ProcessLabel(const ListedProcess& process, int language);
// The question before a kill: the warning, then the process it would end.
std::string KillQuestion(const ListedProcess& process, int language);
// Said when the chosen process is no longer running and the action did nothing.
std::string ProcessGoneText(const ListedProcess& process, int language);
// The question before the deletion: the heading, one holder per line, the closing warning.
std::string DeleteQuestion(const std::vector<FileHolder>& holders, int language);

// Ends every holder that still runs (failures ignored), waits `settle` so they let the file go,
// makes the file writable for its owner and deletes it, once. True when it is gone.
bool DeleteFileAfterEnding(const std::string& path, const std::vector<FileHolder>& holders,
                           const ProcessSource& source,
                           std::chrono::milliseconds settle = std::chrono::seconds(1));

}  // namespace veltaro
