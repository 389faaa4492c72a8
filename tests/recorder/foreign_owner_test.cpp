// Data files another user owns, as a `sudo veltaro` once leaves them (root's, mode 0600): the
// program runs as the user nobody in a child process, over files root made, and no later run may
// be lost. Root is needed to make another user's files, so these skip for anyone else.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "cli/log_report.h"
#include "recorder/data_files.h"
#include "recorder/record_file.h"
#include "recorder/recorder_test_support.h"
#include "recorder/run_log.h"

namespace veltaro {
namespace {

using testing::BytesOf;
using testing::FakeClock;
using testing::ReadBytes;
using testing::RunStartedAt;
using testing::TempFolder;
using testing::WriteBytes;

constexpr uid_t kNobody = 65534;
constexpr std::int64_t kNow = 1209614400;
constexpr std::uint64_t kUptimeMs = 300'000;
const RunRecord kLogged = RunStartedAt(1209400000, 7'200'000, 0x1110);
// The run of the `sudo` start, which root's heartbeat files hold.
const RunRecord kRootsRun = RunStartedAt(1209556800, 10'800'000, 0x1111);

// The run a start in boot `boot` makes, `days` days after kNow: up five minutes.
RunRecord RunOfBoot(std::uint32_t boot, int days) {
    return RunStartedAt(kNow + days * 86400 - kUptimeMs / 1000, kUptimeMs, boot);
}

class ForeignOwnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "only root can make files of another user";
        }
        // Nobody must reach the folders below the test's own.
        ::chmod(root_.Path().c_str(), 0755);
        std::filesystem::create_directory(Data());
        std::filesystem::create_directory(State());
        ::chown(State().c_str(), kNobody, kNobody);
    }

    std::filesystem::path Data() const { return root_.Path() / "data"; }
    std::filesystem::path State() const { return root_.Path() / "state"; }
    std::filesystem::path StandIn() const { return StandInFolder(State(), Data()); }
    std::filesystem::path DataFile(const char* name) const { return Data() / name; }

    void Own(const std::filesystem::path& path, uid_t owner, mode_t mode) const {
        ASSERT_EQ(::chown(path.c_str(), owner, owner), 0) << path;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }

    // The program's start in boot `boot`, `days` days after kNow, as the user nobody; what it
    // said about the run's place.
    std::string StartAsNobody(std::uint32_t boot, int days) {
        int channel[2];
        EXPECT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                ::setresuid(kNobody, kNobody, kNobody) != 0) {
                ::_exit(2);
            }
            const FakeClock clock(kNow + days * 86400, kUptimeMs);
            const LoadedRunLog loaded = LoadRunLog(clock, boot, Data(), StandIn());
            const bool written =
                ::write(channel[1], loaded.notRecorded.data(), loaded.notRecorded.size()) >= 0;
            ::_exit(written ? 0 : 3);
        }
        ::close(channel[1]);
        std::string said;
        char buffer[512];
        for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
            said.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return said;
    }

    TempFolder root_;
};

// Keeps the test's own view of the log apart from the huge-page allocator of the records.
std::vector<RunRecord> LoggedRuns(const std::filesystem::path& data) {
    const RunLogRead log = ReadRunLog(RunLogPath(data));
    return {log.records.begin(), log.records.end()};
}

TEST_F(ForeignOwnerTest, RootsHeartbeatFilesInTheUsersFolderAreKeptAsideAndMadeAnew) {
    Own(Data(), kNobody, 0755);
    WriteBytes(DataFile("durmet.tm"), BytesOf({kLogged}));
    Own(DataFile("durmet.tm"), kNobody, 0600);
    for (const char* name : {"tmptime1.tm", "tmptime2.tm"}) {
        WriteBytes(DataFile(name), BytesOf({kRootsRun}));
        Own(DataFile(name), 0, 0600);
    }

    EXPECT_EQ(StartAsNobody(0x2222, 0), "");
    for (const char* name : {"tmptime1.tm", "tmptime2.tm"}) {
        struct stat info {};
        ASSERT_EQ(::stat(DataFile(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kNobody) << name;
        EXPECT_EQ(ReadBytes(DataFile(name)), BytesOf({RunOfBoot(0x2222, 0)})) << name;
    }
    // Root's files keep what they held, aside.
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Data())) {
        if (entry.path().filename().string().find(".unwritable-") != std::string::npos) {
            EXPECT_EQ(ReadBytes(entry.path()), BytesOf({kRootsRun})) << entry.path();
            ++aside;
        }
    }
    EXPECT_EQ(aside, 2);

    EXPECT_EQ(StartAsNobody(0x3333, 1), "");
    EXPECT_EQ(StartAsNobody(0x4444, 2), "");
    EXPECT_EQ(LoggedRuns(Data()),
              (std::vector<RunRecord>{kLogged, RunOfBoot(0x2222, 0), RunOfBoot(0x3333, 1)}));
}

// Nobody may write nothing in root's folder: the runs wait in the stand-in, the user is told why,
// and once the folder is the user's, every run reaches the log, once.
TEST_F(ForeignOwnerTest, RunsOfAFolderTheUserCantWriteWaitAsideUntilItIsTheirs) {
    WriteBytes(DataFile("durmet.tm"), BytesOf({kLogged}));
    Own(DataFile("durmet.tm"), 0, 0644);
    for (const char* name : {"tmptime1.tm", "tmptime2.tm"}) {
        WriteBytes(DataFile(name), BytesOf({kRootsRun}));
        Own(DataFile(name), 0, 0644);
    }

    const std::string said = StartAsNobody(0x2222, 0);
    EXPECT_NE(said.find("cannot write " + DataFile("tmptime1.tm").string()), std::string::npos)
        << said;
    EXPECT_NE(said.find(StandIn().string()), std::string::npos) << said;
    // The companion marks the live run.
    std::ostringstream out;
    std::ostringstream err;
    const FakeClock clock(kNow, kUptimeMs);
    LogOptions options{Data(), true, false, kLanguageEnglish, StandIn()};
    ASSERT_EQ(ReportRunLog(options, clock, 0x2222, out, err), 0);
    EXPECT_NE(out.str().find(",not recorded,"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("not recorded: " + said), std::string::npos) << err.str();

    EXPECT_NE(StartAsNobody(0x3333, 1), "");
    EXPECT_EQ(LoggedRuns(Data()), (std::vector<RunRecord>{kLogged}));

    for (const auto& entry : std::filesystem::directory_iterator(Data())) {
        Own(entry.path(), kNobody, 0600);
    }
    Own(Data(), kNobody, 0755);
    EXPECT_EQ(StartAsNobody(0x4444, 2), "");
    EXPECT_EQ(LoggedRuns(Data()), (std::vector<RunRecord>{kLogged, kRootsRun, RunOfBoot(0x2222, 0),
                                                          RunOfBoot(0x3333, 1)}));
    EXPECT_FALSE(std::filesystem::exists(HeartbeatPath(StandIn(), 1)));
    EXPECT_FALSE(std::filesystem::exists(PendingRunsPath(StandIn())));
}

}  // namespace
}  // namespace veltaro
