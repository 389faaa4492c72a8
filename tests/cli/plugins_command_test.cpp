// `plugins` over a plug-in folder of the test's own and the host's files as a start left them.
#include "cli/plugins_command.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <sstream>

#include "plugins/plugin_skip_list.h"
#include "plugins/plugin_status.h"
#include "temp_folder.h"

namespace veltaro {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// What one run of the command left behind: its exit status and the whole text it wrote to each
// stream, so tests can compare the output exactly.
struct PluginsResult {
    int status;
    std::string out;
    std::string err;
};

// Each test gets a fresh temporary folder holding a program folder with a "Plugin" subfolder for
// libraries, and the state-file paths under "config".
class PluginsCommandTest : public ::testing::Test {
protected:
    // Only the plug-in folder is created here; each test creates the folder of whichever state
    // file it writes.
    void SetUp() override { fs::create_directories(plugins); }

    // Writes a file whose content is its own name, then sets its permission bits; the default 0644
    // gives others no write bit, while 0666 is what makes the first test report "writable by
    // others".
    fs::path AddLibrary(const std::string& name, mode_t mode = 0644) {
        const fs::path file = plugins / name;
        testing::WriteText(file, name);
        ::chmod(file.c_str(), mode);
        return file;
    }

    // Puts "--data-dir <program>" in front of the test's arguments so the command reads this
    // test's program folder; the vector is taken by value, so the caller's list stays as it was.
    PluginsResult Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--data-dir", program.string()});
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunPluginsCommand(
            arguments, {program.string() + "/", folder.Path() / "data"}, files, out, err);
        return {status, out.str(), err.str()};
    }

    // Declared first because the members below are built from its path, and members are
    // initialised in declaration order.
    TempFolder folder;
    fs::path program = folder.Path() / "program";
    fs::path plugins = program / "Plugin";
    PluginStateFiles files = PluginStateFilesIn(folder.Path() / "config");
};

// Each library stands for one outcome, and the expected lines follow the a_ to f_ order of their
// names; f_fresh.so has no record at all and comes out as "found".
TEST_F(PluginsCommandTest, ListsEveryLibraryWithWhatBecameOfIt) {
    // PluginStatusFile writes into this folder, so the folder has to exist first.
    fs::create_directories(files.status.parent_path());
    const fs::path refused = AddLibrary("a_refused.so", 0666);
    const fs::path notLoaded = AddLibrary("b_not_loaded.so");
    const fs::path skipped = AddLibrary("c_skipped.so");
    const fs::path changed = AddLibrary("d_changed.so");
    const fs::path loaded = AddLibrary("e_loaded.so");
    const fs::path fresh = AddLibrary("f_fresh.so");
    {
        // The block ends the status file object's lifetime before the skip list is touched and the
        // command runs.
        PluginStatusFile status(files.status);
        status.Record({notLoaded, PluginOutcome::kNotLoaded, "no veltaro_plugin_entry"});
        status.Record({loaded, PluginOutcome::kLoaded, ""});
        // d_changed.so is recorded as skipped, but its skip entry below carries an older
        // modification time, so the listing reports it as merely found, not skipped.
        status.Record({changed, PluginOutcome::kSkipped, "an older version crashed"});
    }
    PluginSkipList skipList = PluginSkipList::Load(files.skipList);
    // This entry matches the library's current identity, so it is listed as skipped, and the call
    // name "Execute" appears in the message.
    skipList.Add({*IdentityOfLibrary(skipped), "Execute"});
    // Skipped as it was; the file has changed since.
    skipList.Add({{changed, IdentityOfLibrary(changed)->modified - 1}, "Execute"});
    // If the skip list cannot be saved, the listing would not show the skips, so the test stops
    // here.
    ASSERT_TRUE(skipList.Save());

    // a_refused.so has no record and no skip entry; it is reported only because of its 0666 mode.
    const PluginsResult result = Run({});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "refused     " + refused.string() + ": writable by others\n" + "not-loaded  " +
                  notLoaded.string() + ": no veltaro_plugin_entry\n" + "skipped     " +
                  skipped.string() +
                  ": the program ended during its call Execute (a crash, an exit or a hang)\n" +
                  "found       " + changed.string() + ": not loaded by Veltaro yet\n" +
                  "loaded      " + loaded.string() + "\n" + "found       " + fresh.string() +
                  ": not loaded by Veltaro yet\n");
}

TEST_F(PluginsCommandTest, RetryTakesOneOffTheSkipList) {
    fs::create_directories(files.skipList.parent_path());
    const fs::path skipped = AddLibrary("crashing.so");
    const fs::path other = AddLibrary("other.so");
    PluginSkipList skipList = PluginSkipList::Load(files.skipList);
    // Skip entries pair a library's identity with the name of the call during which the program
    // ended.
    skipList.Add({*IdentityOfLibrary(skipped), "veltaro_plugin_entry"});
    skipList.Add({*IdentityOfLibrary(other), "GetName"});
    ASSERT_TRUE(skipList.Save());

    // --retry takes the bare file name, not the full path.
    const PluginsResult retried = Run({"--retry", "crashing.so"});
    EXPECT_EQ(retried.status, 0);
    EXPECT_EQ(retried.out, "crashing.so is tried again at Veltaro's next start\n");
    // Reloading from disk shows that the removal was saved, and that only the named entry went.
    const PluginSkipList after = PluginSkipList::Load(files.skipList);
    EXPECT_EQ(after.Find(*IdentityOfLibrary(skipped)), nullptr);
    EXPECT_NE(after.Find(*IdentityOfLibrary(other)), nullptr);

    // The order matters: the first case retries crashing.so again after the retry above already
    // removed it, so that retry is refused.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } bad[] = {
        {{"--retry", "crashing.so"},
         "veltaro-cli plugins: 'crashing.so' is not a skipped plug-in\n"},
        {{"--retry"}, "veltaro-cli plugins: --retry needs a plug-in's file name\n"},
        {{"extra"}, "veltaro-cli plugins: unexpected argument 'extra'\n"},
    };
    for (const auto& c : bad) {
        const PluginsResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.error;
        EXPECT_EQ(result.err, c.error);
    }
}

}  // namespace
}  // namespace veltaro
