/*
 * These tests check the process menu and its prompts. StateOfProcessMenuItem decides whether a
 * menu item is enabled and checked from the list on show and the two-flag selection. HoldersToEnd
 * finds the processes that keep a file in use, and DeleteQuestion turns them into the warning
 * text. KillQuestion and ProcessGoneText name a process by name and id. StillRuns matches both the
 * id and the start ticks against a FakeProcessSource.
 */
#include "process/process_menu.h"

#include <gtest/gtest.h>

#include "fake_process_source.h"
#include "platform/interface_language.h"
#include "process/process_actions.h"

namespace veltaro {
namespace {

using testing::FakeProcessSource;

TEST(ProcessMenu, EnablesAndChecksByTheListOnShowAndTheSelection) {
    // Each case holds the expected enabled flag for every entry of commands, in the same order,
    // and the one command expected to be checked.
    struct Case {
        ShownList shown;
        MenuSelection selected;
        // Enabled: kill, delete, process list, module list, thread list, about, browse, property.
        std::vector<bool> enabled;
        int checked;
    };
    const int commands[] = {kKillProcess,    kDeleteFile, kShowProcessList, kShowModuleList,
                            kShowThreadList, kAboutFile,  kBrowseFile,      kFileProperty};
    const Case cases[] = {
        {ShownList::kProcesses, {false, false}, {0, 0, 1, 0, 0, 0, 0, 0}, kShowProcessList},
        {ShownList::kProcesses, {false, true}, {0, 0, 1, 0, 0, 0, 0, 0}, kShowProcessList},
        {ShownList::kProcesses, {true, false}, {1, 1, 1, 1, 1, 0, 1, 1}, kShowProcessList},
        {ShownList::kModules, {true, true}, {0, 1, 1, 1, 1, 0, 1, 1}, kShowModuleList},
        {ShownList::kModules, {true, false}, {0, 0, 1, 1, 1, 0, 0, 0}, kShowModuleList},
        {ShownList::kModules, {false, true}, {0, 1, 1, 0, 0, 0, 1, 1}, kShowModuleList},
        {ShownList::kThreads, {true, true}, {0, 0, 1, 1, 1, 0, 0, 0}, kShowThreadList},
        {ShownList::kThreads, {false, false}, {0, 0, 1, 0, 0, 0, 0, 0}, kShowThreadList},
    };
    for (const Case& c : cases) {
        // Streaming commands[i] into each expectation makes a failure name the command that broke.
        for (std::size_t i = 0; i < std::size(commands); ++i) {
            const ProcessMenuItemState state =
                StateOfProcessMenuItem(commands[i], c.shown, c.selected);
            EXPECT_EQ(state.enabled, c.enabled[i]) << commands[i];
            // Exactly one command, the one for the list on show, is checked; every other is
            // unchecked.
            EXPECT_EQ(state.checked, commands[i] == c.checked) << commands[i];
        }
    }
    // The count of all menu items is pinned here, which is more than the eight commands tried
    // above.
    EXPECT_EQ(ProcessMenuItems().size(), 11u);
}

TEST(DeleteQuestion, NamesTheMappingProcessesInListOrderThenThoseHoldingItOpen) {
    FakeProcessSource source;
    const std::string library = "/tmp/plugin.so";
    // Alpha and delta map the library by its exact path. Gamma maps a path that differs only in
    // letter case, so it must not count as a holder.
    source.Add(10, "alpha", {{"alpha", "/usr/bin/alpha"}, {"plugin.so", library}});
    source.Add(20, "beta", {{"beta", "/usr/bin/beta"}});
    source.Add(30, "gamma", {{"gamma", "/usr/bin/gamma"}, {"Plugin.so", "/tmp/Plugin.so"}});
    source.Add(40, "delta", {{"delta", "/usr/bin/delta"}, {"plugin.so", library}});
    // Beta maps nothing but keeps the library open, so it is listed last with the open flag set.
    source.processes[20].open.insert(library);
    const auto listedAs = [](int pid, const char* name) {
        // Start ticks are 100 plus the id, so delta becomes {40, 140}.
        return ListedProcess{{pid, 100 + pid}, name};
    };
    // The list order deliberately differs from the id order, to show that holders follow the list
    // and not the ids.
    const std::vector<ListedProcess> listed = {listedAs(40, "delta"), listedAs(20, "beta"),
                                               listedAs(30, "gamma"), listedAs(10, "alpha")};

    const std::vector<FileHolder> fromModules = HoldersToEnd(library, std::nullopt, listed, source);
    // The mapping holders come in list order: delta before alpha. The process that only has the
    // file open comes after them.
    EXPECT_EQ(fromModules, (std::vector<FileHolder>{{{40, 140}, "delta", false},
                                                    {{10, 110}, "alpha", false},
                                                    {{20, 120}, "beta", true}}));
    EXPECT_EQ(DeleteQuestion(fromModules, kLanguageEnglish),
              "If you delete this file from diskette. \nyou must kill following processes:\t\n\n"
              "delta\nalpha\nbeta (has it open)\n\nWarning: don't recover if you delete.");
    // Given gamma's own executable and gamma as the second argument, gamma is the only holder
    // returned.
    EXPECT_EQ(HoldersToEnd("/usr/bin/gamma", listed[2], listed, source),
              (std::vector<FileHolder>{{{30, 130}, "gamma", false}}));
    // With no holders, the text keeps its header and warning and names nobody.
    EXPECT_EQ(DeleteQuestion({}, kLanguageChinese),
              "如果要从磁盘删除此文件,必须结束下列进程:\t\n\n\n请注意:删除后将不能恢复");
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

TEST(ProcessQuestions, NameTheChosenProcessByNameAndId) {
    const ListedProcess process{{1200, 5}, "at-spi2-registryd"};
    const struct {
        int language;
        const char* label;
        const char* warningStart;
        const char* goneEnd;
    } cases[] = {
        {kLanguageEnglish, "at-spi2-registryd (PID 1200)", "WARNING: Terminating a process",
         " is no longer running: nothing was done."},
        {kLanguageChinese, "at-spi2-registryd (进程ID 1200)", "警告: 终止进程",
         " 已不在运行, 未做任何操作."},
    };
    for (const auto& c : cases) {
        const std::string question = KillQuestion(process, c.language);
        // The question is checked only at its start and its ending label, so the text in between
        // can change freely.
        EXPECT_TRUE(question.starts_with(c.warningStart)) << question;
        EXPECT_TRUE(question.ends_with(std::string("?\n\n") + c.label)) << question;
        EXPECT_EQ(ProcessGoneText(process, c.language), std::string(c.label) + c.goneEnd);
    }
}

TEST(ProcessIdentity, AProcessStillRunsOnlyWhileItsIdIsHeldByTheOneThatStartedThen) {
    FakeProcessSource source;
    source.Add(30, "zsh");
    // kStartTicks is the start value the fake gives a process it adds, so this identity matches
    // zsh as added.
    const ProcessIdentity zsh{30, FakeProcessSource::kStartTicks};
    EXPECT_TRUE(StillRuns(zsh, source));
    source.processes[30].startTicks += 1;  // ended, and its id went to a later process
    EXPECT_FALSE(StillRuns(zsh, source));
    // Once the id is gone entirely, the identity no longer runs either.
    source.End(30);
    EXPECT_FALSE(StillRuns(zsh, source));
    // Id 0 was never added, so it does not run.
    EXPECT_FALSE(StillRuns({0, 0}, source));
}

}  // namespace
}  // namespace veltaro
