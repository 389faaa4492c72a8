#include "cli/open_command.h"

#include "cli/operand_text.h"

#include <cstdlib>

#include "app/command_ids.h"
#include "cli/command_status.h"
#include "cli/subcommand.h"
#include "platform/instance_channel.h"
#include "platform/process_state.h"
#include "platform/wayland_activation_token.h"
#include "platform/xdg_folders.h"

namespace veltaro {
namespace {

constexpr std::string_view kCommand = "open";
// The resident program's file name, which its instance socket's listener runs.
constexpr std::string_view kProgramName = "veltaro";
// The instance answers once the command is dispatched; Exit answers after its exit steps, which
// may take a moment on a busy computer.
constexpr std::chrono::seconds kAnswerTimeout{30};

struct WindowName {
    std::string_view name;
    int command;
};

constexpr WindowName kWindows[] = {
    {"show", kCommandShowMainWindow},
    {"calendar", kCommandPerpetualCalendar},
    {"process", kCommandProcessManager},
    {"remind", kCommandRemindPlan},
    {"about", kCommandAbout},
    {"usage", kCommandUsage},
    {"exit", kCommandExit},
};

// A launcher's token is the user's own request; otherwise the compositor may grant one to the
// companion itself (sway does).
std::string LaunchActivationToken() {
    const char* launcher = std::getenv("XDG_ACTIVATION_TOKEN");
    if (launcher != nullptr && *launcher != '\0') {
        return launcher;
    }
    return RequestWaylandActivationToken();
}

int ReportNotRunning(std::ostream& err) {
    err << "veltaro-cli open: Veltaro is not running\n";
    return kExitUnreadable;
}

}  // namespace

std::optional<int> OpenCommandNumber(std::string_view window) {
    for (const WindowName& entry : kWindows) {
        if (entry.name == window) {
            return entry.command;
        }
    }
    return std::nullopt;
}

int RunOpenCommand(std::span<const std::string> arguments, const SettingsStore& settings,
                   const std::filesystem::path& runtimeDir, std::ostream& out, std::ostream& err,
                   const std::string& activationToken) {
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        out << "usage: veltaro-cli open " << kOpenUsage << '\n';
        return kExitDone;
    }
    if (arguments.size() != 1) {
        return ReportBadArguments(kCommand, "expects one of " + std::string(kOpenUsage), err);
    }
    const std::optional<int> command = OpenCommandNumber(arguments[0]);
    if (!command) {
        return ReportBadArguments(
            kCommand,
            "unknown window " + QuotedInput(arguments[0]) + "; one of " + std::string(kOpenUsage),
            err);
    }
    // Found as a new start finds its elder: the settings may be unwritable or stale.
    const auto recorded = static_cast<int>(settings.ReadFourBytes("HWND").value_or(0));
    for (const int id : InstanceCandidates(runtimeDir, recorded, 0)) {
        const InstanceReply reply =
            AskInstance(InstanceSocketPath(runtimeDir, id), {*command, activationToken},
                        kAnswerTimeout, GiveUpOnSilentListener(std::string(kProgramName)));
        if (reply.outcome == SendOutcome::Answered) {
            return kExitDone;
        }
        if (reply.outcome == SendOutcome::NoAnswer &&
            ProgramNameOf(reply.listener) == kProgramName) {
            return ReportUnreadable(kCommand, "the running Veltaro did not answer", err);
        }
    }
    return ReportNotRunning(err);
}

int OpenCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    // Only a window may come forward; nothing else needs the compositor.
    const bool opensWindow = arguments.size() == 1 &&
                             OpenCommandNumber(arguments[0]).value_or(kCommandExit) != kCommandExit;
    return RunOpenCommand(arguments, FileSettingsStore(DefaultSettingsPath()), RuntimeDir(), out,
                          err, opensWindow ? LaunchActivationToken() : std::string());
}

}  // namespace veltaro
