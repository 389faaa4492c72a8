/*
 * Implements `open`, which has the already running resident program carry out one of its tray menu
 * commands through its instance socket. RunOpenCommand handles help and the plug-in item forms
 * first, then looks the name up in kTargets, checks the optional flag against the target's kind,
 * asks a power command's question, and sends the command number, with an activation token for a
 * window. The running program is found through CandidateIds, from the process id kept in the
 * settings and the runtime folder, and SendToInstance asks each candidate in turn. With --start, a
 * program nobody answers for is started and asked again until it listens or kStartTimeout passes.
 */
#include "cli/open_command.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "cli/operand_text.h"
#include "cli/program_start.h"

#include "cli/command_status.h"
#include "cli/subcommand.h"
#include "platform/instance_channel.h"
#include "platform/process_state.h"
#include "platform/regular_file.h"
#include "platform/wayland_activation_token.h"
#include "platform/xdg_folders.h"
#include "tray/command_ids.h"
#include "tray/plugin_item_list.h"

namespace veltaro {
namespace {

// The name every error message of this command is reported under.
constexpr std::string_view kCommand = "open";
// The resident program's file name, which its instance socket's listener runs.
constexpr std::string_view kProgramName = "veltaro";
// The instance answers once the command is dispatched; Exit answers after its exit steps, which
// may take a moment on a busy computer.
constexpr std::chrono::seconds kAnswerTimeout{30};
// With kStartPoll the started program is asked every 100 ms for up to 30 s, so about 300 attempts
// at most.
constexpr std::chrono::seconds kStartTimeout{30};
constexpr std::chrono::milliseconds kStartPoll{100};
// The largest plug-in item list ReadRegularFile is allowed to read, 1 MiB.
constexpr std::size_t kLargestPluginList = 1 << 20;

// The kind decides which flag a target accepts and whether it is confirmed on the terminal first.
enum class OpenKind {
    Window,   // may start the program first (--start)
    Power,    // asked on the terminal first, unless --yes
    Setting,  // the language, the chime, exit
};

struct OpenTarget {
    std::string_view name;
    int command;
    OpenKind kind;
    std::string_view question = {};  // a power command's
};

// FindTarget searches this table from the top; only the Power entries carry a question, which
// Confirmed prints.
constexpr OpenTarget kTargets[] = {
    {"show", kCommandShowMainWindow, OpenKind::Window},
    {"calendar", kCommandPerpetualCalendar, OpenKind::Window},
    {"process", kCommandProcessManager, OpenKind::Window},
    {"remind", kCommandRemindPlan, OpenKind::Window},
    {"about", kCommandAbout, OpenKind::Window},
    {"usage", kCommandUsage, OpenKind::Window},
    {"exit", kCommandExit, OpenKind::Setting},
    {"logoff", kCommandLogoff, OpenKind::Power,
     "Log off now? The session's programs end without being asked."},
    {"restart", kCommandRestart, OpenKind::Power, "Restart the computer now?"},
    {"shutdown", kCommandShutdown, OpenKind::Power, "Shut the computer down now?"},
    {"lock", kCommandLock, OpenKind::Power, "Lock the session now?"},
    {"hibernate", kCommandHibernate, OpenKind::Power, "Hibernate the computer now?"},
    {"standby", kCommandStandby, OpenKind::Power, "Put the computer on standby now?"},
    {"monitor-off", kCommandMonitorOff, OpenKind::Power, "Turn the monitors off now?"},
    {"chinese", kCommandChinese, OpenKind::Setting},
    {"english", kCommandEnglish, OpenKind::Setting},
    {"chime-on", kCommandChimeOn, OpenKind::Setting},
    {"chime-off", kCommandChimeOff, OpenKind::Setting},
};

// A launcher's token is the user's own request; otherwise the compositor may grant one to the
// companion itself (sway does).
std::string LaunchActivationToken() {
    const char* launcher = std::getenv("XDG_ACTIVATION_TOKEN");
    // An empty variable counts as unset, so the compositor is asked instead.
    if (launcher != nullptr && *launcher != '\0') {
        return launcher;
    }
    return RequestWaylandActivationToken();
}

const OpenTarget* FindTarget(std::string_view name) {
    for (const OpenTarget& target : kTargets) {
        if (target.name == name) {
            return &target;
        }
    }
    return nullptr;
}

int ReportNotRunning(std::ostream& err) {
    err << "veltaro-cli open: Veltaro is not running\n";
    return kExitUnreadable;
}

// The running program's candidate ids, found as a new start finds its elder: the settings may be
// unwritable or stale.
std::vector<int> CandidateIds(const OpenContext& context) {
    // A missing "HWND" value gives 0; InstanceCandidates then works from the runtime folder alone.
    const auto recorded = static_cast<int>(context.settings.ReadFourBytes("HWND").value_or(0));
    return InstanceCandidates(context.runtimeDir, recorded, 0);
}

// NoAnswer when a listener that is this program took the command and never answered: asking
// another one could have it carried out twice.
SendOutcome SendToInstance(const OpenContext& context, const InstanceCommand& command) {
    for (const int id : CandidateIds(context)) {
        const InstanceReply reply =
            AskInstance(InstanceSocketPath(context.runtimeDir, id), command, kAnswerTimeout,
                        GiveUpOnSilentListener(std::string(kProgramName)));
        // The first candidate that answers ends the search.
        if (reply.outcome == SendOutcome::Answered) {
            return SendOutcome::Answered;
        }
        // A silent listener that is another program is passed over and the next candidate is
        // asked.
        if (reply.outcome == SendOutcome::NoAnswer &&
            ProgramNameOf(reply.listener) == kProgramName) {
            return SendOutcome::NoAnswer;
        }
    }
    // Reached when no candidate answered and none of this program's listeners went silent.
    return SendOutcome::NobodyListening;
}

// A program just started takes a moment until it listens.
SendOutcome SendOnceStarted(const OpenContext& context, int command) {
    // The sleep comes before each try, so the first one is made 100 ms after the start. The loop
    // stops at the first outcome other than NobodyListening, NoAnswer included.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    SendOutcome outcome = SendOutcome::NobodyListening;
    while (outcome == SendOutcome::NobodyListening && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kStartPoll);
        outcome = SendToInstance(context, command);
    }
    return outcome;
}

// The plug-in item list the running program keeps beside its socket.
std::optional<std::string> RunningPluginItemList(const OpenContext& context) {
    for (const int id : CandidateIds(context)) {
        RegularFileContent read =
            ReadRegularFile(PluginItemListPath(context.runtimeDir, id), kLargestPluginList);
        // The first candidate whose list file reads without failure wins; when none does, the
        // caller reports the program as not running.
        if (!read.failure) {
            return std::move(read.bytes);
        }
    }
    return std::nullopt;
}

int ReportOutcome(SendOutcome outcome, std::ostream& err) {
    switch (outcome) {
        case SendOutcome::Answered:
            return kExitDone;
        case SendOutcome::NobodyListening:
            return ReportNotRunning(err);
        case SendOutcome::NoAnswer:
            return ReportUnreadable(kCommand, "the running Veltaro did not answer", err);
    }
    // Reached only for an outcome value outside the three listed.
    return kExitUnreadable;
}

// `plugins` lists the running program's plug-in items; `plugin` runs one, named by its number or
// its place ("Countdown/5 minutes").
int RunPluginItem(std::span<const std::string> arguments, const OpenContext& context) {
    // RunOpenCommand has already checked arguments[0]; "plugins" takes no operand and "plugin"
    // takes one.
    const bool listing = arguments[0] == "plugins";
    if (arguments.size() != (listing ? 1u : 2u)) {
        return ReportBadArguments(kCommand, "expects plugins, or plugin NUMBER|NAME", context.err);
    }
    const std::optional<std::string> list = RunningPluginItemList(context);
    if (!list) {
        return ReportNotRunning(context.err);
    }
    const std::vector<PluginItemEntry> entries = ParsePluginItemList(*list);
    if (listing) {
        for (const PluginItemEntry& entry : entries) {
            context.out << entry.command << '\t' << entry.path << '\n';
        }
        return kExitDone;
    }
    // The operand is matched against the number's decimal text or the whole path: "5" matches the
    // entry with command 5, but "05" does not. The first match wins.
    const auto chosen = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
        return std::to_string(entry.command) == arguments[1] || entry.path == arguments[1];
    });
    if (chosen == entries.end()) {
        return ReportBadArguments(kCommand,
                                  "no plug-in item " + QuotedInput(arguments[1]) +
                                      "; veltaro-cli open plugins lists them",
                                  context.err);
    }
    return ReportOutcome(SendToInstance(context, chosen->command), context.err);
}

// Only "y" or "yes" goes ahead; anything else, an empty line or the end of input does not.
bool Confirmed(std::string_view question, std::istream& in, std::ostream& out) {
    // The flush makes the question appear before getline waits for input.
    out << question << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(in, answer)) {
        // At the end of input the newline moves what follows off the question's line.
        out << '\n';
        return false;
    }
    // Only exact matches go ahead: "Y" is taken, "YES", "Yes" and " yes" are not.
    return answer == "y" || answer == "Y" || answer == "yes";
}

}  // namespace

std::optional<int> OpenCommandNumber(std::string_view name) {
    const OpenTarget* target = FindTarget(name);
    return target != nullptr ? std::optional<int>(target->command) : std::nullopt;
}

int RunOpenCommand(std::span<const std::string> arguments, const OpenContext& context) {
    std::ostream& err = context.err;
    // Help is given only when it is the sole argument.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        context.out << "usage: veltaro-cli open " << kOpenUsage << '\n';
        return kExitDone;
    }
    // The plug-in forms are dispatched before the count check, since "plugin" takes an operand of
    // its own.
    if (!arguments.empty() && (arguments[0] == "plugins" || arguments[0] == "plugin")) {
        return RunPluginItem(arguments, context);
    }
    // The second argument when there are exactly two, otherwise empty; it is used only after the
    // count check below.
    const std::string_view option = arguments.size() == 2 ? arguments[1] : std::string_view();
    if (arguments.empty() || arguments.size() > 2) {
        return ReportBadArguments(kCommand, "expects one of " + std::string(kOpenUsage), err);
    }
    const OpenTarget* target = FindTarget(arguments[0]);
    if (target == nullptr) {
        return ReportBadArguments(
            kCommand,
            "unknown command " + QuotedInput(arguments[0]) + "; one of " + std::string(kOpenUsage),
            err);
    }
    const bool yes = option == "--yes";
    const bool start = option == "--start";
    // Each flag fits one kind: "shutdown --start" and "show --yes" are refused, "exit" takes no
    // flag, and an unknown flag is refused for all.
    if (!option.empty() && !(yes && target->kind == OpenKind::Power) &&
        !(start && target->kind == OpenKind::Window)) {
        return ReportBadArguments(kCommand,
                                  QuotedInput(option) + " does not go with " +
                                      std::string(target->name) +
                                      ": --yes goes with a power command, --start with a window",
                                  err);
    }
    if (target->kind == OpenKind::Power && !yes &&
        !Confirmed(target->question, context.in, context.out)) {
        err << "veltaro-cli open: " << target->name << " not confirmed; nothing was done\n";
        // A refused question sends nothing and ends with kExitUnreadable.
        return kExitUnreadable;
    }
    // A token is asked for only for a window target, and only when the context supplies a
    // callback.
    const std::string token = target->kind == OpenKind::Window && context.activationToken
                                  ? context.activationToken()
                                  : std::string();
    SendOutcome outcome = SendToInstance(context, {target->command, token});
    // Only NobodyListening leads to a start; NoAnswer is never tried again, so the command cannot
    // run twice.
    if (outcome == SendOutcome::NobodyListening && start) {
        if (!context.startProgram()) {
            return ReportUnreadable(kCommand, "Veltaro could not be started", err);
        }
        // The token is not passed again for the started program.
        outcome = SendOnceStarted(context, target->command);
    }
    return ReportOutcome(outcome, err);
}

int OpenCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    // The settings store lives only for this call, and the context holds it by reference.
    const FileSettingsStore settings(DefaultSettingsPath());
    return RunOpenCommand(arguments, {settings, RuntimeDir(), std::cin, out, err,
                                      StartResidentProgram, LaunchActivationToken});
}

}  // namespace veltaro
