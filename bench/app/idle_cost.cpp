// What the resident program costs while the user is not looking at it: wake-ups per second
// (voluntary context switches of all its threads), CPU share and resident memory, next to a bare
// Qt Widgets program; then the same with a tray host (the tests' StatusNotifierWatcher on an X
// server and session bus of its own), with the icon and tooltip pushes to the tray and the time
// from start to the icon's registration. logind's double (python3-dbusmock) on a private system bus
// stands in for the system's, so the program holds its delay lock as it does on a desktop.
// Usage: idle_cost_bench [seconds, default 30]
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "desktop_doubles.h"
#include "program_sandbox.h"

namespace {

namespace fs = std::filesystem;
using veltaro::testing::ProgramSandbox;
namespace doubles = veltaro::testing;

// Holds counters that only grow while the process runs; Observe takes one before and one after a
// wait and turns the differences into rates.
struct Sample {
    long long voluntarySwitches = 0;
    double cpuSeconds = 0;
};

// Returns the number after "field:" in a /proc status file, or 0 when the file cannot be read or
// has no such line; atoll skips the leading blanks and stops at a trailing unit, so a VmRSS line
// yields its kB figure.
long long StatusField(const fs::path& status, const std::string& field) {
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line)) {
        // A match at position 0 is a prefix test, so a longer field name that merely contains this
        // one elsewhere on the line is not taken.
        if (line.rfind(field + ":", 0) == 0) {
            return std::atoll(line.c_str() + field.size() + 1);
        }
    }
    return 0;
}

Sample Measure(pid_t pid) {
    Sample sample;
    const fs::path process = fs::path("/proc") / std::to_string(pid);
    // Each entry under task is one thread of the process, so the sum covers every thread's
    // voluntary switches, not just the main one's.
    for (const fs::directory_entry& task : fs::directory_iterator(process / "task")) {
        sample.voluntarySwitches += StatusField(task.path() / "status", "voluntary_ctxt_switches");
    }
    std::ifstream stat(process / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // Fields after the command name, which may hold blanks, start behind its closing bracket.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    // Counting starts at 3 because the state is the first field behind the bracket; fields 14 and
    // 15 are the user and system times in clock ticks.
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) {
            utime = std::atoll(field.c_str());
        } else if (index == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    // Ticks become seconds through the kernel's tick rate, e.g. 250 ticks at 100 per second give
    // 2.5 s.
    sample.cpuSeconds =
        static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return sample;
}

struct Figures {
    double wakeUpsPerSecond;
    double cpuPercent;
    double residentMiB;
};

Figures Observe(pid_t pid, int seconds) {
    const Sample before = Measure(pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const Sample after = Measure(pid);
    const fs::path status = fs::path("/proc") / std::to_string(pid) / "status";
    return {static_cast<double>(after.voluntarySwitches - before.voluntarySwitches) / seconds,
            100.0 * (after.cpuSeconds - before.cpuSeconds) / seconds,
            static_cast<double>(StatusField(status, "VmRSS")) / 1024.0};
}

void Print(const char* name, const Figures& figures) {
    std::printf("%-28s %8.2f wake-ups/s %8.3f %% of one core %8.1f MiB resident\n", name,
                figures.wakeUpsPerSecond, figures.cpuPercent, figures.residentMiB);
}

// The pushes of a new icon or tooltip by the item `service` that the watcher logged.
int PushesBy(const fs::path& watcherLog, const std::string& service) {
    // Only exact lines for this item count, so pushes by the other program in the same log are
    // left out.
    int pushes = 0;
    for (const std::string& line : doubles::LinesOf(watcherLog)) {
        if (line == "NewIcon " + service || line == "NewToolTip " + service) {
            ++pushes;
        }
    }
    return pushes;
}

// Starts `program` in the tray desktop; the milliseconds until its icon registered, or -1.
double StartWithTray(ProgramSandbox& sandbox, pid_t& pid, const std::vector<std::string>& desktop,
                     const fs::path& watcherLog, std::string& service) {
    // The line count before the start is passed on, so the wait looks only at lines logged after
    // this program started and does not pick up an earlier registration.
    const std::size_t before = doubles::LinesOf(watcherLog).size();
    const auto start = std::chrono::steady_clock::now();
    pid = sandbox.Start(desktop);
    const std::string line = doubles::WaitForLine(watcherLog, "register ", before);
    // An empty line means no registration turned up in the wait, reported as -1.
    if (line.empty()) {
        return -1;
    }
    // Dropping the nine characters of "register " leaves the item's service name, which PushesBy
    // later matches.
    service = line.substr(9);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// logind's double on a system bus of the bench's own, answering.
struct LogindDouble {
    // Polls the bus up to 100 times, 50 ms apart (about 5 s), until login1 has an owner; after
    // that it carries on whether or not the double answered.
    explicit LogindDouble(const fs::path& folder)
        : bus(folder, "system"),
          logind(doubles::StartDbusMock(bus.Address(), true, "logind", folder / "logind.log")) {
        for (int wait = 0; wait < 100 && Ask("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                             "org.freedesktop.DBus.NameHasOwner "
                                             "string:org.freedesktop.login1")
                                                 .find("true") == std::string::npos;
             ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // An environment assignment for the programs started, pointing them at this private system
    // bus.
    std::string Variable() const { return "DBUS_SYSTEM_BUS_ADDRESS=" + bus.Address(); }
    std::string Ask(const std::string& service, const std::string& path,
                    const std::string& call) const {
        // Runs dbus-send against the private bus and returns its printed reply as text, which
        // Locks searches.
        return doubles::CommandOutput("dbus-send --bus=" + bus.Address() +
                                      " --print-reply --dest=" + service + " " + path + " " + call);
    }
    // The delay locks held now.
    std::size_t Locks() const {
        const std::string list = Ask("org.freedesktop.login1", "/org/freedesktop/login1",
                                     "org.freedesktop.login1.Manager.ListInhibitors");
        std::size_t count = 0;
        // Each inhibitor held in delay mode shows its mode as the quoted word delay in the reply,
        // so the count is the number of such quoted words.
        for (auto at = list.find("\"delay\""); at != std::string::npos;
             at = list.find("\"delay\"", at + 1)) {
            ++count;
        }
        return count;
    }

    // Declared before logind, so it is built first; the constructor needs its address to start the
    // double.
    doubles::PrivateBus bus;
    std::unique_ptr<doubles::ChildProcess> logind;
};

int MeasureWithTrayHost(int seconds, const std::string& systemBus) {
    veltaro::testing::TempFolder folder;
    const doubles::PrivateDisplay display;
    const doubles::PrivateBus bus(folder.Path(), "session");
    const fs::path watcherLog = folder.Path() / "watcher.log";
    const std::unique_ptr<doubles::ChildProcess> watcher =
        doubles::StartSniWatcher(bus.Address(), watcherLog);
    // The watcher logs ready once it serves; without it no icon could register.
    if (doubles::WaitForLine(watcherLog, "ready").empty()) {
        std::fprintf(stderr, "the tray host did not start\n");
        return 1;
    }
    // Both programs get the xcb platform on the private X server, the watcher's session bus and
    // the double's system bus.
    const std::vector<std::string> desktop = {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display.Name(),
                                              "DBUS_SESSION_BUS_ADDRESS=" + bus.Address(),
                                              systemBus};
    ProgramSandbox resident;
    ProgramSandbox bare(BARE_QT_TRAY_PROGRAM);
    pid_t residentPid = 0;
    pid_t barePid = 0;
    std::string residentItem;
    std::string bareItem;
    // Started one after the other, so the registration line found after each start belongs to that
    // program.
    const double residentRegistered =
        StartWithTray(resident, residentPid, desktop, watcherLog, residentItem);
    const double bareRegistered = StartWithTray(bare, barePid, desktop, watcherLog, bareItem);
    if (residentRegistered < 0 || bareRegistered < 0) {
        std::fprintf(stderr, "an icon did not register\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Pushes made during start-up and settling are taken here and subtracted, so only those within
    // the observed window count.
    const int pushesBefore = PushesBy(watcherLog, residentItem);
    std::printf("\nWith a tray host over %d s (xcb on Xvfb, StatusNotifierItem)\n", seconds);
    Figures residentFigures{};
    Figures bareFigures{};
    // The bare program is observed on a second thread, so both figures cover the same seconds.
    std::thread bareObserver([&] { bareFigures = Observe(barePid, seconds); });
    residentFigures = Observe(residentPid, seconds);
    bareObserver.join();
    const int pushes = PushesBy(watcherLog, residentItem) - pushesBefore;
    Print("veltaro", residentFigures);
    Print("bare Qt tray program", bareFigures);
    std::printf("%-28s %8.1f MiB\n", "resident memory above bare",
                residentFigures.residentMiB - bareFigures.residentMiB);
    // Scaled to a minute, e.g. 5 pushes in 30 s give 10 per minute.
    std::printf("%-28s %8.2f per minute (%d in %d s)\n", "icon and tooltip pushes",
                pushes * 60.0 / seconds, pushes, seconds);
    std::printf("%-28s %8.0f ms (bare Qt program: %.0f ms)\n", "start to icon registered",
                residentRegistered, bareRegistered);
    ::kill(residentPid, SIGTERM);
    ::kill(barePid, SIGTERM);
    // Waits for each terminated program so neither outlives the bench.
    resident.WaitForExit(residentPid);
    bare.WaitForExit(barePid);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Clamped to at least one second, so a zero or unparsable argument never makes Observe divide
    // by zero.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const veltaro::testing::TempFolder folder;
    const LogindDouble logind(folder.Path());
    ProgramSandbox resident;
    ProgramSandbox bare(BARE_QT_PROGRAM);
    // Only the resident program gets the double's system bus; the bare one starts with the
    // sandbox's defaults.
    const pid_t residentPid = resident.Start({logind.Variable()});
    const pid_t barePid = bare.Start();
    // Only the resident program is waited for; the bare one's start is not checked.
    if (!resident.WaitUntilRunning(residentPid)) {
        std::fprintf(stderr, "veltaro did not start\n");
        return 1;
    }
    // Let both settle: start-up work is not idle cost.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::printf("Idle cost over %d s (offscreen platform)\n", seconds);
    Figures residentFigures{};
    Figures bareFigures{};
    std::thread bareObserver([&] { bareFigures = Observe(barePid, seconds); });
    residentFigures = Observe(residentPid, seconds);
    bareObserver.join();
    Print("veltaro", residentFigures);
    Print("bare Qt Widgets program", bareFigures);
    std::printf("%-28s %8.1f MiB\n", "resident memory above bare",
                residentFigures.residentMiB - bareFigures.residentMiB);
    // Asked after the observation, while the program still runs, so it shows the locks it keeps
    // while idle.
    std::printf("%-28s %8zu\n", "logind delay locks held", logind.Locks());
    ::kill(residentPid, SIGTERM);
    ::kill(barePid, SIGTERM);
    resident.WaitForExit(residentPid);
    bare.WaitForExit(barePid);
    // The tray measurement's result, 1 on a failed start or registration, becomes the exit status.
    return MeasureWithTrayHost(seconds, logind.Variable());
}
