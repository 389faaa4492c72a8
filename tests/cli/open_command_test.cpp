// `open` against a listener standing in for the running instance.
#include "cli/open_command.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include "instance_peer.h"

#include <functional>
#include <sstream>
#include <thread>

#include "platform/instance_channel.h"
#include "temp_folder.h"

namespace veltaro {
namespace {

using testing::TempFolder;

// The exit status and stderr of one run of the command; its stdout goes to the fixture's asked.
struct OpenResult {
    int status;
    std::string err;
};

class OpenCommandTest : public ::testing::Test {
protected:
    // `typed` is what the terminal supplies to a confirmation prompt, and an empty string gives
    // end of input. Settings and folder belong to the fixture, so an HWND written by a test
    // reaches the command.
    OpenResult Run(std::vector<std::string> arguments, const std::string& typed = "") {
        std::istringstream in(typed);
        std::ostringstream out;
        std::ostringstream err;
        const int status =
            RunOpenCommand(arguments, {settings, folder.Path(), in, out, err, startProgram});
        asked = out.str();
        return {status, err.str()};
    }

    // The command the instance received for `arguments` (0 for none) and the outcome.
    std::pair<int, OpenResult> Sent(InstanceListener& listener,
                                    const std::vector<std::string>& arguments,
                                    const std::string& typed = "") {
        int received = 0;
        std::thread instance([&] { received = testing::AnswerOneCommand(listener, 0); });
        const OpenResult result = Run(arguments, typed);
        if (result.status != 0) {
            // Nothing was sent, so the stand-in still waits: a command 0 of our own ends it.
            SendInstanceCommand(InstanceSocketPath(folder.Path(), ::getpid()), 0,
                                std::chrono::seconds(5));
        }
        instance.join();
        return {received, result};
    }

    std::string asked;
    // By default starting fails, so a --start run without an override of this reports that the
    // program could not be started.
    std::function<bool()> startProgram = [] { return false; };

    TempFolder folder;
    // The settings live in the fresh temporary folder, so each test begins with no HWND stored.
    FileSettingsStore settings{folder.Path() / "settings.reg"};
};

TEST_F(OpenCommandTest, SendsTheWindowsCommandNumberToTheRunningInstance) {
    // HWND holds this process's id, and the listener is opened on the socket path built from the
    // same id, so the command reaches this listener.
    settings.WriteDword("HWND", static_cast<std::uint32_t>(::getpid()));
    std::unique_ptr<InstanceListener> listener =
        InstanceListener::Listen(InstanceSocketPath(folder.Path(), ::getpid()));
    ASSERT_NE(listener, nullptr);
    const struct {
        const char* window;
        int command;
    } cases[] = {{"show", 32813},    {"calendar", 32807}, {"process", 32793},  {"remind", 32805},
                 {"about", 32814},   {"usage", 32826},    {"exit", 32785},     {"chinese", 32823},
                 {"english", 32822}, {"chime-on", 32827}, {"chime-off", 32828}};
    // None of these names asks for confirmation, so nothing may be written to stdout.
    for (const auto& c : cases) {
        const auto [received, result] = Sent(*listener, {c.window});
        EXPECT_EQ(result.status, 0) << c.window << ": " << result.err;
        EXPECT_EQ(received, c.command) << c.window;
        EXPECT_EQ(asked, "") << c.window;
    }
}

// The seven power commands of the tray menu: asked on the terminal first, sent only on "y" or
// with --yes; any other answer sends nothing.
TEST_F(OpenCommandTest, PowerCommandsAreConfirmedOnTheTerminalFirst) {
    settings.WriteDword("HWND", static_cast<std::uint32_t>(::getpid()));
    std::unique_ptr<InstanceListener> listener =
        InstanceListener::Listen(InstanceSocketPath(folder.Path(), ::getpid()));
    ASSERT_NE(listener, nullptr);
    const struct {
        const char* name;
        int command;
    } commands[] = {{"logoff", 32787},     {"restart", 32792},   {"shutdown", 32788},
                    {"lock", 32791},       {"hibernate", 32789}, {"standby", 32790},
                    {"monitor-off", 32794}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // Only "y" sends the command, and the prompt on stdout contains "[y/N]".
        const auto [confirmed, yes] = Sent(*listener, {c.name}, "y\n");
        EXPECT_EQ(confirmed, c.command);
        EXPECT_EQ(yes.status, 0) << yes.err;
        EXPECT_NE(asked.find("[y/N]"), std::string::npos) << asked;
        // --yes sends the command without printing a prompt.
        const auto [unasked, flagged] = Sent(*listener, {c.name, "--yes"});
        EXPECT_EQ(unasked, c.command);
        EXPECT_EQ(asked, "");
        // "n", a blank line, end of input and "yes please" each send nothing and exit with status
        // 1.
        for (const char* typed : {"n\n", "\n", "", "yes please\n"}) {
            const auto [declined, result] = Sent(*listener, {c.name}, typed);
            EXPECT_EQ(declined, 0) << typed;
            EXPECT_EQ(result.status, 1) << typed;
            EXPECT_NE(result.err.find("nothing was done"), std::string::npos) << result.err;
        }
    }
}

TEST_F(OpenCommandTest, WithoutARunningInstanceItSaysSoAndFails) {
    // Never started, then a stale id with nobody listening.
    for (const std::uint32_t hwnd : {0u, 999999u}) {
        // HWND is written only for the stale id; the first round relies on the fresh settings
        // having none.
        if (hwnd != 0) {
            settings.WriteDword("HWND", hwnd);
        }
        const OpenResult result = Run({"about"});
        EXPECT_EQ(result.status, 1) << hwnd;
        EXPECT_NE(result.err.find("not running"), std::string::npos) << result.err;
    }
}

// A launcher's "show" starts the program when none runs and then shows the window; without
// --start, or when the start fails, it says Veltaro is not running.
TEST_F(OpenCommandTest, StartStartsTheProgramFirstWhenNoneRuns) {
    std::unique_ptr<InstanceListener> listener;
    std::thread instance;
    int starts = 0;
    int received = 0;
    // Stands in for a launch: it opens the listener, stores HWND and answers one command on a
    // thread, so the "show" that follows the start reaches it.
    startProgram = [&] {
        ++starts;
        listener = InstanceListener::Listen(InstanceSocketPath(folder.Path(), ::getpid()));
        if (listener == nullptr) {
            return false;
        }
        settings.WriteDword("HWND", static_cast<std::uint32_t>(::getpid()));
        instance = std::thread([&] { received = testing::AnswerOneCommand(*listener, 0); });
        return true;
    };
    // Without --start, the start is never attempted, even though no instance runs.
    EXPECT_EQ(Run({"show"}).status, 1);
    EXPECT_EQ(starts, 0);

    const OpenResult started = Run({"show", "--start"});
    ASSERT_TRUE(instance.joinable());
    instance.join();
    EXPECT_EQ(started.status, 0) << started.err;
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(received, 32813);

    // With the listener closed, HWND cleared and a start that fails, no instance can answer.
    listener.reset();
    settings.WriteDword("HWND", 0);
    startProgram = [] { return false; };
    const OpenResult failed = Run({"calendar", "--start"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("could not be started"), std::string::npos) << failed.err;
}

// Usage errors exit with status 2, not the 1 of a missing instance: these include --yes on a
// non-power command, --start on anything but show, and any extra operand.
TEST_F(OpenCommandTest, UnknownOrMissingWindowIsABadArgument) {
    settings.WriteDword("HWND", static_cast<std::uint32_t>(::getpid()));
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                      {"settings"},
                                                      {"about", "show"},
                                                      {"about", "--yes"},
                                                      {"shutdown", "--force"},
                                                      {"shutdown", "--start"},
                                                      {"exit", "--start"},
                                                      {"chinese", "--yes"},
                                                      {"show", "--start", "x"}}) {
        EXPECT_EQ(Run(arguments).status, 2);
    }
}

}  // namespace
}  // namespace veltaro
