// The process lists of the real /proc, with processes the test starts and ends.
#include "process/proc_process_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "child_processes.h"
#include "platform/interface_language.h"
#include "process/process_list.h"
#include "temp_folder.h"

namespace veltaro {
namespace {

using testing::HoldingChild;
using testing::TempFolder;

// A linear search; the lists here are one machine's process ids.
bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(ProcProcessSource, DescribesOwnProcessesAndSeesThemComeAndGo) {
    const ProcProcessSource source;
    // The constructor returns only after the child has written to the ready pipe, so its pid is
    // already under /proc.
    HoldingChild child;
    ASSERT_TRUE(Contains(source.ProcessIds(), child.Pid()));

    const std::optional<ProcessDescription> description = source.Describe(child.Pid());
    ASSERT_TRUE(description);
    // The child was forked without an exec, so its executable is the test program itself.
    EXPECT_EQ(description->path, std::filesystem::read_symlink("/proc/self/exe").string());
    // The test program's name is longer than the 15 bytes the kernel keeps: it is shown whole.
    EXPECT_EQ(description->name, description->path.substr(description->path.rfind('/') + 1));
    // Both ways of reading the start time must agree, or the identities the actions compare would
    // never match.
    EXPECT_EQ(source.StartTicks(child.Pid()), description->startTicks);
    const std::time_t now = std::time(nullptr);
    std::tm created = description->createTime;
    // mktime reads the tm as local time. The child started moments ago, so the two times lie
    // within 5 seconds.
    EXPECT_NEAR(static_cast<double>(std::mktime(&created)), static_cast<double>(now), 5.0);

    const int pid = child.Pid();
    ::kill(pid, SIGKILL);
    // Until it is reaped, the killed child stays a zombie with its /proc entry, so the checks
    // below must wait for waitpid.
    child.Reap();
    EXPECT_FALSE(Contains(source.ProcessIds(), pid));
    EXPECT_FALSE(source.Describe(pid));
    EXPECT_FALSE(source.StartTicks(pid));
}

TEST(ProcProcessSource, NamesAProgramAndAScriptPastTheKernelsFifteenBytes) {
    const TempFolder folder;
    const std::string program = folder.File("a-program-named-past-fifteen-bytes");
    // A copy of cat with a long name. Run by ProgramChild, it blocks reading the input pipe the
    // test holds open.
    std::filesystem::copy_file("/bin/cat", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    const std::string script = folder.File("a-script-named-past-fifteen-bytes.sh");
    // The kernel runs /bin/sh for the script, so the expected executable is the shell's canonical
    // path, while the name is the script's.
    testing::WriteText(script, "#!/bin/sh\nread line\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    const ProcProcessSource source;
    const struct {
        std::string started;
        const char* name;
        std::string executable;
    } cases[] = {
        {program, "a-program-named-past-fifteen-bytes", program},
        {script, "a-script-named-past-fifteen-bytes.sh",
         std::filesystem::canonical("/bin/sh").string()},
    };
    for (const auto& c : cases) {
        // The child is killed and reaped at the end of each pass, when the object goes out of
        // scope.
        testing::ProgramChild child({c.started});
        const std::optional<ProcessDescription> description = source.Describe(child.Pid());
        ASSERT_TRUE(description) << c.name;
        EXPECT_EQ(description->name, c.name);
        EXPECT_EQ(description->path, c.executable) << "the path column is the executable's";
    }
}

TEST(ProcProcessSource, ItsCensusChangesWhenAProcessStartsAndWhenItEnds) {
    const ProcProcessSource source;
    const std::optional<TaskCensus> before = source.Census();
    ASSERT_TRUE(before);
    auto child = std::make_unique<HoldingChild>();
    const std::optional<TaskCensus> running = source.Census();
    // Starting one child must change the census, and ending and reaping it must change it again.
    EXPECT_NE(running, before);
    child.reset();
    EXPECT_NE(source.Census(), running);
}

TEST(ProcProcessSource, ListsMappedFilesExecutableFirstAndEveryThread) {
    const TempFolder folder;
    const std::string mapped = folder.File("data.bin");
    // The file is 8192 bytes, more than the 4096 bytes the child maps.
    std::ofstream(mapped) << std::string(8192, 'x');
    const ProcProcessSource source;
    HoldingChild child(mapped);

    const std::vector<ModuleEntry> modules = source.Modules(child.Pid());
    ASSERT_FALSE(modules.empty());
    // The executable comes first even though the child also maps a data file and the libraries.
    EXPECT_EQ(modules.front().path, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_NE(std::find(modules.begin(), modules.end(), ModuleEntry{"data.bin", mapped}),
              modules.end());
    // ModuleRowsOf drops the executable's own entry, so it gives exactly one row fewer than
    // Modules.
    EXPECT_EQ(ModuleRowsOf(source, child.Pid()).size(), modules.size() - 1);

    // The second thread sleeps for 300 ms so that it still exists while Threads reads the list; it
    // is joined only after the read.
    std::thread second([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    const std::vector<ThreadEntry> threads = source.Threads(::getpid());
    second.join();
    EXPECT_GE(threads.size(), 2u);
    // The main thread's id equals the process id.
    EXPECT_NE(std::find_if(threads.begin(), threads.end(),
                           [](const ThreadEntry& thread) { return thread.id == ::getpid(); }),
              threads.end());
}

TEST(ProcProcessSource, KnowsWhoHoldsAFileOpen) {
    const TempFolder folder;
    const std::string file = folder.File("held.txt");
    std::ofstream(file) << "held";
    const ProcProcessSource source;
    // The holder keeps the file open until it is killed; the other child opens nothing.
    HoldingChild holder({}, file);
    HoldingChild other;
    EXPECT_TRUE(source.HoldsOpen(holder.Pid(), file));
    EXPECT_FALSE(source.HoldsOpen(other.Pid(), file));
}

TEST(ProcProcessSource, ANewChildIsANewLastRowAndAnEndedOneGoes) {
    const ProcProcessSource source;
    // A minimal view that only records pids in row order.
    struct Rows final : ProcessListView {
        std::size_t RowCount() const override { return pids.size(); }
        int PidAt(std::size_t row) const override { return pids[row]; }
        void AppendRow(const ProcessRow& row) override { pids.push_back(row.identity.pid); }
        void RemoveRow(std::size_t row) override {
            pids.erase(pids.begin() + static_cast<std::ptrdiff_t>(row));
        }
        std::string CountLine() const override { return {}; }
        void SetCountLine(const std::string&) override {}
        std::vector<int> pids;
    } rows;
    ProcessListMemory memory;
    // The first refresh fills the rows; `memory` carries what each refresh learned into the next.
    RefreshProcessList(rows, source, kLanguageEnglish, memory);
    auto child = std::make_unique<HoldingChild>();
    const int pid = child->Pid();

    const std::vector<int> before = rows.pids;
    RefreshProcessList(rows, source, kLanguageEnglish, memory);
    // Appended: only rows new to this refresh follow it, since other processes of the machine
    // may have started meanwhile.
    const auto row = std::find(rows.pids.begin(), rows.pids.end(), pid);
    ASSERT_NE(row, rows.pids.end());
    for (auto later = row; later != rows.pids.end(); ++later) {
        EXPECT_EQ(std::find(before.begin(), before.end(), *later), before.end()) << *later;
    }
    child.reset();
    // Reset kills and reaps the child, so the next refresh removes its row.
    RefreshProcessList(rows, source, kLanguageEnglish, memory);
    EXPECT_EQ(std::find(rows.pids.begin(), rows.pids.end(), pid), rows.pids.end());
}

}  // namespace
}  // namespace veltaro
