// The power commands against a logind double (python3-dbusmock's template) on a private system
// bus: each command makes exactly its own call and nothing else.
#include "desktop/desktop_power_control.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "temp_folder.h"

namespace veltaro {
namespace {

using testing::ChildProcess;
using testing::PrivateBus;
using testing::TempFolder;

// QCoreApplication keeps references to argc and argv, so they live at namespace scope, outliving
// the application object.
int argc = 1;
char name[] = "desktop_power_control_test";
char* argv[] = {name, nullptr};

// Both the name the tests wait for on the bus and the destination of every call to the double.
const QString kLogind = QStringLiteral("org.freedesktop.login1");

class DesktopPowerControlTest : public ::testing::Test {
protected:
    // Qt allows one QCoreApplication per process, so it is created once for the suite and never
    // deleted.
    static void SetUpTestSuite() { new QCoreApplication(argc, argv); }

    // The connection is opened under a fixed name so TearDown can drop it by that name, and each
    // test starts with a new connection.
    void SetUp() override {
        systemBus = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()),
                                                  QStringLiteral("test-system"));
        ASSERT_TRUE(systemBus.isConnected());
    }
    // The double is stopped before the connection it was reached through is dropped.
    void TearDown() override {
        logind.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("test-system"));
    }

    // Starts the dbusmock logind template on the private system bus, logging calls to `log`. It
    // then polls every 10 ms, up to 1000 times (about 10 s), for the name to appear. Finally it
    // adds session c1 so that session lookups have an object to return.
    void StartLogind() {
        logind = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--system", "-t",
                                     "logind", "-l", log},
            std::vector<std::string>{"DBUS_SYSTEM_BUS_ADDRESS=" + bus.Address()});
        for (int wait = 0; wait < 1000; ++wait) {
            if (systemBus.interface()->isServiceRegistered(kLogind)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(systemBus.interface()->isServiceRegistered(kLogind));
        Mock("AddSession",
             {QStringLiteral("c1"), QStringLiteral("seat0"), 1000u, QStringLiteral("user"), true});
    }

    // Replaces (or adds) a method of the logind manager double.
    void MockManagerMethod(const char* method, const char* in, const char* out, const char* code) {
        // The last argument is Python code that the double runs on each call to the method; its
        // `ret` is the reply.
        Mock("AddMethod", {QStringLiteral("org.freedesktop.login1.Manager"), method, in, out,
                           QString::fromUtf8(code)});
    }

    // A failed ASSERT here returns only from this helper; the test is marked failed but carries
    // on.
    void Mock(const char* method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kLogind, QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QString::fromUtf8(method));
        call.setArguments(arguments);
        const QDBusMessage reply = systemBus.call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // The method calls logged since the last look, without their time stamps and without the
    // double's own bookkeeping.
    std::vector<std::string> NewCalls() {
        // Starts reading at logRead, so only lines written since the previous call are returned.
        // Each line moves the offset on by its length plus the newline. The text before the first
        // space is dropped: "12.3 Reboot False" yields "Reboot False".
        std::ifstream in(log);
        in.seekg(logRead);
        std::vector<std::string> calls;
        std::string line;
        while (std::getline(in, line)) {
            logRead += static_cast<std::streamoff>(line.size() + 1);
            const std::string call = line.substr(line.find(' ') + 1);
            // Signals, the double's Add* setup calls and property reads and writes are dropped;
            // "Add" has no trailing space, so AddSession and AddMethod both go.
            const bool bookkeeping = call.starts_with("emit ") || call.starts_with("Add") ||
                                     call.starts_with("Get ") || call.starts_with("GetAll ") ||
                                     call.starts_with("Set ");
            if (!bookkeeping) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    TempFolder folder;
    PrivateBus bus{folder.Path(), "system"};
    std::string log = folder.File("logind.log");
    std::streamoff logRead = 0;
    // A disconnected placeholder, replaced by the real connection in SetUp.
    QDBusConnection systemBus{QStringLiteral("none")};
    std::unique_ptr<ChildProcess> logind;
};

TEST_F(DesktopPowerControlTest, EachCommandMakesExactlyItsOwnCall) {
    StartLogind();
    MockManagerMethod("GetSession", "s", "o",
                      "ret = dbus.ObjectPath('/org/freedesktop/login1/session/c1')");
    // Without a display the monitor command has nothing to call, and must not touch logind.
    ::unsetenv("DISPLAY");
    // The same connection is passed for both buses.
    DesktopPowerControl control(systemBus, systemBus);
    // Throws away the calls logged so far, so that the first case sees only its own.
    NewCalls();
    // Logoff and Lock look up the "auto" session and then call it, while the rest call the manager
    // with False; MonitorOff fails without a single call because DISPLAY is unset.
    const struct {
        PowerCommand command;
        bool done;
        std::vector<std::string> calls;
    } cases[] = {
        {PowerCommand::Logoff, true, {"GetSession \"auto\"", "Terminate"}},
        {PowerCommand::Restart, true, {"Reboot False"}},
        {PowerCommand::Shutdown, true, {"PowerOff False"}},
        {PowerCommand::Lock, true, {"GetSession \"auto\"", "Lock"}},
        {PowerCommand::Hibernate, true, {"Hibernate False"}},
        {PowerCommand::Standby, true, {"Suspend False"}},
        {PowerCommand::MonitorOff, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PowerCommandName(c.command));
        EXPECT_EQ(control.Perform(c.command), c.done);
        EXPECT_EQ(NewCalls(), c.calls);
    }
}

// When GetSession("auto") is refused, the lookup falls back to this process's PID; the double logs
// the raised error as a line of its own, and NewCalls keeps that line.
TEST_F(DesktopPowerControlTest, SessionFoundByProcessWhenAutoIsRefused) {
    StartLogind();
    MockManagerMethod("GetSession", "s", "o",
                      "raise dbus.exceptions.DBusException('no session', "
                      "name='org.freedesktop.login1.NoSessionForPID')");
    MockManagerMethod("GetSessionByPID", "u", "o",
                      "ret = dbus.ObjectPath('/org/freedesktop/login1/session/c1')");
    DesktopPowerControl control(systemBus, systemBus);
    NewCalls();
    EXPECT_TRUE(control.Perform(PowerCommand::Lock));
    EXPECT_EQ(NewCalls(),
              (std::vector<std::string>{"GetSession \"auto\"",
                                        "GetSession raised: "
                                        "org.freedesktop.login1.NoSessionForPID: "
                                        "no session",
                                        "GetSessionByPID " + std::to_string(::getpid()), "Lock"}));
}

// StartLogind is never called, so nothing on the bus owns the logind name.
TEST_F(DesktopPowerControlTest, WithoutLogindACommandFailsAndIsLogged) {
    DesktopPowerControl control(systemBus, systemBus);
    // Cleared so that the check below can see that RunPowerCommand set the flag.
    ShutdownPrivilegeEnabled = false;
    ::testing::internal::CaptureStderr();
    // The failure shows up twice: the call returns false, and a message naming the command is
    // written to stderr.
    EXPECT_FALSE(RunPowerCommand(control, PowerCommand::Shutdown));
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("shutdown"), std::string::npos) << logged;
    // The privilege step ran first and is not needed again.
    EXPECT_TRUE(ShutdownPrivilegeEnabled);
}

}  // namespace
}  // namespace veltaro
