// The end-of-session sources, on a private session bus (dbus-run-session) standing in for the
// system bus that carries logind.
#include "desktop/session_end_watcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <csignal>
#include <string>

#include "child_process.h"
#include "desktop_doubles.h"
#include "temp_folder.h"

namespace veltaro {
namespace {

int argc = 1;
char name[] = "session_end_watcher_test";
char* argv[] = {name, nullptr};

void SpinFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
}

bool SpinUntil(const int& count, int wanted) {
    QElapsedTimer timer;
    timer.start();
    while (count < wanted && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return count >= wanted;
}

class SessionEndWatcherTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { application = new QCoreApplication(argc, argv); }
    void SetUp() override {
        QObject::connect(&watcher, &SessionEndWatcher::endRequested, [this] {
            ++requests;
            order += 'e';
        });
        QObject::connect(&watcher, &SessionEndWatcher::shutdownAnnounced, [this] { order += 's'; });
    }
    static QCoreApplication* application;
    SessionEndWatcher watcher;
    int requests = 0;
    // 's' for each shutdown announced, 'e' for each end requested, in their order.
    std::string order;
};
QCoreApplication* SessionEndWatcherTest::application = nullptr;

TEST_F(SessionEndWatcherTest, TerminationSignalsRequestTheEnd) {
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        const int before = requests;
        std::raise(number);
        EXPECT_TRUE(SpinUntil(requests, before + 1)) << "signal " << number;
    }
    EXPECT_EQ(order, "eee") << "a signal is no announced shutdown";
}

TEST_F(SessionEndWatcherTest, LogindPrepareForShutdownRequestsTheEnd) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "the tests run inside dbus-run-session";
    QDBusConnection logind =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-logind"));
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    ASSERT_TRUE(watcher.watchSystem(bus));
    // The watcher learns the name's owner from the bus; let that answer arrive first.
    SpinFor(300);
    const auto announce = [&logind](bool starting) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForShutdown"));
        signal << starting;
        logind.send(signal);
    };
    // The shutdown being called off is no reason to end.
    announce(false);
    announce(true);
    EXPECT_TRUE(SpinUntil(requests, 1));
    SpinFor(200);
    EXPECT_EQ(requests, 1);
    // The run's end is marked a shutdown before the program ends.
    EXPECT_EQ(order, "se");
    logind.unregisterService(QStringLiteral("org.freedesktop.login1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
}

// A SIGTERM or SIGHUP while systemd is stopping the system is the shutdown's; any other is the
// program's own end. systemd is python3-dbusmock's double on a private bus.
TEST_F(SessionEndWatcherTest, ASignalWhileSystemdIsStoppingIsAShutdown) {
    testing::TempFolder folder;
    const testing::PrivateBus bus(folder.Path(), "system");
    QDBusConnection system = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()),
                                                           QStringLiteral("systemd-test"));
    const std::string log = folder.File("systemd.log");
    ASSERT_TRUE(watcher.watchSystem(system));
    struct Case {
        const char* systemState;  // nullptr: no systemd on the bus
        int signal;
        const char* order;
    };
    std::unique_ptr<testing::ChildProcess> systemd;
    for (const Case c : {Case{nullptr, SIGTERM, "e"}, Case{"stopping", SIGTERM, "se"},
                         Case{"stopping", SIGHUP, "se"}, Case{"stopping", SIGINT, "e"},
                         Case{"running", SIGTERM, "e"}}) {
        if (c.systemState && !systemd) {
            systemd = testing::StartSystemdDouble(bus.Address(), system, log);
        }
        if (c.systemState) {
            ASSERT_TRUE(testing::SetSystemdState(system, QString::fromLatin1(c.systemState)));
        }
        order.clear();
        const int before = requests;
        std::raise(c.signal);
        EXPECT_TRUE(SpinUntil(requests, before + 1));
        EXPECT_EQ(order, c.order) << (c.systemState ? c.systemState : "no systemd") << ", signal "
                                  << c.signal;
    }
    systemd.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("systemd-test"));
}

}  // namespace
}  // namespace veltaro
