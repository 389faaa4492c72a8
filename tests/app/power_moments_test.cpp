// logind's shutdown and suspends met with its delay lock, against python3-dbusmock's logind on a
// private system bus. The recorder's heartbeat, on a clock of the test's own, writes the run's
// state at each moment before the lock is let go, and the lock is taken again at each resume; the
// real program takes and lets go of the lock, ends clean at a shutdown, counts as unclean after
// a kill, and runs on as before when logind refuses the lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "desktop/system_power_watch.h"
#include "desktop_doubles.h"
#include "platform/boot_tag.h"
#include "platform/clock.h"
#include "program_sandbox.h"
#include "recorder/data_files.h"
#include "recorder/heartbeat.h"
#include "recorder/previous_run.h"
#include "recorder/record_file.h"
#include "recorder/run_log.h"

namespace veltaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::PrivateBus;
using testing::ProgramSandbox;
using testing::TempFolder;

// QCoreApplication keeps references to argc and argv, so they must outlive it; file-scope storage
// does.
int argc = 1;
char name[] = "power_moments_test";
char* argv[] = {name, nullptr};

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
// Milliseconds, the unit of TickMs and AsleepMs.
constexpr std::uint64_t kMinute = 60'000;

// Polls until condition holds or timeout passes. Between tries it processes Qt events, so D-Bus
// replies and signals reach this thread's objects. A condition already true returns at once.
bool SpinUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The boot and awake clocks as the test moves them; read by the heartbeat thread.
class TestClock final : public Clock {
public:
    // Wall time follows the tick: a tick of 120000 ms gives start_ plus 120 s.
    std::int64_t NowSeconds() const override { return start_ + tick_.load() / 1000; }
    std::uint64_t TickMs() const override { return tick_.load(); }
    std::uint64_t AsleepMs() const override { return asleep_.load(); }

    void Awake(std::uint64_t ms) { tick_ += ms; }
    // Sleep time is added to both counters, since the boot clock keeps running while the machine
    // sleeps.
    void Asleep(std::uint64_t ms) {
        asleep_ += ms;
        tick_ += ms;
    }

private:
    std::int64_t start_ = 1'796'000'000;  // 2026-11-29
    // The clock starts 2 minutes after boot, so a state's duration differs from the time spent
    // awake in this test.
    std::atomic<std::uint64_t> tick_{2 * kMinute};
    std::atomic<std::uint64_t> asleep_{0};
};

struct Inhibitor {
    QString what;
    QString who;
    QString mode;
};

// python3-dbusmock's logind template on a bus of the test's own.
class LogindDouble {
public:
    // Connects under its own name, so the destructor can drop just this connection. It starts
    // dbusmock's logind template on the private bus, logging to log_, and waits until the service
    // is on the bus.
    LogindDouble() {
        bus_ = QDBusConnection::connectToBus(QString::fromStdString(systemBus_.Address()),
                                             QStringLiteral("logind-double"));
        mock_ = testing::StartDbusMock(systemBus_.Address(), true, "logind", log_);
        EXPECT_TRUE(testing::WaitForService(bus_, kLogind));
    }
    // The mock process is stopped before its bus connection is dropped.
    ~LogindDouble() {
        mock_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("logind-double"));
    }

    std::string Address() const { return systemBus_.Address(); }
    QDBusConnection& Bus() { return bus_; }

    // Asks dbusmock to emit a Manager signal with one boolean: true for a sleep or shutdown about
    // to start, false for the resume.
    void Emit(const QString& signal, bool starting) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kLogind, kLogindPath, QStringLiteral("org.freedesktop.DBus.Mock"),
            QStringLiteral("EmitSignal"));
        call << kManager << signal << QStringLiteral("b") << QVariantList{starting};
        EXPECT_EQ(bus_.call(call).type(), QDBusMessage::ReplyMessage);
    }

    // The locks held now: logind drops one when its descriptor is closed.
    std::vector<Inhibitor> Inhibitors() {
        const QDBusMessage reply = bus_.call(QDBusMessage::createMethodCall(
            kLogind, kLogindPath, kManager, QStringLiteral("ListInhibitors")));
        std::vector<Inhibitor> held;
        // A failed call gives an empty list, which reads the same as no locks held.
        if (reply.type() != QDBusMessage::ReplyMessage) {
            return held;
        }
        const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            Inhibitor inhibitor;
            QString why;
            uint uid = 0;
            uint pid = 0;
            list.beginStructure();
            // Fields come in the reply's order: what, who, why, mode, uid, pid; only what, who and
            // mode are kept.
            list >> inhibitor.what >> inhibitor.who >> why >> inhibitor.mode >> uid >> pid;
            list.endStructure();
            held.push_back(inhibitor);
        }
        list.endArray();
        return held;
    }
    // Waits for exactly count locks, not at least count.
    bool WaitForLocks(std::size_t count) {
        return SpinUntil([&] { return Inhibitors().size() == count; });
    }

    // From now on every Inhibit call is answered with an error (and logged: the call, then what it
    // raised).
    void RefuseLocks() {
        // Replaces Inhibit on the mock: four string arguments in, a file descriptor out, and its
        // body raises AccessDenied.
        QDBusMessage add = QDBusMessage::createMethodCall(
            kLogind, kLogindPath, QStringLiteral("org.freedesktop.DBus.Mock"),
            QStringLiteral("AddMethod"));
        add << kManager << QStringLiteral("Inhibit") << QStringLiteral("ssss")
            << QStringLiteral("h")
            << QStringLiteral(
                   "raise dbus.exceptions.DBusException('not now', "
                   "name='org.freedesktop.DBus.Error.AccessDenied')");
        ASSERT_EQ(bus_.call(add).type(), QDBusMessage::ReplyMessage);
    }
    // Counts log lines with the method name followed by a quoted argument, which matches the line
    // of the call and not the line of what it raised.
    int InhibitCalls() const {
        int calls = 0;
        for (const std::string& line : testing::LinesOf(log_)) {
            calls += line.find(" Inhibit \"") != std::string::npos ? 1 : 0;
        }
        return calls;
    }

private:
    // Declared before systemBus_ because the bus is built in this folder; members are built in
    // declaration order.
    TempFolder folder_;
    PrivateBus systemBus_{folder_.Path(), "system"};
    fs::path log_ = folder_.Path() / "logind.log";
    // A placeholder connection; the constructor replaces it with one to the private bus.
    QDBusConnection bus_{QStringLiteral("unset")};
    std::unique_ptr<ChildProcess> mock_;
};

// The state of the one run the heartbeat files of `folder` hold: the newest of the two.
RunState HeartbeatState(const fs::path& folder) {
    // Expects exactly one state; on none it returns a default RunState, so the caller's checks
    // fail rather than reading past an empty vector.
    const std::vector<RunState> states = ReadHeartbeatStates(std::vector<fs::path>{folder});
    EXPECT_EQ(states.size(), 1u);
    return states.empty() ? RunState{} : states.front();
}

// `veltaro-cli log --json` over `folder`, parsed; a report that is no JSON fails the test.
nlohmann::json LogAsJson(const fs::path& folder) {
    const std::string text = testing::CommandOutput(std::string(VELTARO_CLI_PROGRAM) +
                                                    " log --json --data-dir " + folder.string());
    // Parsing without exceptions gives a discarded value on bad input, which the next line reports
    // together with the text.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << text;
    return parsed;
}

// The run of `report` that lasted `runSeconds`.
nlohmann::json RunOf(const nlohmann::json& report, std::int64_t runSeconds) {
    for (const nlohmann::json& run : report) {
        // The default of -1 means a run without run_seconds never matches a real duration.
        if (run.value("run_seconds", std::int64_t{-1}) == runSeconds) {
            return run;
        }
    }
    ADD_FAILURE() << "no run of " << runSeconds << " s in " << report.dump();
    return {};
}

class PowerMomentsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { new QCoreApplication(argc, argv); }

    // A fixture member, so each test gets a fresh logind double and private bus, torn down after
    // it.
    LogindDouble logind;
};

// The heartbeat beats once an hour here: every state written comes from a moment of logind's.
TEST_F(PowerMomentsTest, TwoSuspendsAndAShutdownAreRecordedAtTheirMoments) {
    TempFolder data;
    TestClock clock;
    // The XOR makes a tag that differs from the current boot's, so this run counts as one of its
    // own boot.
    const std::uint32_t thisBoot = CurrentBootTag() ^ 0x11111111u;
    LoadedRunLog loaded = LoadRunLog(clock, thisBoot, data.Path());
    LiveRun currentRun(loaded.currentRun);
    ExitSignal exitSignal;
    StateWriteRequest writeNow(exitSignal);
    // A one-hour wait means no regular beat falls within the test; every state written comes from
    // writeNow.
    HeartbeatSetup setup{.dataFolder = data.Path(),
                         .currentBootTag = thisBoot,
                         .earlierRuns = loaded.earlierRuns,
                         .wait = 1h,
                         .retry = kWaitingRunsRetry,
                         .standInFolder = {},
                         .heartbeatFolder = {},
                         .runState = loaded.runState,
                         .announcedEnd = nullptr,
                         .writeNow = &writeNow};
    // Runs until exitSignal is set; joined after the shutdown.
    std::thread heartbeat([&] { HeartbeatThread(currentRun, clock, exitSignal, setup); });

    SystemPowerWatch watch(logind.Bus());
    ASSERT_TRUE(watch.watching());
    // As the program does: the state is written before the watch lets the lock go.
    QObject::connect(&watch, &SystemPowerWatch::sleepStarting,
                     [&] { EXPECT_TRUE(writeNow.WriteNow(RunEnd::Unclean, 1s)); });
    QObject::connect(&watch, &SystemPowerWatch::shutdownAnnounced,
                     [&] { EXPECT_TRUE(writeNow.WriteNow(RunEnd::Shutdown, 1s)); });
    ASSERT_TRUE(logind.WaitForLocks(1));
    const Inhibitor lock = logind.Inhibitors().front();
    EXPECT_EQ(lock.what, QStringLiteral("shutdown:sleep"));
    EXPECT_EQ(lock.who, QStringLiteral("Veltaro"));
    EXPECT_EQ(lock.mode, QStringLiteral("delay"));

    // Traced: from 2 min, awake 10 gives 12 min at the first sleep, then 10 asleep gives 22 min.
    // Awake 5 gives 27 min at the second sleep, with 10 min asleep; 20 asleep more gives 47 min
    // and 30 min asleep.
    const auto suspend = [&](std::uint64_t awakeBefore, std::uint64_t asleep) {
        clock.Awake(awakeBefore);
        logind.Emit(QStringLiteral("PrepareForSleep"), true);
        EXPECT_TRUE(logind.WaitForLocks(0)) << "the lock is let go once the state is written";
        const RunState atSleep = HeartbeatState(data.Path());
        EXPECT_EQ(atSleep.durationMs, static_cast<std::int64_t>(clock.TickMs()));
        EXPECT_EQ(atSleep.asleepMs, static_cast<std::int64_t>(clock.AsleepMs()));
        clock.Asleep(asleep);
        logind.Emit(QStringLiteral("PrepareForSleep"), false);
        EXPECT_TRUE(logind.WaitForLocks(1)) << "the lock is taken again at the resume";
    };
    suspend(10 * kMinute, 10 * kMinute);
    suspend(5 * kMinute, 20 * kMinute);
    // 47 min plus 7 min 345 ms makes shutdownAt 3,240,345 ms.
    clock.Awake(7 * kMinute + 345);
    const std::uint64_t shutdownAt = clock.TickMs();
    logind.Emit(QStringLiteral("PrepareForShutdown"), true);
    ASSERT_TRUE(logind.WaitForLocks(0));
    const RunState atShutdown = HeartbeatState(data.Path());
    EXPECT_EQ(atShutdown.end, RunEnd::Shutdown);
    EXPECT_EQ(atShutdown.durationMs, static_cast<std::int64_t>(shutdownAt));
    EXPECT_EQ(atShutdown.asleepMs, static_cast<std::int64_t>(30 * kMinute));
    EXPECT_EQ(atShutdown.suspends, 2u);

    // The power goes a little later, before the program's own exit writes anything more.
    clock.Awake(2000);
    exitSignal.Set();
    heartbeat.join();

    // The next boot's start puts the run into the log.
    TestClock nextBoot;
    // A new clock and a different boot tag make this load treat the earlier run as finished and
    // store it.
    LoadRunLog(nextBoot, thisBoot ^ 0x22222222u, data.Path());
    const std::vector<RunState> stored = ReadRunStates(RunStatesPath(data.Path()));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().durationMs, static_cast<std::int64_t>(shutdownAt));
    const nlohmann::json run =
        RunOf(LogAsJson(data.Path()), static_cast<std::int64_t>(shutdownAt / 1000));
    EXPECT_EQ(run.value("asleep_seconds", -1), 30 * 60);
    EXPECT_EQ(run.value("awake_seconds", -1), static_cast<int>(shutdownAt / 1000) - 30 * 60);
    EXPECT_EQ(run.value("suspends", -1), 2);
    EXPECT_EQ(run.value("end", ""), "shutdown");
}

// Starts the sandbox's program on the double's bus, its stderr going to `errFile`.
pid_t StartOnLogind(ProgramSandbox& sandbox, const LogindDouble& logind, const fs::path& errFile) {
    // Saves fd 2, points it at the file, starts the program, then restores it. The O_CLOEXEC set
    // on file does not carry over to the copy dup2 makes as fd 2.
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    const pid_t pid = sandbox.Start({"DBUS_SYSTEM_BUS_ADDRESS=" + logind.Address()});
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    EXPECT_TRUE(sandbox.WaitUntilRunning(pid));
    return pid;
}

TEST_F(PowerMomentsTest, TheProgramLetsTheLockGoAtEachMomentAndEndsCleanAtShutdown) {
    ProgramSandbox sandbox;
    const pid_t pid = StartOnLogind(sandbox, logind, sandbox.ConfigHome() / "stderr.txt");
    ASSERT_TRUE(logind.WaitForLocks(1));
    EXPECT_EQ(logind.Inhibitors().front().mode, QStringLiteral("delay"));
    logind.Emit(QStringLiteral("PrepareForSleep"), true);
    EXPECT_TRUE(logind.WaitForLocks(0));
    logind.Emit(QStringLiteral("PrepareForSleep"), false);
    EXPECT_TRUE(logind.WaitForLocks(1));
    logind.Emit(QStringLiteral("PrepareForShutdown"), true);
    EXPECT_TRUE(logind.WaitForLocks(0));
    // Status 0: after the shutdown announcement the program ends by itself.
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
    EXPECT_EQ(HeartbeatState(sandbox.ProgramFolder()).end, RunEnd::Shutdown);
}

TEST_F(PowerMomentsTest, AKilledRunIsUncleanAfterTheMachineRestarts) {
    ProgramSandbox sandbox;
    const pid_t pid = StartOnLogind(sandbox, logind, sandbox.ConfigHome() / "stderr.txt");
    ASSERT_TRUE(logind.WaitForLocks(1));
    const fs::path folder = sandbox.ProgramFolder();
    // Waits until RunStateBeatPath(folder, 2) can be read, so a state exists before the kill.
    ASSERT_TRUE(
        SpinUntil([&] { return ReadRunStateFile(RunStateBeatPath(folder, 2)).has_value(); }));
    ::kill(pid, SIGKILL);
    sandbox.WaitForExit(pid);
    EXPECT_TRUE(logind.WaitForLocks(0)) << "the kernel closes the lock's descriptor";
    const RunState lastBeat = HeartbeatState(folder);
    EXPECT_EQ(lastBeat.end, RunEnd::Unclean);

    // The restart: the next start runs in another boot.
    LoadRunLog(SystemClock(), CurrentBootTag() ^ 0x33333333u, folder);
    // run_seconds is the beat's duration in whole seconds.
    const nlohmann::json run = RunOf(LogAsJson(folder), lastBeat.durationMs / 1000);
    EXPECT_EQ(run.value("end", ""), "unclean");
}

TEST_F(PowerMomentsTest, ASigtermWhileSystemdIsStoppingEndsTheRunAsAShutdown) {
    TempFolder folder;
    const auto systemd =
        testing::StartSystemdDouble(logind.Address(), logind.Bus(), folder.Path() / "systemd.log");
    // With the systemd double reporting stopping, a SIGTERM is expected to count as a shutdown.
    ASSERT_TRUE(testing::SetSystemdState(logind.Bus(), QStringLiteral("stopping")));
    ProgramSandbox sandbox;
    const pid_t pid = StartOnLogind(sandbox, logind, sandbox.ConfigHome() / "stderr.txt");
    ASSERT_TRUE(logind.WaitForLocks(1));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
    EXPECT_EQ(HeartbeatState(sandbox.ProgramFolder()).end, RunEnd::Shutdown);
}

TEST_F(PowerMomentsTest, ARefusedLockLeavesTheProgramAsBeforeAndIsSaidOnce) {
    // Set before the program starts, so its first Inhibit call already fails.
    logind.RefuseLocks();
    ProgramSandbox sandbox;
    const fs::path errFile = sandbox.ConfigHome() / "stderr.txt";
    const pid_t pid = StartOnLogind(sandbox, logind, errFile);
    // Exactly one Inhibit call after the refusal.
    ASSERT_TRUE(SpinUntil([&] { return logind.InhibitCalls() == 1; }));
    // The beats go on: the state's run time keeps growing.
    const fs::path folder = sandbox.ProgramFolder();
    ASSERT_TRUE(
        SpinUntil([&] { return ReadRunStateFile(RunStateBeatPath(folder, 2)).has_value(); }));
    const std::int64_t first = HeartbeatState(folder).durationMs;
    // The run time keeps growing though no lock is held.
    EXPECT_TRUE(SpinUntil([&] { return HeartbeatState(folder).durationMs > first; }));
    logind.Emit(QStringLiteral("PrepareForSleep"), true);
    logind.Emit(QStringLiteral("PrepareForSleep"), false);
    // The resume makes the program ask for the lock once more, giving a second call.
    EXPECT_TRUE(SpinUntil([&] { return logind.InhibitCalls() == 2; }))
        << "asked again after the resume";
    ::kill(pid, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
    // Still two after exit: the refusals caused no further calls.
    EXPECT_EQ(logind.InhibitCalls(), 2) << "no retry loop";
    // A SIGTERM here, with no shutdown under way, ends the run as a program exit.
    EXPECT_EQ(HeartbeatState(folder).end, RunEnd::ProgramExit);
    const std::vector<std::string> lines = testing::LinesOf(errFile);
    // Two refusals, yet a single stderr line mentions the delay lock.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("delay lock") != std::string::npos;
                            }),
              1)
        << testing::CommandOutput("cat " + errFile.string());
}

}  // namespace
}  // namespace veltaro
