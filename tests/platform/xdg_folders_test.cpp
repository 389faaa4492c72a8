/*
 * Tests for how home, data, runtime and private per-user folders are found and created. Most
 * checks pass an environment built by EnvironmentOf from a name-to-value map, so results do not
 * depend on the machine. Calls with no argument read the process's own environment instead, which
 * the build sets for the tests. The folder-creation checks work inside a TempFolder and look at
 * the resulting modes, owners and file kinds.
 */
#include "platform/xdg_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"

namespace veltaro {
namespace {

using std::filesystem::perms;
using testing::EnvironmentOf;
using testing::PermissionsOf;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// The expected config and data folders for one environment. An empty path means neither an XDG
// value nor HOME could supply one.
struct FolderCase {
    std::map<std::string, std::string> environment;
    std::filesystem::path config;
    std::filesystem::path data;
};

// For example, HOME "/home/u" alone gives "/home/u/.config" and "/home/u/.local/share". An
// absolute XDG value is used as it is. A relative HOME gives empty paths, as if HOME were unset.
TEST(XdgFolders, OwnAbsoluteValuesElseTheFoldersBelowHome) {
    const std::vector<FolderCase> cases = {
        {{{"HOME", "/home/u"}}, "/home/u/.config", "/home/u/.local/share"},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/x/cfg"}, {"XDG_DATA_HOME", "/x/data"}},
         "/x/cfg",
         "/x/data"},
        // Relative values are invalid and ignored.
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", "./data"}},
         "/home/u/.config",
         "/home/u/.local/share"},
        {{{"XDG_CONFIG_HOME", "/x/cfg"}}, "/x/cfg", ""},
        {{{"HOME", "relative"}}, "", ""},
        {{}, "", ""},
    };
    for (const auto& entry : cases) {
        const auto environment = EnvironmentOf(entry.environment);
        EXPECT_EQ(ConfigHome(environment), entry.config);
        EXPECT_EQ(DataHome(environment), entry.data);
    }
}

// The tests' own environment: a test that reached the user's real folders could change their
// settings, and one that ran in the machine's zone would pass or fail by where it runs.
TEST(XdgFolders, TestsRunWithTheBuildsOwnHomeZoneAndLocale) {
    // With no argument, ConfigHome reads the process environment. Its parent being "test-home"
    // shows that the build's folder, not the user's, is in effect.
    EXPECT_EQ(ConfigHome().parent_path().filename(), "test-home");
    EXPECT_EQ(DataHome().parent_path().filename(), "test-home");
    EXPECT_EQ(ProcessEnvironment("TZ"), "Asia/Shanghai");
    EXPECT_EQ(ProcessEnvironment("LC_ALL"), "C.UTF-8");
}

TEST(XdgDataFolders, HomeFirstThenTheSystemFoldersOrTheirDefault) {
    // The lookup answers only the two XDG data names and gives "" for anything else.
    const auto lookup = [](std::string dirs) {
        return [dirs](std::string_view name) -> std::string {
            if (name == "XDG_DATA_HOME")
                return "/home/u/.local/share";
            if (name == "XDG_DATA_DIRS")
                return dirs;
            return "";
        };
    };
    // An empty XDG_DATA_DIRS falls back to /usr/local/share then /usr/share, always after the data
    // home.
    EXPECT_EQ(XdgDataFolders(lookup("")),
              (std::vector<std::filesystem::path>{"/home/u/.local/share", "/usr/local/share",
                                                  "/usr/share"}));
    // Entries are split on colons. "relative" and the empty entry between "::" are dropped, and
    // the absolute ones keep their order.
    EXPECT_EQ(
        XdgDataFolders(lookup("/opt/share:relative::/usr/share")),
        (std::vector<std::filesystem::path>{"/home/u/.local/share", "/opt/share", "/usr/share"}));
}

TEST(RuntimeDir, TakesAnAbsoluteXdgRuntimeDir) {
    EXPECT_EQ(RuntimeDir(EnvironmentOf({{"XDG_RUNTIME_DIR", "/run/user/1000"}})), "/run/user/1000");
}

TEST(PrivateRuntimeFolder, IsCreatedPrivateAndRefusedWhenOthersCouldReachIt) {
    const TempFolder temp;
    const uid_t uid = ::getuid();
    // For uid 1000 the folder is "veltaro-1000" under the given base.
    const auto folder = temp.Path() / ("veltaro-" + std::to_string(uid));

    // The first call creates the folder with mode 0700. The second finds it and returns the same
    // path.
    EXPECT_EQ(PrivateRuntimeFolder(temp.Path(), uid), folder);
    EXPECT_EQ(PermissionsOf(folder), perms::owner_all);
    EXPECT_EQ(PrivateRuntimeFolder(temp.Path(), uid), folder);

    // The folder belongs to the real uid, so asking for uid + 1 is refused with an empty path.
    EXPECT_EQ(PrivateRuntimeFolder(temp.Path(), uid + 1), "") << "owned by someone else";

    // Mode 0750 lets the group in, which is enough to refuse it.
    std::filesystem::permissions(folder, perms::owner_all | perms::group_read | perms::group_exec);
    EXPECT_EQ(PrivateRuntimeFolder(temp.Path(), uid), "") << "open to the group";

    std::filesystem::remove(folder);
    std::filesystem::create_directory(temp.Path() / "elsewhere");
    std::filesystem::permissions(temp.Path() / "elsewhere", perms::owner_all);
    // The link points at a folder with mode 0700, yet is still refused, so the link is not
    // followed.
    std::filesystem::create_directory_symlink(temp.Path() / "elsewhere", folder);
    EXPECT_EQ(PrivateRuntimeFolder(temp.Path(), uid), "") << "a link";

    std::filesystem::remove(folder);
    WriteText(folder, "");
    EXPECT_EQ(PrivateRuntimeFolder(temp.Path(), uid), "") << "a file";
}

TEST(EnsurePrivateFolder, CreatesMissingFoldersPrivateAndLeavesExistingOnes) {
    const TempFolder temp;
    // The root is set to 0705 to show that an existing parent keeps its mode while each created
    // level gets 0700.
    std::filesystem::permissions(temp.Path(),
                                 perms::owner_all | perms::others_read | perms::others_exec);
    const auto nested = temp.Path() / "a" / "b" / "c";

    ASSERT_TRUE(EnsurePrivateFolder(nested));
    EXPECT_EQ(PermissionsOf(temp.Path() / "a"), perms::owner_all);
    EXPECT_EQ(PermissionsOf(nested), perms::owner_all);
    EXPECT_EQ(PermissionsOf(temp.Path()),
              perms::owner_all | perms::others_read | perms::others_exec);
    // A second call on folders that already exist succeeds and changes nothing.
    EXPECT_TRUE(EnsurePrivateFolder(nested));

    WriteText(temp.Path() / "plain", "");
    // A file in the way, a path below a file, and an empty path all fail.
    EXPECT_FALSE(EnsurePrivateFolder(temp.Path() / "plain"));
    EXPECT_FALSE(EnsurePrivateFolder(temp.Path() / "plain" / "below"));
    EXPECT_FALSE(EnsurePrivateFolder(""));
}

}  // namespace
}  // namespace veltaro
