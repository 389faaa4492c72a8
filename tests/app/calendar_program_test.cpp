// The perpetual calendar and today's pages in the real `veltaro` on an X server of the test's own,
// asked for as a key binding would: through `veltaro-cli open calendar` and the instance socket.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "calendar/local_date_time.h"
#include "desktop_doubles.h"
#include "platform/clock.h"
#include "platform/instance_channel.h"
#include "program_sandbox.h"
#include "tray/command_ids.h"
#include "web/page_address.h"

namespace veltaro {
namespace {

namespace fs = std::filesystem;
using testing::PrivateDisplay;
using testing::ProgramSandbox;
using testing::TempFolder;

// Anchored regular expression for xdotool's --name match, so a window whose title merely contains
// this text is not counted.
const std::string kEnglishTitle = "^Perpetual Calendar - Veltaro$";

// QCoreApplication keeps references to argc and argv, so they live at namespace scope for the
// whole run rather than in a stack frame.
int argc = 1;
char name[] = "calendar_program_test";
char* argv[] = {name, nullptr};

// One object of an application on the accessibility bus, seen as a screen reader sees it.
struct AtspiObject {
    // Bus name of the owning application and the object path within it, as an AT-SPI reference
    // carries them; both stay empty when a lookup got no structured reply.
    QString service;
    QString path;
};

// Blocking AT-SPI queries over one accessibility bus connection. Every query goes through Call,
// which keeps the raw reply in replies_. Plain reads its first value from there, so the two must
// run back to back with no other call in between.
class AtspiReader {
public:
    explicit AtspiReader(QDBusConnection bus) : bus_(std::move(bus)) {}

    // Sends one method call with a 5 s timeout. It returns only the reply values that arrived
    // still marshalled (structures, arrays) and leaves every value, plain ones included, in
    // replies_.
    QList<QDBusArgument> Call(const AtspiObject& object, const QString& interface,
                              const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(object.service, object.path, interface, method);
        call.setArguments(arguments);
        const QDBusMessage reply = bus_.call(call, QDBus::Block, 5000);
        replies_ = reply.arguments();
        QList<QDBusArgument> structured;
        for (const QVariant& value : replies_) {
            if (value.canConvert<QDBusArgument>()) {
                structured << value.value<QDBusArgument>();
            }
        }
        return structured;
    }
    // For methods returning a basic type: the first reply value, or an invalid QVariant when there
    // is none.
    QVariant Plain(const AtspiObject& object, const QString& interface, const QString& method,
                   const QVariantList& arguments = {}) {
        Call(object, interface, method, arguments);
        return replies_.value(0);
    }
    // Reads one AT-SPI reference, a (so) structure of bus name and object path, from the current
    // position of `argument` and advances past it. Children relies on that to walk an array of
    // them.
    static AtspiObject Reference(const QDBusArgument& argument) {
        AtspiObject object;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> object.service >> path;
        argument.endStructure();
        object.path = path.path();
        return object;
    }
    // Empty when the call gives no structured reply.
    std::vector<AtspiObject> Children(const AtspiObject& object) {
        std::vector<AtspiObject> children;
        const QList<QDBusArgument> reply = Call(object, "org.a11y.atspi.Accessible", "GetChildren");
        if (reply.isEmpty()) {
            return children;
        }
        const QDBusArgument& list = reply[0];
        list.beginArray();
        while (!list.atEnd()) {
            children.push_back(Reference(list));
        }
        list.endArray();
        return children;
    }
    // Properties.Get wraps its value in a variant, which arrives as a QDBusVariant and must be
    // unwrapped before the string conversion.
    QString Property(const AtspiObject& object, const QString& property) {
        const QVariant value = Plain(object, "org.freedesktop.DBus.Properties", "Get",
                                     {"org.a11y.atspi.Accessible", property});
        return value.value<QDBusVariant>().variant().toString();
    }
    QString RoleName(const AtspiObject& object) {
        return Plain(object, "org.a11y.atspi.Accessible", "GetRoleName").toString();
    }
    // GetState returns the state set as two 32-bit words. State 23 is in word 23 / 32 = 0, at bit
    // 23 % 32 = 23. The list may arrive demarshalled or still as a QDBusArgument, so both are
    // read; any size other than 2 counts as not selected.
    bool Selected(const AtspiObject& object) {
        constexpr int kStateSelected = 23;
        const QList<QDBusArgument> reply = Call(object, "org.a11y.atspi.Accessible", "GetState");
        QList<uint> words;
        if (!reply.isEmpty()) {
            reply[0] >> words;
        } else {
            words = replies_.value(0).value<QList<uint>>();
        }
        return words.size() == 2 && (words[kStateSelected / 32] >> (kStateSelected % 32) & 1) != 0;
    }
    // Depth-first in preorder: the first object with that role name, looking at most `depth`
    // levels below `from`. Each visited node costs one GetRoleName call, and each node above the
    // depth limit one GetChildren call.
    std::optional<AtspiObject> FindByRole(const AtspiObject& from, const QString& role,
                                          int depth = 8) {
        if (RoleName(from) == role) {
            return from;
        }
        if (depth == 0) {
            return std::nullopt;
        }
        for (const AtspiObject& child : Children(from)) {
            if (std::optional<AtspiObject> found = FindByRole(child, role, depth - 1)) {
                return found;
            }
        }
        return std::nullopt;
    }
    // Zero-based column; an empty AtspiObject when the reply held no reference.
    AtspiObject ColumnHeader(const AtspiObject& table, int column) {
        const QList<QDBusArgument> reply =
            Call(table, "org.a11y.atspi.Table", "GetColumnHeader", {column});
        return reply.isEmpty() ? AtspiObject{} : Reference(reply[0]);
    }
    // Zero-based row and column, as the Table interface counts them; an empty AtspiObject when the
    // reply held no reference.
    AtspiObject CellAt(const AtspiObject& table, int row, int column) {
        const QList<QDBusArgument> reply =
            Call(table, "org.a11y.atspi.Table", "GetAccessibleAt", {row, column});
        return reply.isEmpty() ? AtspiObject{} : Reference(reply[0]);
    }

private:
    QDBusConnection bus_;
    // Arguments of the most recent reply, overwritten by each Call.
    QList<QVariant> replies_;
};

// Each test gets its own temporary folder, X server, program sandbox and fake browser. It starts
// the program with StartProgram and ends it with EndProgram or the exit command.
class CalendarProgramTest : public ::testing::Test {
protected:
    // Qt allows one application object per process, so it is made once for the whole suite and
    // kept for its lifetime.
    static void SetUpTestSuite() { new QCoreApplication(argc, argv); }
    void SetUp() override {
        // PrivateDisplay leaves its name empty when no display number was free.
        ASSERT_FALSE(display.Name().empty()) << "no X server could be started";
        // The default browser: what it is asked to open ends up in a file.
        fs::create_directories(browserFolder);
        const fs::path browser = browserFolder / "xdg-open";
        // A shell script that appends its first argument as a line to openedLog. This lets the
        // test read what the program asked the browser to open.
        std::ofstream(browser) << "#!/bin/sh\necho \"$1\" >> '" << openedLog.string() << "'\n";
        // Owner read, write and execute only; without the execute bit the script could not be run
        // as a command.
        fs::permissions(browser, fs::perms::owner_all);
    }

    // `changes` come last, so they override the desktop's defaults.
    pid_t StartProgram(int language, const std::vector<std::string>& changes = {}) {
        // Written before the start, so the program reads this language when it comes up.
        sandbox.Settings().Write(
            {{"Language", DwordSetting(static_cast<std::uint32_t>(language))}});
        // The xcb platform on the private display, with browserFolder first in PATH so the fake
        // xdg-open is found before any system one.
        std::vector<std::string> environment = {
            "QT_QPA_PLATFORM=xcb", "DISPLAY=" + display.Name(),
            "PATH=" + browserFolder.string() + ":/usr/bin:/bin"};
        environment.insert(environment.end(), changes.begin(), changes.end());
        const pid_t pid = sandbox.Start(environment);
        // EXPECT rather than ASSERT because this function returns a value; a failure is recorded
        // and the pid is still returned.
        EXPECT_TRUE(sandbox.WaitUntilRunning(pid));
        return pid;
    }

    // `veltaro-cli open WINDOW` as a user's key binding runs it; its exit status.
    int OpenWithCli(const std::string& window) {
        // The CLI gets the sandbox's config and runtime folders so it reaches the same instance as
        // the sandboxed program. Each path is single-quoted for the shell that std::system runs.
        const std::string command = "XDG_CONFIG_HOME='" + sandbox.ConfigHome().string() +
                                    "' XDG_RUNTIME_DIR='" + sandbox.RuntimeDir().string() + "' '" +
                                    VELTARO_CLI_PROGRAM + "' open " + window;
        const int status = std::system(command.c_str());
        // -1 when the shell did not exit normally, for example when a signal killed it.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int CalendarWindows(pid_t pid, const std::string& title = kEnglishTitle) {
        return testing::VisibleWindows(display.Name(), pid, title);
    }

    // Asks the program to stop and expects a clean exit status of 0.
    void EndProgram(pid_t pid) {
        ::kill(pid, SIGTERM);
        EXPECT_EQ(sandbox.WaitForExit(pid), 0);
    }

    // Declared before the paths built from it, so it exists when they are initialized. It is
    // destroyed last, after the sandbox and the display.
    TempFolder folder;
    PrivateDisplay display;
    ProgramSandbox sandbox;
    fs::path browserFolder = folder.Path() / "browser";
    fs::path openedLog = folder.Path() / "opened.log";
};

TEST_F(CalendarProgramTest, OpensOnceClosesWithEscapeAndOpensAgain) {
    const pid_t pid = StartProgram(9);
    ASSERT_EQ(OpenWithCli("calendar"), 0);
    ASSERT_TRUE(testing::WaitForVisibleWindows(display.Name(), pid, kEnglishTitle));
    // A second request while it is open is answered and opens nothing more.
    EXPECT_EQ(OpenWithCli("calendar"), 0);
    // Gives a wrongly opened second window time to appear before the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(CalendarWindows(pid), 1);

    const std::string window =
        testing::RunXdotool(display.Name(), "search --onlyvisible --pid " + std::to_string(pid) +
                                                " --name '" + kEnglishTitle + "'");
    ASSERT_FALSE(window.empty());
    // xdotool prints one window id per line; the first one is used.
    const std::string id = window.substr(0, window.find('\n'));
    // Enter is Today and keeps the window; Escape closes it.
    // Without a window manager the keys go where the input focus is put by hand.
    testing::RunXdotool(display.Name(), "windowfocus --sync " + id + " key Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(CalendarWindows(pid), 1);
    testing::RunXdotool(display.Name(), "windowfocus --sync " + id + " key Escape");
    // Polls up to 50 × 100 ms = 5 s for the window to go.
    for (int wait = 0; wait < 50 && CalendarWindows(pid) > 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(CalendarWindows(pid), 0);

    ASSERT_EQ(OpenWithCli("calendar"), 0);
    EXPECT_TRUE(testing::WaitForVisibleWindows(display.Name(), pid, kEnglishTitle));
    // Exit ends the open window first.
    EXPECT_EQ(OpenWithCli("exit"), 0);
    // The exit command alone must end the program with status 0; no signal is sent.
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
}

// A screen reader on the desktop's accessibility bus finds the month as a table and reads each
// cell's day and whether it is the selection.
TEST_F(CalendarProgramTest, AScreenReaderReadsTheMonthAsATable) {
    // A private session bus keeps this test's accessibility bus apart from any other on the
    // machine.
    testing::PrivateBus sessionBus(folder.Path(), "session");
    const fs::path runtime = folder.Path() / "a11y-runtime";
    fs::create_directories(runtime);
    // replace sets the mode to exactly owner read, write and execute, so no group or other bits
    // remain.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    // The AT-SPI bus launcher on the private session bus; --launch-immediately starts the
    // accessibility bus at once instead of on a first request.
    testing::ChildProcess launcher(
        {"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
        {"DBUS_SESSION_BUS_ADDRESS=" + sessionBus.Address(), "DISPLAY=" + display.Name(),
         "XDG_RUNTIME_DIR=" + runtime.string()});
    // Named connections, so they can be closed by those names at the end of the test.
    QDBusConnection session = QDBusConnection::connectToBus(
        QString::fromStdString(sessionBus.Address()), QStringLiteral("a11y-test-session"));
    // The launcher registers org.a11y.Bus once it is up; its GetAddress then tells where the
    // accessibility bus itself listens.
    ASSERT_TRUE(testing::WaitForService(session, QStringLiteral("org.a11y.Bus")));
    const QDBusMessage address = session.call(QDBusMessage::createMethodCall(
        "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
    ASSERT_EQ(address.type(), QDBusMessage::ReplyMessage);
    const QString a11yAddress = address.arguments().value(0).toString();
    QDBusConnection a11y =
        QDBusConnection::connectToBus(a11yAddress, QStringLiteral("a11y-test-a11y"));
    ASSERT_TRUE(a11y.isConnected());

    // The program joins the same session bus. Accessibility is forced on, so Qt puts its widgets
    // on the accessibility bus without a screen reader having switched it on.
    const pid_t pid = StartProgram(9, {"DBUS_SESSION_BUS_ADDRESS=" + sessionBus.Address(),
                                       "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
    ASSERT_EQ(OpenWithCli("calendar"), 0);
    ASSERT_TRUE(testing::WaitForVisibleWindows(display.Name(), pid, kEnglishTitle));
    // Time for the window's accessible objects to reach the registry.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    AtspiReader reader(a11y);
    std::optional<AtspiObject> table;
    // The registry root's children are the applications on the bus; the first table found in any
    // of them is kept.
    for (const AtspiObject& application :
         reader.Children({"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"})) {
        table = table ? table : reader.FindByRole(application, "table");
    }
    ASSERT_TRUE(table.has_value()) << "no table on the accessibility bus";
    EXPECT_EQ(reader.Property(*table, "Name"), "Calendar");
    QStringList headers;
    for (int column = 0; column < 7; ++column) {
        headers << reader.Property(reader.ColumnHeader(*table, column), "Name");
    }
    EXPECT_EQ(headers, (QStringList{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                    "Saturday", "Sunday"}));
    // The window opens on today; its cell reads the day and is the one selected.
    const LocalDate today = DateOf(LocalDateTimeAt(std::time(nullptr)));
    // With IsoWeekday counting Monday as 1, the month's first day sits in column firstColumn - 1
    // and day d at index d + firstColumn - 2. For a month starting on Wednesday (3), day 10 is
    // index 11: row 1, column 4.
    const int firstColumn = IsoWeekday({today.year, today.month, 1});
    const int index = today.day + firstColumn - 2;
    const AtspiObject todayCell = reader.CellAt(*table, index / 7, index % 7);
    EXPECT_EQ(reader.Property(todayCell, "Name"), QString::number(today.day));
    EXPECT_TRUE(reader.Selected(todayCell));
    // Index 7 is row 1, column 0, whose day is 9 - firstColumn, at least 2 for any first weekday.
    // When today is there, 8 is used instead, so this cell is never the selected one.
    const int otherIndex = index == 7 ? 8 : 7;  // a day of the second row, never blank
    const AtspiObject other = reader.CellAt(*table, 1, otherIndex % 7);
    // The index formula read backwards: day = index + 2 - firstColumn; with a Wednesday start,
    // index 7 reads 6.
    EXPECT_EQ(reader.Property(other, "Name"), QString::number(otherIndex + 2 - firstColumn));
    EXPECT_FALSE(reader.Selected(other));
    EndProgram(pid);
    // Named connections stay registered in the process until removed, so both are closed to free
    // their names.
    QDBusConnection::disconnectFromBus(QStringLiteral("a11y-test-a11y"));
    QDBusConnection::disconnectFromBus(QStringLiteral("a11y-test-session"));
}

TEST_F(CalendarProgramTest, TheChineseInterfaceTitlesTheWindowInChinese) {
    const pid_t pid = StartProgram(4);
    ASSERT_EQ(OpenWithCli("calendar"), 0);
    // The same window is expected with its title in Chinese under this language setting.
    EXPECT_TRUE(testing::WaitForVisibleWindows(display.Name(), pid, "^万年历 - Veltaro$"));
    EndProgram(pid);
}

TEST_F(CalendarProgramTest, TodaysPagesOpenInTheDefaultBrowserInTheCurrentLanguage) {
    const pid_t pid = StartProgram(4);
    // The socket path comes from the sandbox's runtime folder and the program's pid; OpenWithCli
    // points the CLI at that same folder.
    const fs::path socket = InstanceSocketPath(sandbox.RuntimeDir(), pid);
    const LocalDate today = DateOf(LocalDateTimeAt(std::time(nullptr)));
    // Sent straight over the instance socket rather than through the CLI; each command must be
    // answered within 5 s.
    ASSERT_EQ(SendInstanceCommand(socket, kCommandHistoryToday, std::chrono::seconds(5)),
              SendOutcome::Answered);
    ASSERT_EQ(SendInstanceCommand(socket, kCommandHolidayToday, std::chrono::seconds(5)),
              SendOutcome::Answered);
    // An empty prefix matches any line, and skipping one line means this returns once the log
    // holds at least two lines, one per open. It returns "" when both did not arrive within the
    // default 10 s.
    ASSERT_NE(testing::WaitForLine(openedLog, "", 1), "");
    // Each open is a browser process of its own, so they may finish in either order; the day is
    // read again should it have turned meanwhile.
    std::vector<std::string> opened = testing::LinesOf(openedLog);
    std::sort(opened.begin(), opened.end());
    const LocalDate now = DateOf(LocalDateTimeAt(std::time(nullptr)));
    std::vector<std::vector<std::string>> expected;
    // Each candidate pair uses the same language as StartProgram. The sorted log must equal one
    // pair exactly, with no extra lines.
    for (const LocalDate& day : {today, now}) {
        expected.push_back({HistoryPageAddress(day.year, day.month, day.day, 4),
                            HolidayPageAddress(day.year, day.month, day.day, -1, -1, 4)});
    }
    EXPECT_TRUE(opened == expected[0] || opened == expected[1]) << ::testing::PrintToString(opened);
    EndProgram(pid);
}

}  // namespace
}  // namespace veltaro
