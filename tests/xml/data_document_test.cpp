// Loading the program's data files at start-up: nothing the user wrote is ever lost, and a file
// that can't be read is never taken for a damaged one.
#include "xml/data_document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "temp_folder.h"

namespace veltaro {
namespace {

using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// The default document is a root holding an empty RemindList; tests look for RemindList to tell
// that the default is what was loaded.
constexpr std::string_view kDefault = "<Quorvane><RemindList></RemindList></Quorvane>";
// Default text with no shipped file to seed from.
const DataDocumentContent kFresh = {kDefault, {}};
constexpr std::int64_t kNow = 1704135845;  // 2024-01-02 03:04:05 in Asia/Shanghai
// kMend may write: it creates the file, keeps a damaged file aside and replaces it. kReadOnly, the
// companion's use, loads the same content but never writes.
constexpr auto kMend = DataDocumentUse::kMend;
constexpr auto kReadOnly = DataDocumentUse::kReadOnly;

// Names are sorted so the comparison doesn't depend on directory order; this is used to prove that
// no backup or temporary file was left beside the data file.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class DataDocument : public ::testing::Test {
protected:
    DataDocumentLoadResult Load(DataDocumentUse use = kMend,
                                const DataDocumentContent& fresh = kFresh) {
        // Every load uses the fixed kNow, which keeps the names of kept-aside files predictable.
        return LoadDataDocument(root, file, fresh, use, kNow);
    }

    TempFolder folder;
    // Declared after `folder`, so it is initialised from the folder's path, since members
    // initialise in declaration order.
    std::filesystem::path file = folder.Path() / "RemindInfo.xml";
    CTessvarXmlParse root;
};

TEST_F(DataDocument, ExistingFileIsLoadedAndLeftAlone) {
    WriteText(file, "<Quorvane><Plan/></Quorvane>");
    for (const DataDocumentUse use : {kMend, kReadOnly}) {
        // Both uses load a readable file as it is, leave its bytes unchanged and report nothing.
        EXPECT_EQ(Load(use).outcome, DataDocumentLoad::kLoaded);
        EXPECT_EQ(root.GetChild("Plan").GetName(), "Plan");
        EXPECT_EQ(ReadText(file), "<Quorvane><Plan/></Quorvane>");
        EXPECT_EQ(DataDocumentLoadReport(file, Load(use)), "");
    }
}

// The editor allows 500 date plans with messages of any length: a well-formed file of several
// megabytes is the user's plans, not damage.
TEST_F(DataDocument, ALargeWellFormedFileIsLoaded) {
    std::string plans;
    // Five messages of 600 KiB make about 3 MB of text, which must load as kLoaded and leave no
    // side file.
    const std::string message(600 * 1024, 'm');
    for (int plan = 0; plan < 5; ++plan) {
        plans += "<Item Hour=\"8\">" + message + "</Item>";
    }
    const std::string text =
        "<Quorvane><RemindList><DateType>" + plans + "</DateType></RemindList></Quorvane>";
    WriteText(file, text);
    EXPECT_EQ(Load().outcome, DataDocumentLoad::kLoaded);
    EXPECT_EQ(root.GetChild("RemindList").GetChild("DateType").GetChildCount(), 5);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"RemindInfo.xml"});
}

TEST_F(DataDocument, MissingFileGetsTheDefaultSavedAtOncePrivateWhateverTheUmask) {
    // With umask 0, a create mode would be left open to all, yet the file must still be 0600. The
    // mask is restored right after the load so later tests keep theirs.
    const mode_t previousMask = ::umask(0);
    const DataDocumentLoadResult result = Load();
    ::umask(previousMask);
    EXPECT_EQ(result.outcome, DataDocumentLoad::kCreated);
    EXPECT_EQ(root.GetChild("RemindList").GetName(), "RemindList");
    CTessvarXmlParse reread;
    ASSERT_TRUE(reread.LoadFile(file.string()));
    EXPECT_EQ(reread.GetChildCount(), 1);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Masking with 07777 drops the file-type bits and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(DataDocument, AShippedFileSeedsANewFileAsItIsUnlessItIsUnusable) {
    const std::string festivals = "<Quorvane><Holiday><Shipped/></Holiday></Quorvane>\n";
    const auto shipped = WriteText(folder.Path() / "shipped.xml", festivals);
    ASSERT_EQ(Load(kMend, {kDefault, shipped}).outcome, DataDocumentLoad::kCreated);
    // The shipped text is copied byte for byte, trailing newline included.
    EXPECT_EQ(ReadText(file), festivals);
    EXPECT_EQ(root.GetChild("Holiday").GetChildCount(), 1);

    // The companion reads the same first content, and writes nothing.
    std::filesystem::remove(file);
    // Read-only use reports kMissing but still loads the shipped content in memory.
    ASSERT_EQ(Load(kReadOnly, {kDefault, shipped}).outcome, DataDocumentLoad::kMissing);
    EXPECT_EQ(root.GetChild("Holiday").GetChildCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(file));

    // A truncated or empty shipped file is not copied; the default is written instead.
    for (const std::string unusable : {"<Quorvane><Holiday>", ""}) {
        WriteText(shipped, unusable);
        std::filesystem::remove(file);
        ASSERT_EQ(Load(kMend, {kDefault, shipped}).outcome, DataDocumentLoad::kCreated);
        EXPECT_EQ(ReadText(file), kDefault);
        EXPECT_EQ(root.GetChild("RemindList").GetName(), "RemindList");
    }
}

TEST_F(DataDocument, DamagedFileIsKeptAsideBeforeTheDefaultReplacesIt) {
    file = folder.Path() / "Holiday.xml";
    // An unclosed root and text after the root both count as damage.
    for (const std::string damaged : {"<Quorvane><Item>", "<Quorvane><Item/></Quorvane>x"}) {
        WriteText(file, damaged);
        const DataDocumentLoadResult result = Load();
        EXPECT_EQ(result.outcome, DataDocumentLoad::kReplacedDamaged);
        EXPECT_EQ(root.GetChild("RemindList").GetName(), "RemindList");
        EXPECT_EQ(ReadText(result.keptAside), damaged);
    }
    // The second damaged copy of the same second does not replace the first.
    const std::string aside = file.string() + ".damaged-20240102-030405";
    EXPECT_EQ(ReadText(aside), "<Quorvane><Item>");
    EXPECT_EQ(ReadText(aside + "-2"), "<Quorvane><Item/></Quorvane>x");
    CTessvarXmlParse reread;
    EXPECT_TRUE(reread.LoadFile(file.string()));
    // The replacement is well formed, so loading it again reports nothing.
    EXPECT_EQ(DataDocumentLoadReport(file, Load()), "");
    WriteText(file, "<Quorvane>");
    EXPECT_EQ(DataDocumentLoadReport(file, Load()),
              file.string() + " is damaged (not a well-formed XML document); kept aside as " +
                  aside + "-3 and replaced by the defaults");
}

TEST_F(DataDocument, TheCompanionLeavesADamagedFileAsItIs) {
    WriteText(file, "<Quorvane><Item>");
    // Read-only use reports the damage but neither moves nor rewrites the file.
    EXPECT_EQ(Load(kReadOnly).outcome, DataDocumentLoad::kDamaged);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"RemindInfo.xml"});
    EXPECT_EQ(ReadText(file), "<Quorvane><Item>");
}

// A file that can't be read may still hold every plan: it is left where it is, untouched, and
// the program runs on the default in memory.
TEST_F(DataDocument, UnreadableFileIsLeftAsItIsAndReportedWithItsReason) {
    // Target of the symbolic-link case; it must come through unchanged.
    const auto outside = WriteText(folder.Path() / "outside.xml", "<Quorvane><Mine/></Quorvane>");
    const struct {
        std::string_view what;
        std::function<void()> plant;
        std::string reason;
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(file); }, "is a directory"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
        {"a symbolic link", [&] { std::filesystem::create_symlink(outside, file); },
         "is a symbolic link, which is not followed"},
        {"over the size cap",
         [&] {
             // The file holds kMaxXmlDocumentBytes spaces plus the tags, so it is over the cap by
             // the length of the tags.
             WriteText(file, "<Quorvane>" + std::string(kMaxXmlDocumentBytes, ' ') + "</Quorvane>");
         },
         "over the size cap"},
        // Anyone could have planted its plans (a daily Shutdown).
        {"writable by others",
         [&] {
             WriteText(file, "<Quorvane><RemindList><Plan/></RemindList></Quorvane>");
             std::filesystem::permissions(file, std::filesystem::perms::others_write,
                                          std::filesystem::perm_options::add);
         },
         "writable by others"},
        {"writable by the group",
         [&] {
             // Group-write is reported with the same reason as other-write.
             WriteText(file, "<Quorvane><RemindList><Plan/></RemindList></Quorvane>");
             std::filesystem::permissions(file, std::filesystem::perms::group_write,
                                          std::filesystem::perm_options::add);
         },
         "writable by others"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with nothing at the path; the planted folder is empty, so remove can
        // delete it.
        std::filesystem::remove(file);
        c.plant();
        // symlink_status records a link as a link, not as what it points to.
        const auto before = std::filesystem::symlink_status(file).type();
        // FIFOs and folders have no size to compare, so 0 skips the check below. is_regular_file
        // follows the link, so the link case records the target's size.
        const std::uintmax_t size =
            std::filesystem::is_regular_file(file) ? std::filesystem::file_size(file) : 0;
        // Both uses refuse the file with the same reason and run on the default in memory.
        for (const DataDocumentUse use : {kMend, kReadOnly}) {
            const DataDocumentLoadResult result = Load(use);
            EXPECT_EQ(result.outcome, DataDocumentLoad::kUnreadable);
            ASSERT_TRUE(result.failure);
            EXPECT_EQ(result.failure->Reason(), c.reason);
            EXPECT_EQ(root.GetChild("RemindList").GetName(), "RemindList");
        }
        // The type, size and folder listing are unchanged: no aside copy was made and no new file
        // was created.
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), before);
        if (size != 0) {
            EXPECT_EQ(std::filesystem::file_size(file), size);
        }
        EXPECT_EQ(FolderEntries(folder.Path()),
                  (std::vector<std::string>{"RemindInfo.xml", "outside.xml"}));
        ::testing::internal::CaptureStderr();
        ReportDataDocumentLoad(file, Load());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "veltaro: cannot read " + file.string() + " (" + c.reason +
                      "); running on the defaults, the file is left as it is\n");
        std::filesystem::remove(file);
    }
    // Nothing was written through the link.
    EXPECT_EQ(ReadText(outside), "<Quorvane><Mine/></Quorvane>");
}

TEST_F(DataDocument, AFileOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can make a file of another user";
    }
    WriteText(file, "<Quorvane><RemindList><Plan/></RemindList></Quorvane>");
    // Needs root to give the file to another uid and gid.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    for (const DataDocumentUse use : {kMend, kReadOnly}) {
        const DataDocumentLoadResult result = Load(use);
        EXPECT_EQ(result.outcome, DataDocumentLoad::kUnreadable);
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->Reason(), "owned by another user");
        // Root holds the default's empty RemindList, not the refused file's Plan.
        EXPECT_EQ(root.GetChild("RemindList").GetChildCount(), 0);
    }
    EXPECT_EQ(ReadText(file), "<Quorvane><RemindList><Plan/></RemindList></Quorvane>");
}

TEST_F(DataDocument, AFileWithoutReadPermissionIsNotDamaged) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    WriteText(file, "<Quorvane><Plan/></Quorvane>");
    // Replaces all permission bits with owner write only, so the owner can't read the file.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write);
    const DataDocumentLoadResult result = Load();
    EXPECT_EQ(result.outcome, DataDocumentLoad::kUnreadable);
    EXPECT_EQ(result.failure->Reason(), "permission denied");
    // An unreadable file is not kept aside as damaged.
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"RemindInfo.xml"});
    // Read permission is restored so the content can be checked.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(ReadText(file), "<Quorvane><Plan/></Quorvane>");
}

TEST_F(DataDocument, ADamagedFileThatCantBeMovedIsLeftAndNothingSavedOverIt) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root renames in any folder";
    }
    WriteText(file, "<Quorvane><Item>");
    // The folder gets read and execute only, so the damaged file can't be renamed aside.
    std::filesystem::permissions(
        folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const DataDocumentLoadResult result = Load();
    // Restored right after the load, before any check runs, so the temp folder can be cleaned up.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    // With no aside copy made, the default is not saved over the damaged file; it lives in memory
    // only.
    EXPECT_EQ(result.outcome, DataDocumentLoad::kDamagedLeft);
    EXPECT_EQ(result.failure->Reason(), "permission denied");
    EXPECT_EQ(ReadText(file), "<Quorvane><Item>");
    EXPECT_EQ(root.GetChild("RemindList").GetName(), "RemindList");
}

TEST_F(DataDocument, UnwritableFolderKeepsTheDefaultInMemoryOnly) {
    // The parent folder doesn't exist, so the default can't be saved.
    file = folder.Path() / "missing-folder" / "RemindInfo.xml";
    const DataDocumentLoadResult result = Load();
    EXPECT_EQ(result.outcome, DataDocumentLoad::kNotSaved);
    EXPECT_EQ(root.GetChild("RemindList").GetName(), "RemindList");
    EXPECT_EQ(
        DataDocumentLoadReport(file, result),
        "cannot save " + file.string() + " (no such file or directory); running on the defaults");
}

}  // namespace
}  // namespace veltaro
