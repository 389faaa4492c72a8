/*
 * Runs the built companion program as a child process through posix_spawn, with chosen arguments
 * and environment and no shell, then checks its exit status and the stdout and stderr it leaves in
 * temporary files. RunProgram is the single entry point. By default it passes on the test's own
 * environment, and a test that gives its own list hands the child only those variables, which is
 * how TZ, the XDG folders and the locale are controlled. One test checks the usage report against
 * a Python reading of the log output. Others cover failure messages, a log with a pending record,
 * the choice of language, and where an installed copy finds its holiday file.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/boot_tag.h"
#include "platform/settings_store.h"
#include "recorder/data_files.h"
#include "recorder/record_file.h"
#include "recorder/recorder_test_support.h"

// The process environment, which the POSIX headers need not declare.
extern char** environ;

namespace veltaro {
namespace {

using testing::BytesOf;
using testing::LocalSeconds;
using testing::ReadBytes;
using testing::RunStartedAt;
using testing::TempFolder;
using testing::WriteBytes;

// exitStatus stays -1 unless the child exited normally, so a failed spawn or a signal shows up as
// a wrong status.
struct ProgramResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Copies each entry of environ; RunProgram uses this as its default, so a child sees the test's
// variables unless a test passes its own list.
std::vector<std::string> InheritedEnvironment() {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    return environment;
}

// Reads the whole file as text; a file that could not be opened gives an empty string.
std::string TextOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes the strings by non-const reference because data() must give char* for argv and envp. The
// pointers stay valid only while strings is left unchanged, and the trailing nullptr ends the list
// as exec-style calls require.
std::vector<char*> PointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Runs `program` with `arguments` and `environment`, no shell in between.
ProgramResult RunProgram(std::vector<std::string> arguments,
                         std::vector<std::string> environment = InheritedEnvironment(),
                         std::string program = VELTARO_CLI_PROGRAM) {
    // Arguments are taken by value, so putting the program in front as argv[0] leaves the caller's
    // vector alone, and posix_spawn does not search PATH, so program has to be a path. stdout and
    // stderr go to files rather than pipes, so the child can write any amount without blocking and
    // the parent reads only after waiting.
    TempFolder capture;
    const auto outFile = capture.Path() / "out";
    const auto errFile = capture.Path() / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    arguments.insert(arguments.begin(), std::move(program));
    std::vector<char*> argv = PointersTo(arguments);
    std::vector<char*> envp = PointersTo(environment);

    ProgramResult result;
    pid_t child = 0;
    // The file actions can be destroyed right after the call, since the child's descriptors are
    // set up by then.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The status is taken only when the spawn succeeded, waitpid returned this child and the child
    // exited normally; otherwise the -1 default stands.
    if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    }
    // The files are read after the wait, so the whole output is there; after a failed spawn they
    // may be absent and read as empty.
    result.out = TextOf(outFile);
    result.err = TextOf(errFile);
    return result;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// True only when the text ends at its first newline: "x\n" passes, while "a\nb\n" fails (first
// '\n' at 1, size 4), and "" or "x" fail.
bool IsOneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

// Python's own reading of `log --json` and `usage --csv`: the hours with sleep are each run's
// start-up to shutdown split at midnight, and the awake hours fall short of them by exactly the
// runs' time asleep, never more on any day.
constexpr const char* kUsageCheck = R"(
import csv, json, sys
from datetime import datetime, timedelta
runs = json.load(open(sys.argv[1]))
def days(path):
    return {row['period_start']: int(row['seconds']) for row in csv.DictReader(open(path))}
awake, whole = days(sys.argv[2]), days(sys.argv[3])
# The live run is this machine's: the days it may reach are left out.
uptime = float(open('/proc/uptime').read().split()[0])
live = (datetime.strptime(sys.argv[4], '%Y-%m-%d %H:%M:%S') -
        timedelta(seconds=uptime + 60)).strftime('%Y-%m-%d')
awake = {day: s for day, s in awake.items() if day < live}
whole = {day: s for day, s in whole.items() if day < live}
expected = dict.fromkeys(whole, 0)
asleep = 0
for run in runs:
    if run['status'] != 'logged':
        continue
    asleep += run['asleep_seconds'] or 0
    t = datetime.strptime(run['startup'], '%Y-%m-%d %H:%M:%S')
    end = t + timedelta(seconds=run['run_seconds'])
    if end.strftime('%Y-%m-%d') >= live:
        print('skip: the live run reaches back into the logged runs')
        sys.exit()
    while t < end:
        stop = min(end, datetime(t.year, t.month, t.day) + timedelta(days=1))
        expected[t.strftime('%Y-%m-%d')] += int((stop - t).total_seconds())
        t = stop
problems = []
if whole != expected:
    problems.append(f'with sleep {whole}, split by python {expected}')
if sum(whole.values()) - sum(awake.values()) != asleep:
    problems.append(f'awake {awake} is not {asleep} s short of {whole}')
problems += [f'{day} more awake than run' for day in awake if awake[day] > whole[day]]
print('\n'.join(problems) or 'ok')
)";

// Writes three runs into durmet.tm along with their stored states. It saves the log as JSON and
// the usage report as CSV with and without --with-sleep, then hands all three files and the fixed
// now to the Python script. The script prints "ok" when the hours agree, or "skip" when this
// machine's live run could reach the logged days.
TEST(CliProgramTest, UsageHoursAgreeWithPythonsReadingOfTheLog) {
    TempFolder folder;
    // Slept 03:00..06:00 the next day and an hour before; a run of the first states' version
    // asleep 2 of its 8 hours; a run without a state.
    const RunRecord placed = RunStartedAt(LocalSeconds(2008, 4, 28, 22, 0, 0), 10 * 3'600'000, 7);
    const RunRecord spread = RunStartedAt(LocalSeconds(2008, 4, 30, 20, 0, 0), 8 * 3'600'000, 8);
    const RunRecord unknown = RunStartedAt(LocalSeconds(2008, 5, 2, 10, 0, 0), 3 * 3'600'000, 9);
    WriteBytes(folder.Path() / "durmet.tm", BytesOf({placed, spread, unknown}));
    // The first two runs get a stored state and the third none, so the report has to handle runs
    // with and without a record of sleep.
    const std::vector<RunState> states{
        {placed.startTime, placed.bootTag, placed.durationMs, 4 * 3'600'000, 2, RunEnd::Shutdown,
         AwakeStretches{3 * 3'600'000, 8 * 3'600'000, 3 * 3'600'000}},
        {spread.startTime, spread.bootTag, spread.durationMs, 2 * 3'600'000, 1, RunEnd::Unclean,
         std::nullopt}};
    ASSERT_TRUE(AppendRunStates(RunStatesPath(folder.Path()), states, 0).stored);
    const std::string now = "2008-06-01 12:00:00";
    // The window reaches 35 days back from 2008-06-01, to about 27 April, so it covers every run
    // from 28 April on. The script adds to the day keys of the with-sleep report and can't print
    // "ok" if that report left out a run day.
    const std::vector<std::string> window{
        "--days", "35", "--now", now, "--csv", "--data-dir", folder.Path().string()};
    std::vector<std::string> withSleep = window;
    withSleep.push_back("--with-sleep");
    std::vector<std::string> awake = window;
    awake.insert(awake.begin(), "usage");
    withSleep.insert(withSleep.begin(), "usage");
    const std::filesystem::path files[] = {folder.Path() / "log.json", folder.Path() / "awake.csv",
                                           folder.Path() / "whole.csv", folder.Path() / "check.py"};
    // Each command's output goes to its own file for the script to read; any nonzero exit stops
    // the test before the comparison.
    for (const auto& [file, arguments] :
         {std::pair{files[0], std::vector<std::string>{"log", "--json", "--data-dir",
                                                       folder.Path().string()}},
          std::pair{files[1], awake}, std::pair{files[2], withSleep}}) {
        const ProgramResult result = RunProgram(arguments);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        std::ofstream(file) << result.out;
    }
    std::ofstream(files[3]) << kUsageCheck;

    // python3 is named by full path because posix_spawn does not search PATH.
    const ProgramResult check = RunProgram(
        {files[3].string(), files[0].string(), files[1].string(), files[2].string(), now},
        InheritedEnvironment(), "/usr/bin/python3");

    if (check.out.starts_with("skip")) {
        GTEST_SKIP() << check.out;
    }
    EXPECT_EQ(check.out, "ok\n") << check.err;
    // The two CSV reports must differ, so leaving out --with-sleep really removes the sleep.
    EXPECT_NE(TextOf(files[1]), TextOf(files[2])) << "the sleep is left out by default";
}

// Usage errors exit 2, and a durmet.tm that is a directory exits 1 for both the text and the CSV
// log. In each case stderr is exactly one line naming the offending word or file, and stdout stays
// empty.
TEST(CliProgramTest, FailuresExitWithOneLineNamingTheProblem) {
    TempFolder folder;
    const std::string badLogFolder = (folder.Path() / "bad").string();
    std::filesystem::create_directories(folder.Path() / "bad" / "durmet.tm");
    const struct {
        std::vector<std::string> arguments;
        int exitStatus;
        const char* named;
    } cases[] = {
        {{}, 2, "subcommand"},
        {{"frobnicate"}, 2, "'frobnicate'"},
        {{"log", "--bogus"}, 2, "'--bogus'"},
        {{"log", "--data-dir"}, 2, "--data-dir"},
        {{"log", "--lang", "fr"}, 2, "'fr'"},
        {{"log", "--data-dir", badLogFolder}, 1, "durmet.tm"},
        {{"log", "--csv", "--data-dir", badLogFolder}, 1, "durmet.tm"},
    };
    for (const auto& c : cases) {
        const ProgramResult result = RunProgram(c.arguments);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(result.exitStatus, c.exitStatus) << shown;
        EXPECT_TRUE(IsOneLine(result.err)) << shown << ": " << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << shown << ": " << result.err;
        EXPECT_EQ(result.out, "") << shown;
    }
}

TEST(CliProgramTest, HelpListsTheLogSubcommand) {
    const ProgramResult result = RunProgram({"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find("log [--data-dir DIR] [--csv | --json | --summary] [--lang zh|en]"),
              std::string::npos);
}

// A data folder that does not exist is not an error: the CSV holds the header and one row for the
// live run, numbered 1, with an empty shutdown field, and the folder is not created.
TEST(CliProgramTest, MissingDataFolderShowsOnlyTheLiveRun) {
    TempFolder folder;
    const ProgramResult result =
        RunProgram({"log", "--csv", "--data-dir", (folder.Path() / "absent").string()});

    EXPECT_EQ(result.exitStatus, 0);
    const auto lines = LinesOf(result.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "ordinal,startup,shutdown,run_seconds,cumulative_seconds,status,awake_seconds,"
              "asleep_seconds,end,longest_awake_seconds");
    EXPECT_EQ(lines[1].substr(0, 2), "1,");
    EXPECT_NE(lines[1].find(",,"), std::string::npos) << "no shutdown for the live run";
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "absent"));
}

// The pending record in tmptime2.tm is given thisBoot + 1, a boot other than the running one, so
// it is listed as a pending run beside the live one; a zero tag makes that impossible, hence the
// skip. Durations are cut to whole seconds: 3'600'999 ms gives 3600. 93'784'000 ms is 26 h 3 min 4
// s, so 08:00:00 on 2 March ends at 10:03:04 on 3 March. The cumulative column runs 3600, 97384,
// 108184.
TEST(CliProgramTest, LogsPastRunsAndAPendingOneWithoutWriting) {
    const std::uint32_t thisBoot = CurrentBootTag();
    if (thisBoot == 0) {
        GTEST_SKIP() << "the boot can't be told on this machine";
    }
    TempFolder folder;
    WriteBytes(folder.Path() / "durmet.tm",
               BytesOf({RunStartedAt(LocalSeconds(2008, 3, 1, 23, 30, 0), 3'600'999),
                        RunStartedAt(LocalSeconds(2008, 3, 2, 8, 0, 0), 93'784'000)}));
    const auto pending =
        BytesOf({RunStartedAt(LocalSeconds(2008, 4, 30, 20, 0, 0), 10'800'000, thisBoot + 1)});
    WriteBytes(folder.Path() / "tmptime2.tm", pending);

    const ProgramResult csv = RunProgram({"log", "--csv", "--data-dir", folder.Path().string()});
    const ProgramResult text = RunProgram({"log", "--data-dir", folder.Path().string()});

    EXPECT_EQ(csv.exitStatus, 0);
    const auto rows = LinesOf(csv.out);
    // A header and four rows: the two logged runs, the pending one, and the live run last.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], "1,2008-03-01 23:30:00,2008-03-02 00:30:00,3600,3600,logged,,,unknown,");
    EXPECT_EQ(rows[2], "2,2008-03-02 08:00:00,2008-03-03 10:03:04,93784,97384,logged,,,unknown,");
    EXPECT_EQ(rows[3], "3,2008-04-30 20:00:00,2008-04-30 23:00:00,10800,108184,pending,,,unknown,");
    EXPECT_EQ(rows[4].substr(0, 2), "4,");

    EXPECT_EQ(text.exitStatus, 0);
    const auto lines = LinesOf(text.out);
    ASSERT_EQ(lines.size(), 4 * 5 + 3u);
    EXPECT_EQ(lines[0], "The 1st startup");
    EXPECT_EQ(lines[18], "The 4th startup");
    // The live run has no shutdown time yet.
    EXPECT_EQ(lines[20], "Shutdown Time: Unknown");

    // Both listings only read: the pending file keeps its bytes and no tmptime1.tm appears.
    EXPECT_EQ(ReadBytes(folder.Path() / "tmptime2.tm"), pending);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "tmptime1.tm"));
}

// The resident program's stored language first, then the locale; --lang over both.
TEST(CliProgramTest, LanguageIsTheStoredOneElseTheLocaleUnlessGiven) {
    TempFolder folder;
    const std::string absent = (folder.Path() / "absent").string();
    const struct {
        std::optional<std::uint32_t> stored;
        std::vector<std::string> locale;
        std::vector<std::string> extra;
        const char* caption;
    } cases[] = {
        {std::nullopt, {"LANG=zh_CN.UTF-8"}, {}, "第 1 次启动"},
        {std::nullopt, {"LC_ALL=C.UTF-8", "LANG=zh_CN.UTF-8"}, {}, "The 1st startup"},
        {std::nullopt, {"LANG=de_DE.UTF-8"}, {}, "The 1st startup"},
        {std::nullopt, {"LANG=zh_CN.UTF-8"}, {"--lang", "en"}, "The 1st startup"},
        {std::nullopt, {}, {"--lang", "zh"}, "第 1 次启动"},
        {4, {"LANG=en_US.UTF-8"}, {}, "第 1 次启动"},
        {9, {"LANG=zh_CN.UTF-8"}, {}, "The 1st startup"},
        {7, {"LANG=zh_CN.UTF-8"}, {}, "The 1st startup"},
        {9, {"LANG=zh_CN.UTF-8"}, {"--lang", "zh"}, "第 1 次启动"},
    };
    // In these cases LC_ALL=C outranks LANG, and a German locale falls back to English.
    int run = 0;
    for (const auto& c : cases) {
        // Each case gets its own config folder, so a stored value never carries into a later case.
        const auto config = folder.Path() / ("config" + std::to_string(++run));
        if (c.stored) {
            // The value is written into the settings file under XDG_CONFIG_HOME/veltaro, which the
            // child is pointed at below.
            ASSERT_TRUE(FileSettingsStore(config / "veltaro" / "settings.reg")
                            .WriteDword("Language", *c.stored));
        }
        // The child's environment holds only TZ, XDG_CONFIG_HOME and the case's locale variables,
        // so nothing from the test's own environment decides the language.
        std::vector<std::string> environment = {"TZ=Asia/Shanghai",
                                                "XDG_CONFIG_HOME=" + config.string()};
        environment.insert(environment.end(), c.locale.begin(), c.locale.end());
        std::vector<std::string> arguments = {"log", "--data-dir", absent};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const ProgramResult result = RunProgram(arguments, environment);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(LinesOf(result.out).at(0), c.caption) << ::testing::PrintToString(environment);
    }
}

// A copy of the companion in a folder of its own, with the holiday fixture beside it.
class InstalledCopy {
public:
    // Lays out a prefix in a temporary folder, with the program in bin/ and the fixture holiday
    // file beside it; the data and config folders it names are not created here.
    InstalledCopy() {
        std::filesystem::create_directory(Program().parent_path());
        std::filesystem::copy_file(VELTARO_CLI_PROGRAM, Program());
        std::filesystem::copy_file(VELTARO_HOLIDAY_FIXTURE,
                                   Program().parent_path() / "Holiday.xml");
    }
    std::filesystem::path Program() const { return folder_.Path() / "bin" / "veltaro-cli"; }
    std::filesystem::path DataHome() const { return folder_.Path() / "data"; }
    std::filesystem::path ConfigHome() const { return folder_.Path() / "config"; }

    // Runs the copy with only TZ and XDG variables pointing into the prefix, so the result does
    // not depend on the test's own data or settings.
    ProgramResult Holidays() const {
        return RunProgram({"holidays", "2020-10-01", "--lang", "en"},
                          {"TZ=Asia/Shanghai", "XDG_DATA_HOME=" + DataHome().string(),
                           "XDG_CONFIG_HOME=" + ConfigHome().string()},
                          Program().string());
    }

private:
    TempFolder folder_;
};

// With a writable bin folder, the copy reads the Holiday.xml beside it.
TEST(CliProgramTest, ReadsTheDataOfTheResidentProgramAndCreatesNoFolder) {
    const InstalledCopy copy;
    const ProgramResult beside = copy.Holidays();
    EXPECT_EQ(beside.exitStatus, 0) << beside.err;
    EXPECT_EQ(beside.out,
              "1\t115\tNational Day\n1\t31\tInternational Music Day\n2\t207\tMid-Autumn "
              "Festival\n");

    // Permission bits don't stop root, so the read-only case only means something for other users.
    if (::geteuid() != 0) {
        // Installed read-only: the data folder would be $XDG_DATA_HOME/veltaro, not made yet.
        std::filesystem::permissions(
            copy.Program().parent_path(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        const ProgramResult installed = copy.Holidays();
        EXPECT_EQ(installed.exitStatus, 0) << installed.err;
        EXPECT_EQ(installed.out, "");
        // Write permission is restored so the temporary folder and the program inside it can be
        // removed.
        std::filesystem::permissions(copy.Program().parent_path(),
                                     std::filesystem::perms::owner_all);
    }
    // Neither run may create the XDG data or config folder.
    EXPECT_FALSE(std::filesystem::exists(copy.DataHome()));
    EXPECT_FALSE(std::filesystem::exists(copy.ConfigHome()));
}

// An installed companion whose user has no holiday file yet shows the festivals installed in
// <prefix>/share/veltaro, as the resident program's first file will hold them, and writes nothing.
TEST(CliProgramTest, WithoutAHolidayFileReadsTheInstalledOne) {
    const InstalledCopy copy;
    const std::filesystem::path beside = copy.Program().parent_path() / "Holiday.xml";
    const std::filesystem::path shipped =
        copy.Program().parent_path().parent_path() / "share" / "veltaro";
    std::filesystem::create_directories(shipped);
    // The fixture moves from beside the program to share/veltaro under the same prefix, so the
    // festivals printed can only come from there.
    std::filesystem::rename(beside, shipped / "Holiday.xml");

    const ProgramResult result = copy.Holidays();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out,
              "1\t115\tNational Day\n1\t31\tInternational Music Day\n2\t207\tMid-Autumn "
              "Festival\n");
    // The file beside the program must still be absent, so nothing was written back next to it.
    EXPECT_FALSE(std::filesystem::exists(beside));
}

}  // namespace
}  // namespace veltaro
