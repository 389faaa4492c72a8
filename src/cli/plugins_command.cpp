/*
 * Implements `plugins`, which lists every plug-in file found in the program's plug-in folders with
 * a state word and a reason, or with --retry takes one name off the skip list. The listing weighs
 * the current refusal rules first, then the skip list loaded from its file, then the status file
 * of the program's last start. --data-dir only changes which folders are searched; the skip list
 * and status file come from the folder of the settings file.
 */
#include "cli/plugins_command.h"

#include <algorithm>

#include "cli/command_arguments.h"
#include "cli/command_defaults.h"
#include "cli/command_status.h"
#include "cli/operand_text.h"
#include "cli/subcommand.h"
#include "platform/interface_language.h"
#include "platform/program_folder.h"
#include "plugins/plugin_folders.h"
#include "plugins/plugin_skip_list.h"
#include "plugins/plugin_status.h"
#include "plugins/shared_library_plugin.h"

namespace veltaro {
namespace {

constexpr std::string_view kCommand = "plugins";

// The state fills the first column; a non-empty reason follows the path after ": ".
struct Listing {
    std::string state;
    std::string reason;
};

// What stands for `file`: the trust rules and the skip list as they are now, else what the last
// start of the program did with it.
Listing ListingOf(const std::filesystem::path& file, const PluginSkipList& skipped,
                  const std::vector<PluginStatus>& lastStart) {
    // A refusal wins even over a skip or an earlier load.
    if (const std::string refusal = RefusalOfPluginFile(file); !refusal.empty()) {
        return {OutcomeWord(PluginOutcome::kRefused), refusal};
    }
    // The skip list is matched by library identity, not by path; a file whose identity cannot be
    // read skips this check.
    if (const std::optional<LibraryIdentity> identity = IdentityOfLibrary(file)) {
        if (const PluginCall* call = skipped.Find(*identity)) {
            return {OutcomeWord(PluginOutcome::kSkipped), SkipReason(*call)};
        }
    }
    const auto status = std::find_if(lastStart.begin(), lastStart.end(),
                                     [&](const PluginStatus& known) { return known.file == file; });
    // A file the last start skipped but the skip list no longer holds, after --retry for instance,
    // is shown as found.
    if (status == lastStart.end() || status->outcome == PluginOutcome::kSkipped) {
        return {"found", "not loaded by Veltaro yet"};
    }
    return {OutcomeWord(status->outcome), status->reason};
}

int Retry(const std::string& name, const PluginStateFiles& files, std::ostream& out,
          std::ostream& err) {
    PluginSkipList skipped = PluginSkipList::Load(files.skipList);
    // Remove returns how many entries went; zero means the name was not skipped, and nothing is
    // saved.
    if (skipped.Remove(name) == 0) {
        return ReportBadArguments(kCommand, QuotedInput(name) + " is not a skipped plug-in", err);
    }
    if (const FileResult saved = skipped.Save(); !saved) {
        return ReportUnreadable(
            kCommand, "cannot save " + files.skipList.string() + ": " + saved.failure->Reason(),
            err);
    }
    out << name << " is tried again at Veltaro's next start\n";
    return kExitDone;
}

}  // namespace

int RunPluginsCommand(std::span<const std::string> arguments, const PluginSearch& search,
                      const PluginStateFiles& files, std::ostream& out, std::ostream& err) {
    // Only --retry is enabled beyond the common options; the data folder defaults to
    // DefaultDataFolder and messages stay in English.
    const CommandArguments parsed =
        ParseCommandArguments(arguments, {.retry = true}, DefaultDataFolder(), kLanguageEnglish);
    if (const std::optional<int> end =
            EndForErrorOrHelp(kCommand, kPluginsUsage, parsed, out, err)) {
        return *end;
    }
    if (!parsed.retry.empty()) {
        return Retry(parsed.retry, files, out, err);
    }
    // Both files are read once for the whole listing.
    const PluginSkipList skipped = PluginSkipList::Load(files.skipList);
    const std::vector<PluginStatus> lastStart = PluginStatusFile::Read(files.status);
    // The folders depend on where the data files live, which --data-dir names as for the others.
    const std::vector<std::filesystem::path> folders =
        PluginFoldersOfProgram(search.programDirectory, parsed.dataFolder, search.dataHome);
    for (const std::filesystem::path& file : ListPluginFiles(folders)) {
        const Listing listing = ListingOf(file, skipped, lastStart);
        constexpr std::size_t kStateColumn = 12;
        // The state is padded to a twelve-character column so the paths line up.
        out << listing.state << std::string(kStateColumn - listing.state.size(), ' ')
            << file.string();
        if (!listing.reason.empty()) {
            out << ": " << listing.reason;
        }
        out << '\n';
    }
    return kExitDone;
}

int PluginsCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    // The plug-in folders come from the program's own directory and the user's data home; the
    // state files sit beside the settings file.
    return RunPluginsCommand(arguments, {ProgramDirectory(), DataHome()},
                             PluginStateFilesIn(DefaultSettingsPath().parent_path()), out, err);
}

}  // namespace veltaro
