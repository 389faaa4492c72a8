// Real plug-in libraries of every kind, loaded as the program loads them.
#include "plugins/shared_library_plugin.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "plugins/plugin_folders.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_skip_list.h"
#include "temp_folder.h"

namespace veltaro {
namespace {

using testing::ReadText;
using testing::TempFolder;

// For example, "single" becomes libtest_plugin_single.so in the build's test plug-in folder.
std::filesystem::path TestPlugin(const std::string& name) {
    return std::filesystem::path(VELTARO_TEST_PLUGIN_FOLDER) / ("libtest_plugin_" + name + ".so");
}

// A failed lookup is reported, and a path-plus-zero identity is returned so the test can go on.
LibraryIdentity Identity(const std::filesystem::path& file) {
    const std::optional<LibraryIdentity> identity = IdentityOfLibrary(file);
    EXPECT_TRUE(identity) << file;
    return identity.value_or(LibraryIdentity{file, 0});
}

// Each test gets its own folder. VELTARO_TEST_PLUGIN_LOG names the file whose lines the tests
// later compare against the calls made. The members must stay in this order, because log_,
// markerFile_ and marker_ are initialised from folder_ in declaration order.
class SharedLibraryPluginTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("VELTARO_TEST_PLUGIN_LOG", log_.c_str(), 1); }
    void TearDown() override { ::unsetenv("VELTARO_TEST_PLUGIN_LOG"); }

    PluginLoad Load(const std::filesystem::path& file) {
        return LoadPluginLibrary(Identity(file), marker_);
    }

    TempFolder folder_;
    std::filesystem::path log_ = folder_.Path() / "calls.log";
    std::filesystem::path markerFile_ = folder_.Path() / "plugin-call";
    PluginCallMarker marker_{markerFile_};
};

TEST_F(SharedLibraryPluginTest, LoadsAPluginAndCallsItThroughTheHost) {
    PluginHost host;
    // The expected log shows that adding a plug-in calls Initialize and then SetLanguage with this
    // value. Register only happens later, through RegisterPluginLibrary.
    host.AddPlugin(Load(TestPlugin("single")).plugin, 4);
    host.AddPlugin(Load(TestPlugin("submenu")).plugin, 4);
    RegisterPluginLibrary(Identity(TestPlugin("single")), marker_);

    const std::vector<MenuItem> items = host.BuildMenuItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].caption, "测试");
    ASSERT_EQ(items[1].children.size(), 4u);
    EXPECT_EQ(items[1].children[2].kind, MenuItemKind::Separator);
    EXPECT_FALSE(items[1].children[1].enabled);
    EXPECT_TRUE(items[1].children[1].checked);
    // In the expected log, 18000 reaches single's Execute 0 and 18002 reaches submenu's Execute
    // 102.
    EXPECT_TRUE(host.DispatchPluginCommand(18000));
    EXPECT_TRUE(host.DispatchPluginCommand(18002));
    // Unloading calls Uninitialize in the order the plug-ins were added.
    host.UnloadPlugins();

    EXPECT_EQ(ReadText(log_),
              "single Initialize\nsingle SetLanguage 4\nsubmenu Initialize\n"
              "submenu SetLanguage 4\nsingle Register\nsingle Execute 0\nsubmenu Execute 102\n"
              "single Uninitialize\nsubmenu Uninitialize\n");
    // Every call returned: nothing names a plug-in that brought the program down.
    EXPECT_FALSE(std::filesystem::exists(markerFile_));
    // RunningFor is false once every call has left.
    EXPECT_FALSE(marker_.RunningFor());
}

TEST_F(SharedLibraryPluginTest, APluginThatThrowsIsDisabledForTheRestOfTheRunAndLeavesTheMenu) {
    PluginHost host;
    host.AddPlugin(Load(TestPlugin("throwing")).plugin, 9);
    host.AddPlugin(Load(TestPlugin("single")).plugin, 9);
    // The throwing plug-in must still contribute items here; the menu shrinks from 3 to 2 only
    // after it is disabled.
    ASSERT_EQ(host.BuildMenuItems().size(), 3u);
    EXPECT_TRUE(host.DispatchPluginCommand(18000));
    EXPECT_TRUE(host.Records()[0].plugin->Disabled());
    // Its result is unchecked. The log shows it reached no plug-in: only one "throwing Execute 0",
    // and no Uninitialize for the disabled plug-in.
    host.DispatchPluginCommand(18000);

    // Its place goes, with no empty item left behind; the other plug-in keeps its own.
    const std::vector<MenuItem> items = host.BuildMenuItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].caption, "single");
    // Command 18000, which first went to the throwing plug-in, now belongs to single.
    EXPECT_EQ(items[0].command, 18000);
    EXPECT_EQ(items[1].kind, MenuItemKind::Separator);
    EXPECT_TRUE(host.DispatchPluginCommand(18000));
    host.UnloadPlugins();
    EXPECT_EQ(ReadText(log_),
              "throwing Initialize\nthrowing SetLanguage 9\nsingle Initialize\n"
              "single SetLanguage 9\nthrowing Execute 0\nsingle Execute 0\n"
              "single Uninitialize\n");
}

TEST_F(SharedLibraryPluginTest, ALibraryThatIsNoPluginSaysWhy) {
    const std::filesystem::path notALibrary = folder_.Path() / "notes.so";
    testing::WriteText(notALibrary, "not a library");
    // The loader's own words, from the loader itself.
    ASSERT_EQ(::dlopen(notALibrary.c_str(), RTLD_NOW | RTLD_LOCAL), nullptr);
    // Taking the text from dlopen here means the expected reason matches whatever this system's
    // loader reports.
    const std::string loaderSays = ::dlerror();
    const struct {
        std::filesystem::path file;
        std::string why;
    } cases[] = {
        {TestPlugin("other_category"), "of another plug-in category"},
        {TestPlugin("other_version"), "made for another version of the plug-in contract"},
        {notALibrary, "cannot be loaded: " + loaderSays},
    };
    for (const auto& library : cases) {
        const PluginLoad load = Load(library.file);
        EXPECT_EQ(load.plugin, nullptr) << library.file;
        EXPECT_EQ(load.notLoaded, library.why) << library.file;
    }
}

// A library that ends the process inside a call: the process's marker names the library and the
// call, and the next process finds it there. Each runs in a child of the test, as the program
// would run it.
TEST_F(SharedLibraryPluginTest, ACallThatEndsTheProcessIsFoundByTheNextOne) {
    const struct {
        const char* plugin;
        const char* call;
        bool registration;
    } cases[] = {
        {"crash_in_entry", "veltaro_plugin_entry", false},
        {"crash_in_register", "veltaro_plugin_register", true},
        {"exit_in_entry", "veltaro_plugin_entry", false},
    };
    for (const auto& library : cases) {
        const LibraryIdentity identity = Identity(TestPlugin(library.plugin));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            PluginCallMarker marker(markerFile_);
            // crash_in_register has to get through its entry call and die in registration, so it
            // goes through RegisterPluginLibrary.
            if (library.registration) {
                RegisterPluginLibrary(identity, marker);
            } else {
                LoadPluginLibrary(identity, marker);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << library.plugin;

        // A new marker in the parent reads the file the child left behind.
        PluginCallMarker next(markerFile_);
        const std::optional<PluginCall> left = next.TakeLeftBehind();
        ASSERT_TRUE(left) << library.plugin;
        EXPECT_EQ(left->library, identity);
        EXPECT_EQ(left->call, library.call);
        EXPECT_FALSE(next.TakeLeftBehind()) << "a marker is taken once";
    }
}

TEST(PluginCallMarker, NamesTheInnermostRunningCallAndTimesTheOutermost) {
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "marker";
    PluginCallMarker marker(file);
    EXPECT_FALSE(marker.RunningFor());
    const LibraryIdentity outer{"/plugins/outer.so", 1};
    // The tab, the newline and the negative value check that the marker file round-trips any path
    // and value.
    const LibraryIdentity inner{"/plugins/in\tner\n.so", -2};
    // Calls nest. While both are running, a separate reader sees the inner one. The file stays
    // until the outer call leaves.
    marker.Enter({outer, "Execute"});
    ASSERT_TRUE(marker.RunningFor());
    marker.Enter({inner, "GetName"});
    {
        const std::optional<PluginCall> seen = PluginCallMarker(file).TakeLeftBehind();
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->library, inner);
        EXPECT_EQ(seen->call, "GetName");
    }
    marker.Leave();
    EXPECT_TRUE(std::filesystem::exists(file)) << "the outer call still runs";
    marker.Leave();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(marker.RunningFor());
    // A damaged marker names nothing, and goes.
    testing::WriteText(file, "garbage\n");
    EXPECT_FALSE(marker.TakeLeftBehind());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PluginSkipList, SkipsTheSameFileOnlyUntilItChangesOrIsRetried) {
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "skipped";
    // The odd characters in the name check that Save and Load round-trip such paths.
    const LibraryIdentity crashing{folder.Path() / "crash\tin\nname.so", 1700000000123456789};
    const LibraryIdentity other{folder.Path() / "other.so", 5};
    {
        PluginSkipList list = PluginSkipList::Load(file);
        EXPECT_EQ(list.Find(crashing), nullptr);
        list.Add({crashing, "veltaro_plugin_entry"});
        list.Add({other, "Execute"});
        list.Add({other, "Uninitialize"});  // one entry per path, the latest
        ASSERT_TRUE(list.Save());
    }
    PluginSkipList list = PluginSkipList::Load(file);
    ASSERT_EQ(list.Entries().size(), 2u);
    ASSERT_NE(list.Find(crashing), nullptr);
    EXPECT_EQ(list.Find(crashing)->call, "veltaro_plugin_entry");
    EXPECT_EQ(list.Find(other)->call, "Uninitialize");
    // Entries match on path and modification value together, so the same path with a new value is
    // not skipped.
    EXPECT_EQ(list.Find({crashing.path, crashing.modified + 1}), nullptr)
        << "a fixed version is tried again";
    EXPECT_EQ(list.Remove("absent.so"), 0u);
    // Remove matches either a bare file name or a full path, and returns how many entries went.
    EXPECT_EQ(list.Remove("crash\tin\nname.so"), 1u);
    EXPECT_EQ(list.Remove(other.path.string()), 1u);
    EXPECT_TRUE(list.Entries().empty());
}

TEST_F(SharedLibraryPluginTest, OnlyFilesNobodyElseCanChangeAreTrusted) {
    const std::filesystem::path copy = folder_.Path() / "copy.so";
    std::filesystem::copy_file(TestPlugin("single"), copy);
    ::chmod(copy.c_str(), 0755);
    // 0755 is accepted. 0757 and 0775 are both reported as "writable by others", so group write is
    // refused too. A symlink is refused even though its target passes.
    EXPECT_EQ(RefusalOfPluginFile(copy), "");
    ::chmod(copy.c_str(), 0757);
    EXPECT_EQ(RefusalOfPluginFile(copy), "writable by others");
    ::chmod(copy.c_str(), 0775);
    EXPECT_EQ(RefusalOfPluginFile(copy), "writable by others");
    std::filesystem::create_symlink(TestPlugin("single"), folder_.Path() / "link.so");
    EXPECT_EQ(RefusalOfPluginFile(folder_.Path() / "link.so"), "not a regular file");
}

TEST(PluginFolders, BesideAWritableProgramElseTheInstalledAndTheUsersOwn) {
    // When the program's folder is writable (true), only its Plugin folder is used. Otherwise the
    // installed folder is used, followed by veltaro/Plugin under the data home.
    EXPECT_EQ(PluginFolders("/opt/veltaro/", true, "/home/u/.local/share"),
              (std::vector<std::filesystem::path>{"/opt/veltaro/Plugin"}));
    EXPECT_EQ(PluginFolders("/usr/bin/", false, "/home/u/.local/share"),
              (std::vector<std::filesystem::path>{"/usr/lib/veltaro/plugins",
                                                  "/home/u/.local/share/veltaro/Plugin"}));
    TempFolder folder;
    for (const char* name : {"b.so", "a.so", "readme.txt"}) {
        testing::WriteText(folder.Path() / name, "");
    }
    // Only .so files are kept, sorted by name, and a missing folder adds nothing.
    EXPECT_EQ(ListPluginFiles({folder.Path(), folder.Path() / "absent"}),
              (std::vector<std::filesystem::path>{folder.Path() / "a.so", folder.Path() / "b.so"}));
}

}  // namespace
}  // namespace veltaro
