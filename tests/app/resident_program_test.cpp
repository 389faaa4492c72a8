// The real `veltaro` program, started and ended the ways a desktop session starts and ends it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "cli/log_report.h"
#include "cli/open_command.h"
#include "desktop_doubles.h"
#include "platform/boot_tag.h"
#include "platform/file_lock.h"
#include "platform/instance_channel.h"
#include "program_sandbox.h"
#include "recorder/data_files.h"
#include "recorder/record_file.h"
#include "recorder/run_record.h"
#include "silent_listener.h"
#include "tray/command_ids.h"

namespace veltaro {
namespace {

namespace fs = std::filesystem;
using testing::ProgramSandbox;
using testing::ReadText;

void WriteRecord(const fs::path& file, const RunRecord& record) {
    const RunRecordBytes bytes = SerializeRunRecord(record);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The log as whole records; a size that is no multiple of a record fails the test.
std::vector<RunRecord> ReadLog(const fs::path& file) {
    const std::string text = ReadText(file);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(bytes.size() % kRunRecordSize, 0u) << "the run log holds a partial record";
    std::vector<RunRecord> records;
    for (std::size_t at = 0; at + kRunRecordSize <= bytes.size(); at += kRunRecordSize) {
        records.push_back(DeserializeRunRecord(
            std::span<const std::uint8_t, kRunRecordSize>(bytes.data() + at, kRunRecordSize)));
    }
    return records;
}

// A run of an earlier boot: 2026-03-14 08:30:00, three hours long.
RunRecord EarlierRun(std::int64_t durationMs = 3 * 3600 * 1000) {
    RunRecord record;
    record.startTime = {0, 30, 8, 14, 2, 126, 6, 72, 0};
    record.bootTag = CurrentBootTag() ^ 0x5a5a5a5au;
    record.durationMs = durationMs;
    return record;
}

// Starts the sandbox's program with its stderr going to a file of the test's own.
class StderrOfProgram {
public:
    explicit StderrOfProgram(const fs::path& file) : file_(file), saved_(::dup(STDERR_FILENO)) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrOfProgram() { Restore(); }
    StderrOfProgram(const StderrOfProgram&) = delete;
    StderrOfProgram& operator=(const StderrOfProgram&) = delete;

    // The program's lines, once it ended.
    std::string Text() {
        Restore();
        return ReadText(file_);
    }

private:
    void Restore() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    fs::path file_;
    int saved_;
};

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

bool SameRun(const RunRecord& a, const RunRecord& b) {
    return SerializeRunRecord(a) == SerializeRunRecord(b);
}

void ExpectSettingsSavedByExit(const ProgramSandbox& sandbox) {
    const FileSettingsStore settings = sandbox.Settings();
    EXPECT_EQ(settings.ReadFourBytes("HWND"), 0u);
    EXPECT_EQ(settings.ReadDword("Language"), 9u);
    EXPECT_EQ(settings.ReadDword("RemindOnHour"), 1u);
    EXPECT_EQ(settings.ReadPathString("Background"),
              (sandbox.ProgramFolder() / "Background.bmp").string());
}

TEST(ResidentProgram, FirstStartWritesItsSettingsAndLogonEntry) {
    ProgramSandbox sandbox;
    const pid_t pid = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(pid));
    const FileSettingsStore settings = sandbox.Settings();
    EXPECT_EQ(settings.ReadPathString("Path"), sandbox.ProgramFolder().string() + "/");
    EXPECT_EQ(settings.ReadPathString("Version"), "6.0");
    const std::string text = ReadText(sandbox.ConfigHome() / "autostart" / "veltaro.desktop");
    EXPECT_NE(text.find((sandbox.ProgramFolder() / "veltaro").string()), std::string::npos);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
    EXPECT_TRUE(ReadLog(sandbox.ProgramFolder() / "durmet.tm").empty());
    const std::vector<RunRecord> heartbeat = ReadLog(sandbox.ProgramFolder() / "tmptime1.tm");
    ASSERT_EQ(heartbeat.size(), 1u);
    EXPECT_EQ(heartbeat[0].bootTag, CurrentBootTag());
}

TEST(ResidentProgram, DataFilesAreCreatedAndADamagedOneIsKeptAside) {
    ProgramSandbox sandbox;
    const fs::path folder = sandbox.ProgramFolder();
    const std::string damaged = "<Quorvane><RemindList><DateType><Item Message=\"a\">";
    std::ofstream(folder / "RemindInfo.xml") << damaged;
    StderrOfProgram err(sandbox.ConfigHome() / "stderr.txt");
    const pid_t pid = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(pid));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
    const std::string lines = err.Text();
    EXPECT_EQ(CountOf(lines, "veltaro: " + (folder / "RemindInfo.xml").string() +
                                 " is damaged (not a well-formed XML document); kept aside as "),
              1u)
        << lines;
    std::vector<std::string> keptAside;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("RemindInfo.xml.damaged-")) {
            keptAside.push_back(entry.path());
        }
    }
    ASSERT_EQ(keptAside.size(), 1u);
    EXPECT_EQ(ReadText(keptAside[0]), damaged);
    for (const char* name : {"RemindInfo.xml", "Holiday.xml"}) {
        EXPECT_NE(ReadText(folder / name).find("<Quorvane>"), std::string::npos) << name;
    }
}

// A data file that can't be read may hold every plan: the program runs on the defaults and says
// why once, and leaves the file, and whatever a planted link leads to, as it is.
TEST(ResidentProgram, AnUnreadableDataFileIsLeftAsItIsAndReportedOnce) {
    ProgramSandbox sandbox;
    const fs::path folder = sandbox.ProgramFolder();
    fs::create_directory(folder / "RemindInfo.xml");
    const fs::path outside = sandbox.ConfigHome() / "outside.xml";
    const std::string foreign = "<Quorvane><Holiday/></Quorvane>";
    testing::WriteText(outside, foreign);
    fs::create_symlink(outside, folder / "Holiday.xml");

    StderrOfProgram err(sandbox.ConfigHome() / "stderr.txt");
    const pid_t pid = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(pid));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);

    const std::string lines = err.Text();
    EXPECT_EQ(CountOf(lines, "veltaro: cannot read " + (folder / "RemindInfo.xml").string() +
                                 " (is a directory); running on the defaults"),
              1u)
        << lines;
    EXPECT_EQ(CountOf(lines, "veltaro: cannot read " + (folder / "Holiday.xml").string() +
                                 " (is a symbolic link"),
              1u)
        << lines;
    EXPECT_TRUE(fs::is_directory(folder / "RemindInfo.xml"));
    EXPECT_TRUE(fs::is_symlink(folder / "Holiday.xml"));
    EXPECT_EQ(ReadText(outside), foreign);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos)
            << entry.path();
    }
}

TEST(ResidentProgram, AnInstalledProgramSeedsTheFirstDataFilesFromItsShippedOnes) {
    ProgramSandbox sandbox;
    // Installed as <prefix>/program/veltaro beside <prefix>/share/veltaro/.
    const fs::path shipped = sandbox.ProgramFolder().parent_path() / "share" / "veltaro";
    fs::create_directories(shipped);
    const std::string festivals =
        "<Quorvane><Holiday><SolarHoliday><Month Index=\"10\"><Day Day=\"1\" Chinese=\"国庆节\" "
        "English=\"National Day\" ID=\"115\"/></Month></SolarHoliday></Holiday></Quorvane>";
    testing::WriteText(shipped / "Holiday.xml", festivals);
    testing::WriteText(shipped / "Background.bmp", "BM picture");
    const pid_t pid = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(pid));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
    // The data go to the user's data folder, even for a user who may write to the program's.
    const fs::path data = sandbox.DataHome() / "veltaro";
    EXPECT_EQ(ReadText(data / "Holiday.xml"), festivals);
    EXPECT_EQ(ReadText(data / "Background.bmp"), "BM picture");
    EXPECT_TRUE(fs::exists(data / "tmptime1.tm"));
    EXPECT_FALSE(fs::exists(sandbox.ProgramFolder() / "tmptime1.tm"));
    EXPECT_EQ(sandbox.Settings().ReadPathString("Background"), (data / "Background.bmp").string());
}

// A display that is named but can't be reached must not stop the recorder.
TEST(ResidentProgram, RunsWithoutWindowsWhenTheDisplayIsUnusable) {
    ProgramSandbox sandbox;
    const pid_t pid = sandbox.Start({"QT_QPA_PLATFORM", "DISPLAY=:97", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(sandbox.WaitUntilRunning(pid));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
}

// Every way the desktop ends the program runs the orderly exit, which saves the settings.
TEST(ResidentProgram, EveryEndRequestRunsTheExit) {
    const std::vector<std::pair<std::string, int>> endings = {
        {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}, {"Exit command", 0}};
    for (const auto& [name, signal] : endings) {
        SCOPED_TRACE(name);
        ProgramSandbox sandbox;
        const pid_t pid = sandbox.Start();
        ASSERT_TRUE(sandbox.WaitUntilRunning(pid));
        if (signal != 0) {
            ::kill(pid, signal);
        } else {
            int answer = -1;
            EXPECT_EQ(SendInstanceCommand(InstanceSocketPath(sandbox.RuntimeDir(), pid),
                                          kCommandExit, std::chrono::seconds(20), &answer),
                      SendOutcome::Answered);
            EXPECT_EQ(answer, 0);
            // The answer comes after the exit steps: the settings are already saved.
            EXPECT_EQ(sandbox.Hwnd(), 0u);
        }
        EXPECT_EQ(sandbox.WaitForExit(pid), 0);
        ExpectSettingsSavedByExit(sandbox);
    }
}

TEST(ResidentProgram, EarlierRunIsAppendedOnceAcrossRestarts) {
    ProgramSandbox sandbox;
    const fs::path folder = sandbox.ProgramFolder();
    WriteRecord(folder / "tmptime1.tm", EarlierRun(1000));
    WriteRecord(folder / "tmptime2.tm", EarlierRun());
    const pid_t first = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(first));
    // Started at once, inside the first heartbeat period of the first instance.
    const pid_t second = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(second));
    EXPECT_EQ(sandbox.WaitForExit(first), 0);
    const pid_t third = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(third));
    EXPECT_EQ(sandbox.WaitForExit(second), 0);
    ::kill(third, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(third), 0);
    const std::vector<RunRecord> log = ReadLog(folder / "durmet.tm");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(SameRun(log[0], EarlierRun()));
    ExpectSettingsSavedByExit(sandbox);
}

// "Background" is read before the hand-over, "Language" after the previous instance saved its own.
TEST(ResidentProgram, SettingsAreReadOnEachSideOfTheHandOver) {
    ProgramSandbox sandbox;
    const pid_t first = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(first));
    // Changed behind the running instance's back; its exit writes its own values over both.
    ASSERT_TRUE(sandbox.Settings().Write(
        {{"Language", DwordSetting(4)}, {"Background", StringSetting("/pictures/menu.bmp")}}));
    const pid_t second = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(second));
    EXPECT_EQ(sandbox.WaitForExit(first), 0);
    ::kill(second, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(second), 0);
    EXPECT_EQ(sandbox.Settings().ReadDword("Language"), 9u);
    EXPECT_EQ(sandbox.Settings().ReadPathString("Background"), "/pictures/menu.bmp");
}

TEST(ResidentProgram, TwoStartsAtOnceLeaveOneInstanceAndOneMerge) {
    ProgramSandbox sandbox;
    WriteRecord(sandbox.ProgramFolder() / "tmptime1.tm", EarlierRun());
    const pid_t a = sandbox.Start();
    const pid_t b = sandbox.Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t survivor = 0;
    while (std::chrono::steady_clock::now() < deadline && survivor == 0) {
        const std::uint32_t hwnd = sandbox.Hwnd().value_or(0);
        if ((hwnd == static_cast<std::uint32_t>(a) && !sandbox.IsAlive(b)) ||
            (hwnd == static_cast<std::uint32_t>(b) && !sandbox.IsAlive(a))) {
            survivor = static_cast<pid_t>(hwnd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(survivor, 0) << "no single instance remained";
    EXPECT_EQ(sandbox.WaitForExit(survivor == a ? b : a), 0);
    ::kill(survivor, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(survivor), 0);
    EXPECT_EQ(ReadLog(sandbox.ProgramFolder() / "durmet.tm").size(), 1u);
}

// A power cut can stop the program anywhere, even inside a write: whatever it leaves, the next
// start reads the log back as whole records, each one a run that really was.
TEST(ResidentProgram, KillAtRandomMomentsNeverCorruptsTheLog) {
    ProgramSandbox sandbox;
    const fs::path folder = sandbox.ProgramFolder();
    std::mt19937 random(20261211);
    std::uniform_int_distribution<int> delayMs(0, 900);
    constexpr int kStarts = 12;
    for (int start = 0; start < kStarts; ++start) {
        // Each start finds an earlier run waiting, so every start has something to merge.
        WriteRecord(folder / "tmptime1.tm", EarlierRun(1000 + start));
        WriteRecord(folder / "tmptime2.tm", EarlierRun(1000 + start));
        const pid_t pid = sandbox.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(pid, SIGKILL);
        sandbox.WaitForExit(pid);
    }
    const pid_t last = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(last));
    ::kill(last, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(last), 0);
    const std::vector<RunRecord> log = ReadLog(folder / "durmet.tm");
    EXPECT_GE(log.size(), 1u);
    EXPECT_LE(log.size(), static_cast<std::size_t>(kStarts));
    std::set<std::int64_t> runs;
    for (const RunRecord& record : log) {
        EXPECT_EQ(record.bootTag, EarlierRun().bootTag);
        EXPECT_GE(record.durationMs, 1000);
        EXPECT_LT(record.durationMs, 1000 + kStarts);
        EXPECT_TRUE(runs.insert(record.durationMs).second) << "a run was appended twice";
    }
}

// The settings file can't be written (here: a folder in its place), so "HWND" never names the
// running instance: each start must still find it by its socket and replace it.
TEST(ResidentProgram, StartsReplaceTheInstanceAlsoWhenTheSettingsCantBeSaved) {
    ProgramSandbox sandbox;
    fs::create_directories(sandbox.ConfigHome() / "veltaro" / "settings.reg");
    // A socket left by an instance that was killed: nobody listens, and the next start removes it.
    fs::create_directories(sandbox.RuntimeDir() / "veltaro");
    testing::WriteText(InstanceSocketPath(sandbox.RuntimeDir(), 999999), "");
    std::vector<pid_t> started;
    for (int start = 0; start < 5; ++start) {
        started.push_back(sandbox.Start());
        ASSERT_TRUE(sandbox.WaitUntilListening(started.back()));
    }
    for (std::size_t i = 0; i + 1 < started.size(); ++i) {
        EXPECT_EQ(sandbox.WaitForExit(started[i]), 0) << "start " << i;
    }
    EXPECT_TRUE(sandbox.IsAlive(started.back()));
    EXPECT_FALSE(fs::exists(InstanceSocketPath(sandbox.RuntimeDir(), 999999)));
    ::kill(started.back(), SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(started.back()), 0);
}

// A same-user process that connects and sends nothing must not stall the program: other commands
// are still carried out at once, and the silent connection is dropped after its deadline.
TEST(ResidentProgram, ASilentConnectionDoesNotStallTheProgram) {
    ProgramSandbox sandbox;
    const pid_t pid = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(pid));
    const fs::path socket = InstanceSocketPath(sandbox.RuntimeDir(), pid);
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socket.c_str());
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    EXPECT_EQ(SendInstanceCommand(socket, kCommandHide, std::chrono::milliseconds(500)),
              SendOutcome::Answered);
    char byte = 0;
    EXPECT_EQ(::read(silent, &byte, 1), 0) << "the silent connection is closed after its deadline";
    ::close(silent);
    EXPECT_EQ(SendInstanceCommand(socket, kCommandExit, std::chrono::seconds(10)),
              SendOutcome::Answered);
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
}

// A new start runs and is the one instance: `elder`, which can't answer, is ended.
void ExpectANewStartToReplace(ProgramSandbox& sandbox, pid_t elder) {
    const pid_t start = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(start));
    EXPECT_TRUE(sandbox.WaitForExit(elder).has_value());
    EXPECT_EQ(sandbox.Hwnd(), static_cast<std::uint32_t>(start));
    ::kill(start, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(start), 0);
}

// An elder the user stopped (SIGSTOP, or Ctrl-Z in a terminal) answers nothing, ever: the start
// goes on, and the stopped elder is ended, so one instance remains.
TEST(ResidentProgram, AStoppedElderIsEndedAndTheStartGoesOn) {
    ProgramSandbox sandbox;
    const pid_t elder = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(elder));
    ::kill(elder, SIGSTOP);
    ExpectANewStartToReplace(sandbox, elder);
}

// Whether `holder` was stopped while it held `lockFile`: watched from its start until it lets go
// (its instance socket, made under the lock, shows that it took it).
bool StopWhileHolding(pid_t holder, const fs::path& lockFile, const fs::path& socket) {
    const auto holds = [&] {
        const std::vector<pid_t> holders = LockHolders(lockFile);
        return std::find(holders.begin(), holders.end(), holder) != holders.end();
    };
    bool seen = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!holds()) {
            if (seen || fs::exists(socket)) {
                return false;
            }
            continue;
        }
        seen = true;
        ::kill(holder, SIGSTOP);
        if (holds()) {
            return true;
        }
        ::kill(holder, SIGCONT);
        return false;
    }
    return false;
}

// An elder stopped in the middle of its start, with the start lock held, does not hold up the
// next start: the lock's holder is ended.
TEST(ResidentProgram, AnElderStoppedDuringItsStartIsEndedAndTheStartGoesOn) {
    ProgramSandbox sandbox;
    const fs::path startLock = sandbox.ProgramFolder() / ".veltaro.lock";
    pid_t elder = 0;
    bool stopped = false;
    for (int attempt = 0; attempt < 5 && !stopped; ++attempt) {
        elder = sandbox.Start();
        stopped =
            StopWhileHolding(elder, startLock, InstanceSocketPath(sandbox.RuntimeDir(), elder));
        if (!stopped) {
            ::kill(elder, SIGTERM);
            ASSERT_TRUE(sandbox.WaitForExit(elder).has_value());
        }
    }
    ASSERT_TRUE(stopped) << "no start was seen holding its lock";
    ExpectANewStartToReplace(sandbox, elder);
}

// Sockets planted in the sockets' folder by another program of the user's, which never answers:
// no wait for them, they go, and their listener is left alone.
TEST(ResidentProgram, PlantedSilentSocketsGoWithoutStallingTheStart) {
    ProgramSandbox sandbox;
    ASSERT_TRUE(PrepareInstanceFolder(sandbox.RuntimeDir()));
    const fs::path planted = InstanceSocketPath(sandbox.RuntimeDir(), 4000000);
    const testing::SilentListener listener(planted);
    StderrOfProgram stderrFile(sandbox.RuntimeDir() / "stderr.txt");
    const pid_t start = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(start));
    EXPECT_FALSE(fs::exists(planted));
    EXPECT_TRUE(sandbox.IsAlive(listener.Pid()));
    ::kill(start, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(start), 0);
    EXPECT_NE(stderrFile.Text().find(planted.string() + " is no instance of this program"),
              std::string::npos);
}

// A link in place of the sockets' folder: said, replaced by a real folder, and the next start
// still finds the running instance.
TEST(ResidentProgram, ALinkInPlaceOfTheSocketsFolderLeavesOneInstance) {
    ProgramSandbox sandbox;
    fs::create_directories(sandbox.RuntimeDir() / "elsewhere");
    fs::create_directory_symlink(sandbox.RuntimeDir() / "elsewhere",
                                 sandbox.RuntimeDir() / "veltaro");
    StderrOfProgram stderrFile(sandbox.RuntimeDir() / "stderr.txt");
    const pid_t first = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilListening(first));
    const pid_t second = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(second));
    EXPECT_EQ(sandbox.WaitForExit(first), 0);
    ::kill(second, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(second), 0);
    EXPECT_FALSE(fs::is_symlink(sandbox.RuntimeDir() / "veltaro"));
    EXPECT_EQ(CountOf(stderrFile.Text(), "was a symbolic link"), 1u);
}

// The companion finds the program as a start finds its elder: settings that can't be written
// hold no "HWND", and the program runs all the same.
TEST(ResidentProgram, TheCompanionReachesTheProgramWhoseSettingsCantBeWritten) {
    ProgramSandbox sandbox;
    fs::create_directories(sandbox.ConfigHome() / "veltaro" / "settings.reg");
    const pid_t pid = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilListening(pid));
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(
        RunOpenCommand(std::vector<std::string>{"exit"}, {sandbox.Settings(), sandbox.RuntimeDir(),
                                                          in, out, err, [] { return false; }}),
        0)
        << err.str();
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
}

// A heartbeat file the program can't write, nor replace (here a folder in its place, which even
// root can't write): the run is kept in the stand-in folder, and both the program and the
// companion say so.
TEST(ResidentProgram, ARunTheDataFolderCantTakeIsKeptAsideAndSaidSo) {
    ProgramSandbox sandbox;
    fs::create_directory(sandbox.ProgramFolder() / "tmptime1.tm");
    const fs::path standIn =
        StandInFolder(sandbox.ProgramFolder().parent_path() / ".local" / "state",
                      sandbox.ProgramFolder().string() + "/");
    StderrOfProgram stderrFile(sandbox.RuntimeDir() / "stderr.txt");
    const pid_t pid = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilRunning(pid));
    std::optional<RunRecord> beat;
    for (int wait = 0; wait < 500 && !beat; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        beat = ReadHeartbeatRecord(HeartbeatPath(standIn, 2));
    }
    ASSERT_TRUE(beat) << "the heartbeat writes the stand-in";
    EXPECT_EQ(beat->bootTag, CurrentBootTag());

    std::ostringstream out;
    std::ostringstream err;
    const SystemClock clock;
    ASSERT_EQ(ReportRunLog({sandbox.ProgramFolder(), true, false, 9, standIn}, clock,
                           CurrentBootTag(), out, err),
              0);
    EXPECT_NE(out.str().find(",not recorded,"), std::string::npos) << out.str();
    ::kill(pid, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
    const std::string said = stderrFile.Text();
    EXPECT_NE(said.find("cannot write " + (sandbox.ProgramFolder() / "tmptime1.tm").string() +
                        ": is a directory; this run is kept in " + standIn.string()),
              std::string::npos)
        << said;
}

// Links planted where the data files belong must not make the program write anywhere else.
TEST(ResidentProgram, SymbolicLinksAtTheDataFilesAreLeftAlone) {
    ProgramSandbox sandbox;
    const fs::path folder = sandbox.ProgramFolder();
    const fs::path outside = sandbox.RuntimeDir() / "outside";
    fs::create_directories(outside);
    const char* names[] = {"durmet.tm", "tmptime1.tm", "tmptime2.tm", "pending.tm",
                           ".veltaro.lock"};
    for (const char* name : names) {
        WriteRecord(outside / name, EarlierRun());
        fs::create_symlink(outside / name, folder / name);
    }
    const pid_t pid = sandbox.Start();
    ASSERT_TRUE(sandbox.WaitUntilListening(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // a few heartbeats
    ::kill(pid, SIGTERM);
    EXPECT_EQ(sandbox.WaitForExit(pid), 0);
    for (const char* name : names) {
        EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
        const std::vector<RunRecord> content = ReadLog(outside / name);
        ASSERT_EQ(content.size(), 1u) << name;
        EXPECT_TRUE(SameRun(content[0], EarlierRun())) << name;
    }
}

// A program folder with plug-ins: a well-behaved one and a bad one, the companion beside the
// program (it looks for plug-ins where the program does), and a run of an earlier boot waiting in
// the heartbeat files.
class PluginTrouble {
public:
    explicit PluginTrouble(const std::string& bad) : bad_(bad) {
        // The crashes of the bad plug-ins leave no core files behind.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const fs::path plugins = sandbox.ProgramFolder() / "Plugin";
        fs::create_directories(plugins);
        for (const std::string& name : {std::string("single"), bad}) {
            fs::copy_file(fs::path(VELTARO_TEST_PLUGIN_FOLDER) / ("libtest_plugin_" + name + ".so"),
                          PluginFile(name));
        }
        fs::copy_file(VELTARO_CLI_PROGRAM, sandbox.ProgramFolder() / "veltaro-cli");
        WriteRecord(sandbox.ProgramFolder() / "tmptime1.tm", EarlierRun(1000));
        WriteRecord(sandbox.ProgramFolder() / "tmptime2.tm", EarlierRun());
    }

    fs::path PluginFile(const std::string& name) const {
        return sandbox.ProgramFolder() / "Plugin" / ("libtest_plugin_" + name + ".so");
    }
    fs::path BadPlugin() const { return PluginFile(bad_); }

    pid_t Start() { return sandbox.Start({"VELTARO_TEST_PLUGIN_LOG=" + calls.string()}); }

    // What `veltaro-cli plugins ARGUMENTS` prints, on the sandbox's files.
    std::string Companion(const std::string& arguments = "") const {
        return testing::CommandOutput("XDG_CONFIG_HOME='" + sandbox.ConfigHome().string() +
                                      "' XDG_DATA_HOME='" + sandbox.DataHome().string() + "' '" +
                                      (sandbox.ProgramFolder() / "veltaro-cli").string() +
                                      "' plugins " + arguments + " 2>&1");
    }

    // What the companion lists once it lists all of `parts` (the start that is coming up has
    // dealt with its plug-ins), or after ten seconds; an expected part missing fails the test.
    std::string CompanionOnceItLists(const std::vector<std::string>& parts) const {
        const auto listsAll = [&](const std::string& listing) {
            return std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
                return listing.find(part) != std::string::npos;
            });
        };
        std::string listing = Companion();
        for (int look = 0; look < 200 && !listsAll(listing); ++look) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            listing = Companion();
        }
        EXPECT_TRUE(listsAll(listing)) << listing;
        return listing;
    }

    // How many calls of the plug-in reached it so far.
    std::size_t CallsOf(const std::string& plugin) const {
        return CountOf(ReadText(calls), plugin + " ");
    }

    void ExpectWaitingRunRecorded() const {
        const std::vector<RunRecord> log = ReadLog(sandbox.ProgramFolder() / "durmet.tm");
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(SameRun(log[0], EarlierRun()));
    }

    void ExpectCurrentRunRecorded() const {
        const std::vector<RunRecord> heartbeat = ReadLog(sandbox.ProgramFolder() / "tmptime1.tm");
        ASSERT_EQ(heartbeat.size(), 1u);
        EXPECT_EQ(heartbeat[0].bootTag, CurrentBootTag());
    }

    // A start after the bad plug-in's trouble: it comes up, leaves the bad plug-in out and says
    // why, loads the other one and records the run.
    void ExpectNextStartLeavesItOut(const std::string& call) {
        StderrOfProgram stderrOfProgram(sandbox.ProgramFolder() / "stderr.txt");
        const std::size_t badCalls = CallsOf(bad_);
        const std::size_t callsBefore = testing::LinesOf(calls).size();
        const pid_t next = Start();
        ASSERT_TRUE(sandbox.WaitUntilRunning(next));
        // The other plug-in is loaded by this start, and the companion knows.
        EXPECT_NE(testing::WaitForLine(calls, "single SetLanguage", callsBefore), "");
        CompanionOnceItLists({"loaded      " + PluginFile("single").string() + "\n",
                              "skipped     " + BadPlugin().string() +
                                  ": the program ended during its call " + call});
        ::kill(next, SIGTERM);
        EXPECT_EQ(sandbox.WaitForExit(next), 0);
        EXPECT_EQ(CallsOf(bad_), badCalls) << "a skipped plug-in is not called";
        const std::string said = stderrOfProgram.Text();
        EXPECT_EQ(CountOf(said, BadPlugin().string() + " is left out"), 1u) << said;
        EXPECT_NE(said.find("--retry " + BadPlugin().filename().string()), std::string::npos);
        ExpectWaitingRunRecorded();
        ExpectCurrentRunRecorded();
        ExpectSettingsSavedByExit(sandbox);
    }

    void ExpectRetryTakesItOffTheSkipList() const {
        const std::string name = BadPlugin().filename().string();
        EXPECT_EQ(Companion("--retry " + name), name + " is tried again at Veltaro's next start\n");
        EXPECT_NE(Companion().find("found       " + BadPlugin().string()), std::string::npos);
        EXPECT_NE(Companion("--retry " + name).find("is not a skipped plug-in"), std::string::npos);
    }

    ProgramSandbox sandbox;
    fs::path calls = sandbox.ProgramFolder() / "plugin-calls.log";

private:
    std::string bad_;
};

// A plug-in that crashes or exits in its entry point or its registration ends the program once:
// the run waiting in the heartbeat files is recorded before any plug-in code runs.
TEST(ResidentProgram, APluginThatEndsTheProgramIsLeftOutFromTheNextStart) {
    const struct {
        const char* plugin;
        const char* call;
    } cases[] = {
        {"crash_in_entry", "veltaro_plugin_entry"},
        {"crash_in_register", "veltaro_plugin_register"},
        {"exit_in_entry", "veltaro_plugin_entry"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.plugin);
        PluginTrouble trouble(bad.plugin);
        const pid_t first = trouble.Start();
        const std::optional<int> status = trouble.sandbox.WaitForExit(first);
        ASSERT_TRUE(status) << "the bad plug-in ends the first start";
        EXPECT_NE(*status, 0);
        trouble.ExpectWaitingRunRecorded();
        trouble.ExpectNextStartLeavesItOut(bad.call);
        trouble.ExpectRetryTakesItOffTheSkipList();
    }
}

// A plug-in call that never returns does not keep the program from ending with its settings
// saved; the next start needs no wait and leaves the plug-in out.
TEST(ResidentProgram, APluginThatHangsDoesNotKeepTheProgramFromEnding) {
    const struct {
        const char* plugin;
        const char* hangsIn;
        const char* call;
    } cases[] = {
        {"block_in_register", "block_in_register Register", "veltaro_plugin_register"},
        {"block_in_uninitialize", "block_in_uninitialize Initialize", "Uninitialize"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.plugin);
        PluginTrouble trouble(bad.plugin);
        const pid_t first = trouble.Start();
        ASSERT_TRUE(trouble.sandbox.WaitUntilRunning(first));
        ASSERT_NE(testing::WaitForLine(trouble.calls, bad.hangsIn), "");
        ::kill(first, SIGTERM);
        // Far less than the old wait of the next start for a hung instance (30 s).
        EXPECT_EQ(trouble.sandbox.WaitForExit(first, std::chrono::seconds(5)), 0);
        ExpectSettingsSavedByExit(trouble.sandbox);
        trouble.ExpectWaitingRunRecorded();
        trouble.ExpectNextStartLeavesItOut(bad.call);
    }
}

// A newer start ends an instance whose UI thread hangs in a plug-in, and never runs beside it.
TEST(ResidentProgram, ANewerStartEndsAnInstanceStuckInAPlugin) {
    PluginTrouble trouble("block_in_register");
    const pid_t first = trouble.Start();
    ASSERT_TRUE(trouble.sandbox.WaitUntilRunning(first));
    ASSERT_NE(testing::WaitForLine(trouble.calls, "block_in_register Register"), "");
    const pid_t second = trouble.Start();
    // The stuck one has ended before the newer one writes itself into "HWND".
    ASSERT_TRUE(trouble.sandbox.WaitUntilRunning(second));
    EXPECT_FALSE(trouble.sandbox.IsAlive(first));
    EXPECT_EQ(trouble.sandbox.WaitForExit(first), 0);
    trouble.CompanionOnceItLists({"skipped     " + trouble.BadPlugin().string()});
    ::kill(second, SIGTERM);
    EXPECT_EQ(trouble.sandbox.WaitForExit(second), 0);
}

}  // namespace
}  // namespace veltaro
