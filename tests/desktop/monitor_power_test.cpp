// The monitor command's GNOME and KDE calls against service doubles (python3-dbusmock) on a private
// session bus, in an X11 session without DPMS and in a Wayland session without sway.
#include "desktop/monitor_power.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "temp_folder.h"

namespace veltaro {
namespace {

using testing::ChildProcess;
using testing::PrivateBus;
using testing::TempFolder;

// QCoreApplication keeps references to these, so they must outlive it.
int argc = 1;
char name[] = "monitor_power_test";
char* argv[] = {name, nullptr};

const QString kMutter = QStringLiteral("org.gnome.Mutter.DisplayConfig");
const QString kMutterPath = QStringLiteral("/org/gnome/Mutter/DisplayConfig");
// KDE's double serves the kglobalaccel name at the power-management component's path, with the
// Component interface.
const QString kKde = QStringLiteral("org.kde.kglobalaccel");
const QString kKdePath = QStringLiteral("/component/org_kde_powerdevil");
const QString kKdeInterface = QStringLiteral("org.kde.kglobalaccel.Component");

// The display session the command sees: its variables set for the scope, the others unset.
class DisplaySessionScope {
public:
    // Each of the four variables that is set is saved, then all four are unset before the given
    // values are applied, so the destructor can restore the previous state, including a variable's
    // absence.
    explicit DisplaySessionScope(const std::vector<std::pair<const char*, const char*>>& values) {
        for (const char* variable : kVariables) {
            if (const char* value = std::getenv(variable)) {
                saved_.emplace_back(variable, value);
            }
            ::unsetenv(variable);
        }
        for (const auto& [variable, value] : values) {
            ::setenv(variable, value, 1);
        }
    }
    // Unsetting all four first removes anything set for the scope, then only the saved values come
    // back.
    ~DisplaySessionScope() {
        for (const char* variable : kVariables) {
            ::unsetenv(variable);
        }
        for (const auto& [variable, value] : saved_) {
            ::setenv(variable.c_str(), value.c_str(), 1);
        }
    }
    DisplaySessionScope(const DisplaySessionScope&) = delete;
    DisplaySessionScope& operator=(const DisplaySessionScope&) = delete;

private:
    static constexpr const char* kVariables[] = {"XDG_SESSION_TYPE", "WAYLAND_DISPLAY", "DISPLAY",
                                                 "SWAYSOCK"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

class MonitorPowerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { new QCoreApplication(argc, argv); }

    // Opened under a fixed name that TearDown disconnects, so each test starts with a new
    // connection.
    void SetUp() override {
        sessionBus = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()),
                                                   QStringLiteral("test-session"));
        ASSERT_TRUE(sessionBus.isConnected());
    }
    // The doubles are stopped before the connection is dropped.
    void TearDown() override {
        doubles.clear();
        QDBusConnection::disconnectFromBus(QStringLiteral("test-session"));
    }

    // A double of `service` with `interface` at `path`, logging the calls it gets.
    void StartDouble(const QString& service, const QString& path, const QString& interface) {
        // Every double logs into the same file, so Calls() sees them all. The wait polls every 10
        // ms, up to 1000 times, for the service name to appear on the bus.
        doubles.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", service.toStdString(),
                                     path.toStdString(), interface.toStdString(), "-l", log},
            std::vector<std::string>{"DBUS_SESSION_BUS_ADDRESS=" + bus.Address()}));
        for (int wait = 0; wait < 1000 && !sessionBus.interface()->isServiceRegistered(service);
             ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(sessionBus.interface()->isServiceRegistered(service));
    }

    // A failed ASSERT returns only from this helper; the test is marked failed and carries on.
    void Mock(const QString& service, const QString& path, const char* method,
              const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, path, QStringLiteral("org.freedesktop.DBus.Mock"), QString::fromUtf8(method));
        call.setArguments(arguments);
        const QDBusMessage reply = sessionBus.call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    void StartMutter() {
        StartDouble(kMutter, kMutterPath, kMutter);
        // PowerSaveMode is added wrapped in a QDBusVariant so it travels as a D-Bus variant,
        // starting at 0.
        Mock(kMutter, kMutterPath, "AddProperty",
             {kMutter, QStringLiteral("PowerSaveMode"), QVariant::fromValue(QDBusVariant(0))});
    }

    void StartKde() {
        StartDouble(kKde, kKdePath, kKdeInterface);
        // invokeShortcut takes a string and returns nothing; its code is empty, so the double only
        // logs the call.
        Mock(kKde, kKdePath, "AddMethod",
             {kKdeInterface, QStringLiteral("invokeShortcut"), QStringLiteral("s"), QString(),
              QString()});
    }

    // The double's PowerSaveMode, through the standard property calls.
    QVariant MutterProperty(const char* method, const QVariantList& value = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kMutter, kMutterPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QString::fromUtf8(method));
        call.setArguments(QVariantList{kMutter, QStringLiteral("PowerSaveMode")} + value);
        return sessionBus.call(call).arguments().value(0);
    }
    int MutterPowerSaveMode() {
        // Get answers with a variant, so the value is unwrapped twice before being read as an int.
        return MutterProperty("Get").value<QDBusVariant>().variant().toInt();
    }
    void SetMutterPowerSaveMode(int mode) {
        MutterProperty("Set", {QVariant::fromValue(QDBusVariant(mode))});
    }

    // The calls the doubles logged, without their time stamps.
    std::string Calls() {
        // Reads the whole log on every call, setup calls included, so tests search its text rather
        // than comparing it whole.
        std::ifstream in(log);
        std::string calls;
        for (std::string line; std::getline(in, line);) {
            calls += line.substr(line.find(' ') + 1) + "\n";
        }
        return calls;
    }

    // The members below are built from this folder's path, so it comes first.
    TempFolder folder;
    PrivateBus bus{folder.Path(), "session"};
    std::string log = folder.File("doubles.log");
    QDBusConnection sessionBus{QStringLiteral("none")};
    std::vector<std::unique_ptr<ChildProcess>> doubles;
};

// An X11 session with DISPLAY set, and a Wayland session with WAYLAND_DISPLAY but no SWAYSOCK; the
// scope unsets every other variable.
const std::vector<std::pair<const char*, const char*>> kX11WithoutDpms = {
    {"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":59999"}};
const std::vector<std::pair<const char*, const char*>> kWaylandWithoutSway = {
    {"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-59999"}};

// The mode is reset to 0 before each session, so the second pass cannot pass on the first one's 3.
TEST_F(MonitorPowerTest, GnomeSetsPowerSaveModeOffInEitherSession) {
    StartMutter();
    for (const auto& session : {kX11WithoutDpms, kWaylandWithoutSway}) {
        SetMutterPowerSaveMode(0);
        const DisplaySessionScope scope(session);
        // The first pair's value, "x11" or "wayland", names the pass in any failure.
        SCOPED_TRACE(session.front().second);
        EXPECT_TRUE(TurnMonitorsOff(sessionBus));
        EXPECT_EQ(MutterPowerSaveMode(), 3);
    }
}

// Only the KDE double runs, so success has to come from the logged invokeShortcut call.
TEST_F(MonitorPowerTest, KdeRunsPowerDevilsTurnOffScreenWhereGnomeIsMissing) {
    StartKde();
    const DisplaySessionScope scope(kX11WithoutDpms);
    EXPECT_TRUE(TurnMonitorsOff(sessionBus));
    EXPECT_NE(Calls().find("invokeShortcut \"Turn Off Screen\""), std::string::npos) << Calls();
}

// In the first block no double runs, so nothing can answer and the command fails.
TEST_F(MonitorPowerTest, NothingToCallFailsAndNoSessionCallsNothing) {
    {
        const DisplaySessionScope scope(kWaylandWithoutSway);
        EXPECT_FALSE(TurnMonitorsOff(sessionBus));
    }
    // Without a display session not even a desktop that could do it is asked.
    StartMutter();
    StartKde();
    // An empty scope unsets all four variables; even with both doubles running, the mode stays 0
    // and no shortcut is called.
    const DisplaySessionScope scope({});
    EXPECT_FALSE(TurnMonitorsOff(sessionBus));
    EXPECT_EQ(MutterPowerSaveMode(), 0);
    EXPECT_EQ(Calls().find("invokeShortcut"), std::string::npos) << Calls();
}

}  // namespace
}  // namespace veltaro
