// Icons by desktop entry and the facts of a file, over real folders and files.
#include "process/desktop_entry_icons.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "process/file_facts.h"
#include "temp_folder.h"

namespace veltaro {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteText;

// The cases cover a plain word, a quoted path that keeps its space, and a backslash-escaped quote
// inside quotes that comes out as a bare quote. They also check that env and its NAME=VALUE words
// are skipped, and that a blank line gives "".
TEST(ProgramOfExecLine, TakesTheFirstWordPastEnvAndQuotes) {
    const struct {
        const char* exec;
        const char* program;
    } cases[] = {
        {"gedit %U", "gedit"},
        {"\"/opt/My Editor/edit\" --new %F", "/opt/My Editor/edit"},
        {"\"/opt/q\\\"uote/run\"", "/opt/q\"uote/run"},
        {"env LANG=C GDK_BACKEND=x11 /usr/bin/tool -x", "/usr/bin/tool"},
        {"  ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgramOfExecLine(c.exec), c.program) << c.exec;
    }
}

class DesktopEntryIconsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two data folders, each with an applications folder (home also has a nested one), and a
        // bin folder that Icons uses as the search path.
        for (const char* name : {"home/applications/sub", "system/applications", "bin"}) {
            fs::create_directories(folder.Path() / name);
        }
        // The space in the name makes the quoting in Exec matter.
        editor = WriteText(folder.Path() / "bin" / "my editor", "#!/bin/sh\n");
        const std::string tool = WriteText(folder.Path() / "real-tool", "#!/bin/sh\n");
        // bin/tool is a link to real-tool outside bin. The entry's bare "tool" is only found by
        // searching bin and resolving the link to the canonical path the test asks with.
        fs::create_symlink(tool, folder.Path() / "bin" / "tool");
        // The same entry name sits in both folders with different icons. The Desktop Action
        // section has its own Exec, which must not count as the entry's.
        Entry("home/applications/editor.desktop",
              "[Desktop Entry]\nType=Application\nIcon=accessories-text-editor\nExec=\"" + editor +
                  "\" %F\n[Desktop Action new]\nExec=other\n");
        Entry("system/applications/editor.desktop",
              "[Desktop Entry]\nType=Application\nIcon=hidden-by-home\nExec=\"" + editor + "\"\n");
        // This entry sits in a nested folder and names its program through env and a bare name.
        Entry("home/applications/sub/tool.desktop",
              "[Desktop Entry]\nType=Application\nIcon=/icons/tool.png\nTryExec=tool\n"
              "Exec=env LANG=C tool --x\n");
        // not-installed lies on no searched folder, so it can only match by the executable's file
        // name.
        Entry("system/applications/absent.desktop",
              "[Desktop Entry]\nType=Application\nIcon=absent-icon\nExec=not-installed\n");
        // Type=Link, so its Exec must never match even though it names a program.
        Entry("system/applications/link.desktop",
              "[Desktop Entry]\nType=Link\nIcon=link-icon\nExec=linked\n");
    }
    void Entry(const std::string& name, const std::string& text) {
        WriteText(folder.Path() / name, text);
    }
    DesktopEntryIcons Icons() const {
        // The folder order sets precedence: home before system. The search path lists bin and then
        // a folder that doesn't exist, which the lookup must get past.
        return DesktopEntryIcons({folder.Path() / "home", folder.Path() / "system"},
                                 (folder.Path() / "bin").string() + ":/nonexistent");
    }

    TempFolder folder;
    std::string editor;
};

TEST_F(DesktopEntryIconsTest, MatchesTheExecutableByPathOrByName) {
    const DesktopEntryIcons icons = Icons();
    // canonical also resolves any link in the temporary folder's own path, so it compares equal to
    // what the lookup resolves.
    const std::string realTool = fs::canonical(folder.Path() / "real-tool").string();
    const struct {
        std::string executable;
        std::string icon;
    } cases[] = {
        {editor, "accessories-text-editor"},          // an earlier folder hides a later entry
        {realTool, "/icons/tool.png"},                // found on the path, link resolved
        {"/elsewhere/not-installed", "absent-icon"},  // by name when not on the path
        {"/usr/bin/linked", ""},                      // not an application
        {"/usr/bin/other", ""},                       // an action's Exec is not the entry's
        {"/usr/bin/unknown", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(icons.IconNameFor(c.executable), c.icon) << c.executable;
    }
}

TEST(FileFacts, SizeOwnerPermissionsAndModifiedTime) {
    const TempFolder folder;
    const std::string file = WriteText(folder.Path() / "lib.so", "12345");
    ::chmod(file.c_str(), 0640);
    // Access and modification times both go to the epoch, so the modified text depends only on the
    // time zone.
    const timespec times[2] = {{0, 0}, {0, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);

    const std::optional<FileFacts> facts = ReadFileFacts(file);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->size, 5u);
    EXPECT_EQ(facts->owner, ::getpwuid(::getuid())->pw_name);
    EXPECT_EQ(facts->permissions, "-rw-r----- (0640)");
    EXPECT_EQ(facts->modified, "1970/01/01 08:00:00");  // TZ is Asia/Shanghai in the tests
    // For 01777 the type letter is d and all nine bits read rwx; the sticky bit shows only in the
    // four-digit octal "1777".
    EXPECT_EQ(PermissionText(S_IFDIR | 01777), "drwxrwxrwx (1777)");
    // A file that doesn't exist gives an empty optional rather than zeroed facts.
    EXPECT_FALSE(ReadFileFacts(folder.File("absent")));
}

}  // namespace
}  // namespace veltaro
