/*
 * Carries out the process list's kill and delete actions and builds their questions. EndProcess
 * opens a process descriptor, then checks that the chosen process still runs, then signals through
 * the descriptor. HoldersToEnd collects the processes to end. DeleteFileAfterEnding ends those
 * processes, waits, and deletes the file. The texts take their words from ProcessTextsFor for the
 * given language.
 */
#include "process/process_actions.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "process/process_texts.h"

namespace veltaro {
namespace {

bool Maps(const ProcessSource& source, int pid, const std::string& path) {
    // A process whose modules cannot be read counts as not mapping the file; paths compare
    // exactly.
    const std::vector<ModuleEntry> modules = source.Modules(pid);
    return std::any_of(modules.begin(), modules.end(),
                       [&](const ModuleEntry& module) { return module.path == path; });
}

// Called directly: the wrappers of Debian 12's C library lack C linkage in C++.
int OpenProcessDescriptor(int pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool SendKill(int processDescriptor) {
    return ::syscall(SYS_pidfd_send_signal, processDescriptor, SIGKILL, nullptr, 0) == 0;
}

bool Listed(const std::vector<FileHolder>& holders, int pid) {
    return std::any_of(holders.begin(), holders.end(),
                       [pid](const FileHolder& holder) { return holder.identity.pid == pid; });
}

}  // namespace

EndOutcome EndProcess(const ProcessIdentity& identity, const ProcessSource& source) {
    // Ids of zero and below never name a single process, so nothing is attempted.
    if (identity.pid <= 0) {
        return EndOutcome::kGone;
    }
    // A descriptor of the process that holds the id now: signals sent through it reach that
    // process or none, even if it ends and its id is handed out again meanwhile. So once the
    // holder is known to be the chosen process, nothing else can be hit.
    const int process = OpenProcessDescriptor(identity.pid);
    if (process < 0) {
        // ESRCH means no process holds the id now; any other failure counts as refused.
        return errno == ESRCH ? EndOutcome::kGone : EndOutcome::kRefused;
    }
    EndOutcome outcome = EndOutcome::kGone;
    // When the chosen process no longer runs, the outcome stays kGone and nothing is sent.
    if (StillRuns(identity, source)) {
        if (SendKill(process)) {
            outcome = EndOutcome::kEnded;
        } else if (errno != ESRCH) {
            outcome = EndOutcome::kRefused;
        }
    }
    ::close(process);
    return outcome;
}

std::vector<FileHolder> HoldersToEnd(const std::string& path,
                                     const std::optional<ListedProcess>& chosen,
                                     const std::vector<ListedProcess>& listed,
                                     const ProcessSource& source) {
    std::vector<FileHolder> holders;
    // A chosen file belongs to that one process, so no maps are read for the others.
    if (chosen) {
        holders.push_back({chosen->identity, chosen->name, false});
    } else {
        for (const ListedProcess& process : listed) {
            // The Listed test also keeps a pid that appears twice in the list from being added
            // twice.
            if (!Listed(holders, process.identity.pid) &&
                Maps(source, process.identity.pid, path)) {
                holders.push_back({process.identity, process.name, false});
            }
        }
    }
    // Processes already added for mapping the file are skipped, so each pid appears once, and
    // openOnly marks only those that merely have the file open.
    for (const ListedProcess& process : listed) {
        if (!Listed(holders, process.identity.pid) &&
            source.HoldsOpen(process.identity.pid, path)) {
            holders.push_back({process.identity, process.name, true});
        }
    }
    return holders;
}

std::string ProcessLabel(const ListedProcess& process, int language) {
    return process.name + " (" + ProcessTextsFor(language).processHeadings[1] + " " +
           std::to_string(process.identity.pid) + ")";
}

std::string KillQuestion(const ListedProcess& process, int language) {
    return std::string(ProcessTextsFor(language).killWarning) + "\n\n" +
           ProcessLabel(process, language);
}

std::string ProcessGoneText(const ListedProcess& process, int language) {
    return ProcessLabel(process, language) + ProcessTextsFor(language).processGone;
}

std::string DeleteQuestion(const std::vector<FileHolder>& holders, int language) {
    const ProcessTexts& texts = ProcessTextsFor(language);
    std::string question = texts.deleteHeading;
    for (const FileHolder& holder : holders) {
        question += holder.name + (holder.openOnly ? texts.openOnlyMark : "") + "\n";
    }
    return question + texts.deleteClosing;
}

bool DeleteFileAfterEnding(const std::string& path, const std::vector<FileHolder>& holders,
                           const ProcessSource& source, std::chrono::milliseconds settle) {
    for (const FileHolder& holder : holders) {
        // Outcomes are not checked: a holder that cannot be ended stays, and the deletion is still
        // tried.
        EndProcess(holder.identity, source);
    }
    std::this_thread::sleep_for(settle);
    struct stat info {};
    // lstat does not follow a symbolic link, so only a regular file gets the owner's write bit
    // added; the mask keeps its other permission bits.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR);
    }
    // unlink removes only the name; a process that still has the file open keeps its data until it
    // closes it.
    return ::unlink(path.c_str()) == 0;
}

}  // namespace veltaro
