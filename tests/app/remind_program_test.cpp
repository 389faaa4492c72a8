// The real `veltaro` with a plan due a few seconds after its start, in a desktop of the test's
// own: an X server, a session bus and logind's double on a private system bus. The alert comes up;
// when its countdown runs out (shortened through VELTARO_TEST_ALERT_TICK_MS) the plan's action
// reaches logind exactly once, and a cancelled alert reaches it not at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <thread>

#include "accessibility_tree.h"
#include "desktop_doubles.h"
#include "platform/clock.h"
#include "platform/instance_channel.h"
#include "program_sandbox.h"
#include "remind/remind_file.h"
#include "tray/command_ids.h"

namespace veltaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::AccessibilityTree;
using testing::AccessibleElement;
using testing::ChildProcess;
using testing::PrivateBus;
using testing::PrivateDisplay;
using testing::ProgramSandbox;
using testing::TempFolder;

int argc = 1;
char name[] = "remind_program_test";
char* argv[] = {name, nullptr};

const QString kSystemConnection = QStringLiteral("remind-test-system");
const std::string kAlertTitle = "^Remind Active - Veltaro$";
const QString kApplication = QStringLiteral("Veltaro");

class RemindProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { new QCoreApplication(argc, argv); }

    void SetUp() override {
        ASSERT_FALSE(display.Name().empty()) << "no X server could be started";
        system = QDBusConnection::connectToBus(QString::fromStdString(systemBus.Address()),
                                               kSystemConnection);
        logind = testing::StartDbusMock(systemBus.Address(), true, "logind", logindLog);
        ASSERT_TRUE(testing::WaitForService(system, QStringLiteral("org.freedesktop.login1")));
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(kSystemConnection); }

    // A date plan with `action` due `ahead` from now, written before the program starts.
    void WritePlanDueIn(std::chrono::seconds ahead, int action) {
        const std::tm due = LocalTime(SystemClock().NowSeconds() + ahead.count());
        char item[256];
        std::snprintf(item, sizeof item,
                      R"(<Item Lunar="0" Year="%d" Month="%d" Day="%d" Action="%d" ID="0" )"
                      R"(Hour="%d" Minute="%d" Second="%d">end to end</Item>)",
                      due.tm_year + 1900, due.tm_mon + 1, due.tm_mday, action, due.tm_hour,
                      due.tm_min, due.tm_sec);
        testing::WriteText(RemindFilePath(sandbox.ProgramFolder()),
                           std::string("<Quorvane><RemindList><DateType>") + item +
                               "</DateType><WeeklyType></WeeklyType></RemindList></Quorvane>");
    }

    pid_t StartProgram(int alertTickMs, std::vector<std::string> environment = {}) {
        environment.insert(environment.end(),
                           {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display.Name(),
                            "DBUS_SESSION_BUS_ADDRESS=" + sessionBus.Address(),
                            "DBUS_SYSTEM_BUS_ADDRESS=" + systemBus.Address(),
                            "VELTARO_TEST_ALERT_TICK_MS=" + std::to_string(alertTickMs)});
        const pid_t pid = sandbox.Start(environment);
        EXPECT_TRUE(sandbox.WaitUntilRunning(pid));
        return pid;
    }

    // Waits up to 20 s for the alert of `pid`: a plan is due several seconds after the start.
    bool WaitForAlert(pid_t pid) {
        for (int wait = 0; wait < 200; ++wait) {
            if (testing::VisibleWindows(display.Name(), pid, kAlertTitle) > 0) {
                return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // Waits up to 10 s for a call of LogindCalls.
    bool WaitForLogindCall() {
        for (int wait = 0; wait < 100 && LogindCalls().empty(); ++wait) {
            std::this_thread::sleep_for(100ms);
        }
        return !LogindCalls().empty();
    }

    // The logind calls made so far, without signals, session lookups and the delay lock.
    std::vector<std::string> LogindCalls() {
        std::vector<std::string> calls;
        for (const std::string& line : testing::LinesOf(logindLog)) {
            const std::string call = line.substr(line.find(' ') + 1);
            if (!call.starts_with("emit ") && !call.starts_with("GetSession") &&
                !call.starts_with("Inhibit ")) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    TempFolder folder;
    PrivateDisplay display;
    PrivateBus sessionBus{folder.Path(), "session"};
    PrivateBus systemBus{folder.Path(), "system"};
    QDBusConnection system{QStringLiteral("unset")};
    fs::path logindLog = folder.Path() / "logind.log";
    std::unique_ptr<ChildProcess> logind;
    ProgramSandbox sandbox;
};

// As a user does it, each control found by the name a screen reader reads (the accessibility
// tree of the test's own session bus): the editor from the menu's command, New Plan, a time a few
// seconds ahead typed into the time picker, Standby typed into the opened action list, Save. The
// editor saves the file and re-arms the scheduler; the plan alerts above the editor, and its
// countdown runs out into Standby.
TEST_F(RemindProgramTest, APlanSavedInTheEditorAlertsAndItsActionRunsWhenTheCountdownRunsOut) {
    const ChildProcess accessibilityBus(
        {"/usr/libexec/at-spi-bus-launcher"},
        {"DBUS_SESSION_BUS_ADDRESS=" + sessionBus.Address(), "DISPLAY=" + display.Name()});
    AccessibilityTree accessibility;
    ASSERT_TRUE(accessibility.Connect(QString::fromStdString(sessionBus.Address()), 20000))
        << "no accessibility bus on the test's session bus";
    const pid_t pid = StartProgram(40, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
    const fs::path socket = InstanceSocketPath(sandbox.RuntimeDir(), pid);
    ASSERT_EQ(SendInstanceCommand(socket, kCommandRemindPlan, 5s), SendOutcome::Answered);
    ASSERT_TRUE(testing::WaitForVisibleWindows(display.Name(), pid, "^Remind Plan - Veltaro$"));
    testing::RunXdotool(display.Name(),
                        "search --onlyvisible --name '^Remind Plan - Veltaro$' windowfocus --sync");
    // The showing and enabled control of this role and name, once the editor offers it.
    const auto control = [&accessibility](const char* role, const char* name) {
        std::optional<AccessibleElement> found;
        testing::Eventually([&] {
            found = accessibility.Find(kApplication, QString::fromLatin1(role),
                                       QString::fromLatin1(name));
            return found && found->enabled;
        });
        return found;
    };

    const std::optional<AccessibleElement> newPlan = control("push button", "New Plan");
    ASSERT_TRUE(newPlan);
    ASSERT_TRUE(accessibility.Press(*newPlan));
    const std::optional<AccessibleElement> picker = control("spin box", "Set Time:");
    ASSERT_TRUE(picker) << "the time picker is enabled for the new plan";
    ASSERT_TRUE(accessibility.Focus(*picker));
    const std::tm due = LocalTime(SystemClock().NowSeconds() + 9);
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d", due.tm_hour, due.tm_min, due.tm_sec);
    // The picker moves on from the hour by itself as each field is typed.
    testing::RunXdotool(display.Name(), "type --delay 60 " + std::string(time));
    const std::optional<AccessibleElement> actions = control("combo box", "Action");
    ASSERT_TRUE(actions);
    ASSERT_TRUE(accessibility.Press(*actions));  // its first action opens its list
    ASSERT_TRUE(control("list", "")) << "the action list opens";
    // The open list takes the item whose caption is typed, wherever it stands.
    testing::RunXdotool(display.Name(), "type --delay 60 Standby");
    testing::RunXdotool(display.Name(), "key Return");
    const std::optional<AccessibleElement> save = control("push button", "Save");
    ASSERT_TRUE(save);
    ASSERT_TRUE(accessibility.Press(*save));
    const std::string plan =
        "Year=\"Any\" Month=\"Any\" Day=\"Any\" Action=\"6\" ID=\"0\" Hour=\"" +
        std::to_string(due.tm_hour) + "\" Minute=\"" + std::to_string(due.tm_min) + "\" Second=\"" +
        std::to_string(due.tm_sec) + "\"";
    std::string file;
    testing::Eventually([&] {
        file = testing::ReadText(RemindFilePath(sandbox.ProgramFolder()));
        return file.find(plan) != std::string::npos;
    });
    EXPECT_NE(file.find(plan), std::string::npos) << file;

    EXPECT_TRUE(WaitForAlert(pid));
    EXPECT_TRUE(WaitForLogindCall()) << "no logind call came";
    std::this_thread::sleep_for(1s);  // for any further call that should not come
    EXPECT_EQ(LogindCalls(), std::vector<std::string>{"Suspend False"});
    EXPECT_EQ(testing::VisibleWindows(display.Name(), pid, kAlertTitle), 0);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
}

TEST_F(RemindProgramTest, ACancelledAlertMakesNoCall) {
    WritePlanDueIn(10s, 3);  // Restart
    const pid_t pid = StartProgram(1000);
    ASSERT_TRUE(WaitForAlert(pid));
    testing::RunXdotool(display.Name(), "search --onlyvisible --name '" + kAlertTitle +
                                            "' windowfocus --sync key --clearmodifiers Escape");
    for (int wait = 0; wait < 50 && testing::VisibleWindows(display.Name(), pid, kAlertTitle) > 0;
         ++wait) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(testing::VisibleWindows(display.Name(), pid, kAlertTitle), 0) << "still open";
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(LogindCalls(), std::vector<std::string>{});
    ::kill(pid, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
}

// The exit closes an open alert unanswered: the program ends, and the plan's action is not
// carried out.
TEST_F(RemindProgramTest, AnExitWhileAnAlertIsOpenEndsTheProgramWithoutTheAction) {
    WritePlanDueIn(10s, 2);  // Shutdown
    const pid_t pid = StartProgram(1000);
    ASSERT_TRUE(WaitForAlert(pid));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(pid, 5s), 0);
    EXPECT_EQ(sandbox.Hwnd(), 0u) << "the exit steps ran to their end";
    EXPECT_EQ(LogindCalls(), std::vector<std::string>{});
}

}  // namespace
}  // namespace veltaro
