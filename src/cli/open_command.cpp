#include "cli/open_command.h"

#include <iostream>

#include "cli/operand_text.h"

#include "app/command_ids.h"
#include "cli/command_status.h"
#include "cli/subcommand.h"
#include "platform/instance_channel.h"
#include "platform/xdg_folders.h"

namespace veltaro {
namespace {

constexpr std::string_view kCommand = "open";
// The instance answers once the command is dispatched; Exit answers after its exit steps, which
// may take a moment on a busy computer.
constexpr std::chrono::seconds kAnswerTimeout{30};

struct OpenTarget {
    std::string_view name;
    int command;
    // Asked before the command is sent; empty for commands that need no confirmation.
    std::string_view question = {};
};

constexpr OpenTarget kTargets[] = {
    {"show", kCommandShowMainWindow},
    {"calendar", kCommandPerpetualCalendar},
    {"process", kCommandProcessManager},
    {"remind", kCommandRemindPlan},
    {"about", kCommandAbout},
    {"usage", kCommandUsage},
    {"exit", kCommandExit},
    {"logoff", kCommandLogoff, "Log off now? The session's programs end without being asked."},
    {"restart", kCommandRestart, "Restart the computer now?"},
    {"shutdown", kCommandShutdown, "Shut the computer down now?"},
    {"lock", kCommandLock, "Lock the session now?"},
    {"hibernate", kCommandHibernate, "Hibernate the computer now?"},
    {"standby", kCommandStandby, "Put the computer on standby now?"},
    {"monitor-off", kCommandMonitorOff, "Turn the monitors off now?"},
    {"chinese", kCommandChinese},
    {"english", kCommandEnglish},
    {"chime-on", kCommandChimeOn},
    {"chime-off", kCommandChimeOff},
};

const OpenTarget* FindTarget(std::string_view name) {
    for (const OpenTarget& target : kTargets) {
        if (target.name == name) {
            return &target;
        }
    }
    return nullptr;
}

// Only "y" or "yes" goes ahead; anything else, an empty line or the end of input does not.
bool Confirmed(std::string_view question, std::istream& in, std::ostream& out) {
    out << question << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(in, answer)) {
        out << '\n';
        return false;
    }
    return answer == "y" || answer == "Y" || answer == "yes";
}

int ReportNotRunning(std::ostream& err) {
    err << "veltaro-cli open: Veltaro is not running\n";
    return kExitUnreadable;
}

}  // namespace

std::optional<int> OpenCommandNumber(std::string_view name) {
    const OpenTarget* target = FindTarget(name);
    return target != nullptr ? std::optional<int>(target->command) : std::nullopt;
}

int RunOpenCommand(std::span<const std::string> arguments, const SettingsStore& settings,
                   const std::filesystem::path& runtimeDir, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        out << "usage: veltaro-cli open " << kOpenUsage << '\n';
        return kExitDone;
    }
    const bool yes = arguments.size() == 2 && arguments[1] == "--yes";
    if (arguments.size() != 1 && !yes) {
        return ReportBadArguments(kCommand, "expects one of " + std::string(kOpenUsage), err);
    }
    const OpenTarget* target = FindTarget(arguments[0]);
    if (target == nullptr) {
        return ReportBadArguments(
            kCommand,
            "unknown command " + QuotedInput(arguments[0]) + "; one of " + std::string(kOpenUsage),
            err);
    }
    if (yes && target->question.empty()) {
        return ReportBadArguments(kCommand, "--yes only goes with a power command", err);
    }
    const std::uint32_t pid = settings.ReadFourBytes("HWND").value_or(0);
    if (pid == 0) {
        return ReportNotRunning(err);
    }
    if (!yes && !target->question.empty() && !Confirmed(target->question, in, out)) {
        err << "veltaro-cli open: " << target->name << " not confirmed; nothing was done\n";
        return kExitUnreadable;
    }
    const SendOutcome outcome = SendInstanceCommand(
        InstanceSocketPath(runtimeDir, static_cast<int>(pid)), target->command, kAnswerTimeout);
    switch (outcome) {
        case SendOutcome::Answered:
            return kExitDone;
        case SendOutcome::NobodyListening:
            return ReportNotRunning(err);
        case SendOutcome::NoAnswer:
            return ReportUnreadable(kCommand, "the running Veltaro did not answer", err);
    }
    return kExitUnreadable;
}

int OpenCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    return RunOpenCommand(arguments, FileSettingsStore(DefaultSettingsPath()), RuntimeDir(),
                          std::cin, out, err);
}

}  // namespace veltaro
