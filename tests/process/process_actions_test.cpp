// The actions on real child processes and real files.
#include "process/process_actions.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "child_processes.h"
#include "process/proc_process_source.h"
#include "temp_folder.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;
using testing::HoldingChild;
using testing::TempFolder;

// The start ticks fall back to -1 when they can't be read.
ProcessIdentity IdentityOf(int pid, const ProcessSource& source) {
    return {pid, source.StartTicks(pid).value_or(-1)};
}

TEST(ProcessActions, EndsTheChosenProcessAndNothingWhenItIsGoneOrItsIdWasTaken) {
    const ProcProcessSource source;
    HoldingChild child;
    const ProcessIdentity chosen = IdentityOf(child.Pid(), source);
    // The same pid with start ticks one off stands for a process that reused the id. It must come
    // back as gone, and no signal may be sent.
    EXPECT_EQ(EndProcess({chosen.pid, chosen.startTicks + 1}, source), EndOutcome::kGone)
        << "a process that started at another time holds the id";
    EXPECT_EQ(::kill(child.Pid(), 0), 0) << "and it lives on";
    EXPECT_EQ(EndProcess(chosen, source), EndOutcome::kEnded);
    // Reap returns true here, so the child ended by a signal.
    EXPECT_TRUE(child.Reap());
    EXPECT_EQ(EndProcess(chosen, source), EndOutcome::kGone);
    // kill treats pid 0 as the caller's process group and -1 as every process it may signal, so
    // both must count as gone.
    EXPECT_EQ(EndProcess({0, 0}, source), EndOutcome::kGone);
    EXPECT_EQ(EndProcess({-1, 0}, source), EndOutcome::kGone) << "never every process";
}

// Run as an ordinary user (root could end it): the first process of the system is not ours.
TEST(ProcessActions, AnotherUsersProcessIsRefused) {
    const ProcProcessSource source;
    struct stat init {};
    // Skipped as root, when /proc/1 can't be stat'ed, or when it belongs to the test's own user.
    if (::geteuid() == 0 || ::stat("/proc/1", &init) != 0 || init.st_uid == ::geteuid()) {
        GTEST_SKIP() << "needs a process of another user and no privilege over it";
    }
    const ProcessIdentity first = IdentityOf(1, source);
    if (first.startTicks < 0) {
        GTEST_SKIP() << "the first process can't be seen";
    }
    EXPECT_EQ(EndProcess(first, source), EndOutcome::kRefused);
}

TEST(ProcessActions, DeletesALibraryAfterEndingTheThreeProcessesThatMapIt) {
    const TempFolder folder;
    const std::string library = folder.File("shared.so");
    std::ofstream(library) << std::string(8192, 'x');
    ::chmod(library.c_str(), 0444);  // read-only: made writable before it goes
    // The children are started in an order that differs from the listed order below, so the result
    // can only follow the list.
    HoldingChild first(library);
    HoldingChild unrelated;
    HoldingChild second(library);
    HoldingChild opener({}, library);
    HoldingChild third(library);
    const ProcProcessSource source;
    const auto listedAs = [&source](const HoldingChild& child, const char* name) {
        return ListedProcess{IdentityOf(child.Pid(), source), name};
    };
    const std::vector<ListedProcess> listed = {listedAs(third, "third"), listedAs(unrelated, "x"),
                                               listedAs(first, "first"), listedAs(opener, "opener"),
                                               listedAs(second, "second")};

    const std::vector<FileHolder> holders = HoldersToEnd(library, std::nullopt, listed, source);

    // The three processes that map the file come first, in listed order (indexes 0, 2, 4). The one
    // that only has it open comes last, marked true, and the unrelated child is left out.
    EXPECT_EQ(holders, (std::vector<FileHolder>{{listed[0].identity, "third", false},
                                                {listed[2].identity, "first", false},
                                                {listed[4].identity, "second", false},
                                                {listed[3].identity, "opener", true}}));
    // The last argument is 100 ms.
    EXPECT_TRUE(DeleteFileAfterEnding(library, holders, source, 100ms));
    EXPECT_FALSE(std::filesystem::exists(library));
    // Each holder must have ended by a signal, not have been left running.
    for (HoldingChild* ended : {&first, &second, &third, &opener}) {
        EXPECT_TRUE(ended->Reap());
    }
    EXPECT_EQ(::kill(unrelated.Pid(), 0), 0) << "a process that didn't hold the file lives on";
}

TEST(ProcessActions, AFileThatCantBeDeletedIsReported) {
    const TempFolder folder;
    const std::string notAFile = folder.File("folder");
    std::filesystem::create_directory(notAFile);
    const ProcProcessSource source;
    // With no holders, a folder can't be deleted as a file and an absent file reports false too;
    // the folder stays.
    EXPECT_FALSE(DeleteFileAfterEnding(notAFile, {}, source, 0ms));
    EXPECT_FALSE(DeleteFileAfterEnding(folder.File("absent"), {}, source, 0ms));
    EXPECT_TRUE(std::filesystem::exists(notAFile));
}

}  // namespace
}  // namespace veltaro
