/*
 * Exercises FileSettingsStore, which keeps named, typed values as raw bytes in a REGEDIT4-style
 * text file under one key, using a real temporary folder and a fake clock. Values written must
 * read back with type and bytes and show in the file in a fixed text form; reads create nothing,
 * and writes go through a lock file beside the settings file and leave no temporary. A path that
 * is a link, FIFO, folder, unreadable file or a file over the size cap is left as it is and writes
 * fail. A damaged file is copied aside under a clock-stamped name before the next write replaces
 * it, and typed reads apply narrower rules than Read.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "test_support.h"

namespace veltaro {
namespace {

using testing::PermissionsOf;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;
using Bytes = std::vector<std::uint8_t>;

constexpr auto kString = SettingType::kString;
constexpr auto kDword = SettingType::kDword;

// The exact header the store writes; a file without it reads as damaged.
constexpr const char* kHeader = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Veltaro]\n";

// 2024-01-02 03:04:05 in Shanghai, the tests' time zone.
constexpr std::int64_t kDamageSeconds = 1704135845;

// Each test gets a fresh temporary folder; members are built in declaration order, so `file` and
// `clock` exist before `store` takes them. The clock stands at kDamageSeconds, which gives the
// "20240102-030405" suffix of damaged copies.
class SettingsStoreTest : public ::testing::Test {
protected:
    // Plants raw text at the settings path without going through the store.
    void WriteFile(const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        WriteText(file, text);
    }

    TempFolder temp;
    std::filesystem::path file = temp.Path() / "config" / "veltaro" / "settings.reg";
    testing::FakeClock clock{kDamageSeconds};
    FileSettingsStore store{file, clock};
};

struct RoundTripCase {
    std::string name;
    SettingValue value;
    std::string line;  // how the file shows it
};

TEST_F(SettingsStoreTest, EveryValueReadsBackWithItsTypeAndBytes) {
    // Text the file can show in quotes is written that way with backslash and quote escaped;
    // strings without their final zero, of odd length, with an inner zero, a lone surrogate, a
    // newline or a delete character fall back to hex(1) with the raw bytes. StringSetting stores
    // two bytes per character, low byte first, plus a two-byte zero, as "a\nb" →
    // 61,00,0a,00,62,00,00,00 shows. A dword of other than four bytes becomes hex(4), and an
    // unknown type is written as hex(<type in hex>).
    const std::vector<RoundTripCase> cases = {
        {"Version", StringSetting("6.0"), R"("Version"="6.0")"},
        {"Path", StringSetting("/home/李雷/工具/"), R"("Path"="/home/李雷/工具/")"},
        {"Quotes", StringSetting(R"(C:\a "b" \\)"), R"("Quotes"="C:\\a \"b\" \\\\")"},
        {"Emoji", StringSetting("\U0001F600"), "\"Emoji\"=\"\U0001F600\""},
        {"Empty", StringSetting(""), R"("Empty"="")"},
        {"ZeroBytes", {kString, {}}, R"("ZeroBytes"=hex(1):)"},
        {"Odd", {kString, {'a', 0, 0}}, R"("Odd"=hex(1):61,00,00)"},
        {"NoZero", {kString, {'a', 0, 'b', 0}}, R"("NoZero"=hex(1):61,00,62,00)"},
        {"InnerZero",
         {kString, {'a', 0, 0, 0, 'b', 0, 0, 0}},
         R"("InnerZero"=hex(1):61,00,00,00,62,00,00,00)"},
        {"LoneSurrogate", {kString, {0x00, 0xD8, 0, 0}}, R"("LoneSurrogate"=hex(1):00,d8,00,00)"},
        {"Newline", StringSetting("a\nb"), R"("Newline"=hex(1):61,00,0a,00,62,00,00,00)"},
        {"Delete", StringSetting("\x7F"), R"("Delete"=hex(1):7f,00,00,00)"},
        {"Expand",
         {SettingType::kExpandString, StringSetting("%A").bytes},
         R"("Expand"=hex(2):25,00,41,00,00,00)"},
        {"Blob", {SettingType::kBinary, {0x00, 0xFF, 0x10}}, R"("Blob"=hex:00,ff,10)"},
        {"EmptyBlob", {SettingType::kBinary, {}}, R"("EmptyBlob"=hex:)"},
        {"HWND", DwordSetting(0x12345678), R"("HWND"=dword:12345678)"},
        {"ShortDword", {kDword, {1, 2, 3}}, R"("ShortDword"=hex(4):01,02,03)"},
        {"Other", {static_cast<SettingType>(0xFFFF0000), {1}}, R"("Other"=hex(ffff0000):01)"},
        {R"(Na"me\)", DwordSetting(1), R"("Na\"me\\"=dword:00000001)"},
        {"语言", DwordSetting(4), R"("语言"=dword:00000004)"},
    };
    SettingWrites writes;
    for (const auto& entry : cases) {
        writes.emplace_back(entry.name, entry.value);
    }
    // All twenty values go in one write.
    ASSERT_TRUE(store.Write(writes));

    // A second store on the same file, built without a clock, proves the values come from disk.
    const FileSettingsStore reopened(file);
    const std::string text = ReadText(file);
    EXPECT_TRUE(text.starts_with("REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Veltaro]\n"));
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(reopened.Read(entry.name), entry.value);
        // The newlines on both sides make each expected text a whole line of the file.
        EXPECT_NE(text.find("\n" + entry.line + "\n"), std::string::npos) << text;
    }
}

TEST_F(SettingsStoreTest, LaterWritesKeepOtherValuesAndReplaceTheirOwn) {
    ASSERT_TRUE(store.WriteString("Version", "5.0"));
    ASSERT_TRUE(store.WriteDword("HWND", 42));
    ASSERT_TRUE(store.Write({{"Version", StringSetting("6.0")}, {"Language", DwordSetting(4)}}));

    EXPECT_EQ(store.Read("Version"), StringSetting("6.0"));
    EXPECT_EQ(store.ReadDword("HWND"), 42u);
    EXPECT_EQ(store.ReadDword("Language"), 4u);
    // Names are compared case for case.
    EXPECT_EQ(store.Read("version"), std::nullopt);
}

TEST_F(SettingsStoreTest, MissingFileReadsNothingAndReadsCreateNothing) {
    EXPECT_EQ(store.Read("Version"), std::nullopt);
    EXPECT_EQ(store.ReadDword("HWND"), std::nullopt);
    EXPECT_EQ(store.ReadPathString("Background"), std::nullopt);
    // Not even the folder was made by the reads.
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

TEST_F(SettingsStoreTest, FirstWriteMakesPrivateFolderAndFileAndLeavesNoTemporary) {
    ASSERT_TRUE(store.WriteDword("HWND", 1));

    using std::filesystem::perms;
    EXPECT_EQ(PermissionsOf(file.parent_path()), perms::owner_all);
    // Every folder the write creates is owner-only, the intermediate "config" folder included.
    EXPECT_EQ(PermissionsOf(temp.Path() / "config"), perms::owner_all);
    EXPECT_EQ(PermissionsOf(file), perms::owner_read | perms::owner_write);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    // Only the settings file and its lock file remain; the lock file stays after the write.
    EXPECT_EQ(names, (std::vector<std::string>{"settings.reg", "settings.reg.lock"}));
}

TEST_F(SettingsStoreTest, WritesThatCantBeMadeFailAndChangeNothing) {
    // One name the file can't hold, here with a newline or a 0xFF byte, fails the whole batch, so
    // "Good" is not written either.
    EXPECT_FALSE(store.Write({{"Good", DwordSetting(1)}, {"Bad\nName", DwordSetting(2)}}));
    EXPECT_FALSE(store.WriteDword("Bad\xFFName", 1));
    EXPECT_FALSE(std::filesystem::exists(file));

    WriteText(temp.Path() / "plain", "a file, not a folder");
    // The parent path is a regular file, so no folder can be made for the settings.
    FileSettingsStore blocked(temp.Path() / "plain" / "settings.reg");
    EXPECT_FALSE(blocked.WriteDword("HWND", 1));
    EXPECT_FALSE(FileSettingsStore("").WriteDword("HWND", 1));

    // A settings path that isn't a readable file may hide good values: it is left alone.
    std::filesystem::create_directories(file);
    EXPECT_FALSE(store.WriteDword("HWND", 1));
    EXPECT_TRUE(std::filesystem::is_directory(file));

    // A FIFO in its place neither hangs a read nor is replaced.
    const std::filesystem::path fifo = temp.Path() / "fifo.reg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The read returns nothing instead of waiting for a writer on the FIFO.
    FileSettingsStore piped(fifo);
    EXPECT_EQ(piped.ReadDword("HWND"), std::nullopt);
    EXPECT_FALSE(piped.WriteDword("HWND", 1));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// A link planted at the settings path could lead anywhere: it is neither read through nor replaced,
// and saving says it failed.
TEST_F(SettingsStoreTest, ASymbolicLinkAtTheSettingsPathIsLeftAlone) {
    const std::filesystem::path elsewhere = temp.Path() / "elsewhere.reg";
    const std::string foreign = std::string(kHeader) + "\"HWND\"=dword:00000007\n";
    WriteText(elsewhere, foreign);
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink(elsewhere, file);

    // The value 7 behind the link is not seen.
    EXPECT_EQ(store.ReadDword("HWND"), std::nullopt);
    EXPECT_FALSE(store.WriteDword("HWND", 1));
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(ReadText(elsewhere), foreign);
}

// Over the size cap the file is not ours to judge: it is left as it is, not kept aside.
TEST_F(SettingsStoreTest, AFileOverTheSizeCapIsLeftAsItIs) {
    // Two MiB of comment characters put the file over the cap while its one value line is valid.
    const std::string huge =
        std::string(kHeader) + "\"A\"=dword:00000001\n" + std::string(2 << 20, ';') + "\n";
    WriteFile(huge);
    EXPECT_EQ(store.Read("A"), std::nullopt);
    EXPECT_FALSE(store.WriteDword("HWND", 1));
    EXPECT_EQ(std::filesystem::file_size(file), huge.size());
    // No damaged copy is kept, since the file was never judged.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".damaged-20240102-030405"));
}

// A full disk: the write fails in the middle, the caller hears of it and the old file stays.
TEST_F(SettingsStoreTest, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
    ASSERT_TRUE(store.WriteDword("HWND", 1));
    const std::string before = ReadText(file);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limit is set in a child so the test process keeps its own file size limit.
    if (child == 0) {
        // The file size limit stands in for the full disk: writes past it fail with EFBIG.
        ::signal(SIGXFSZ, SIG_IGN);
        // Writes past 64 bytes fail, far short of the 4096-byte value being saved.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FileSettingsStore own(file);
        ::_exit(own.WriteString("Background", std::string(4096, 'x')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit status 0 means the write reported failure, as it should.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadText(file), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    // The failed write left no temporary file behind.
    EXPECT_EQ(names, (std::vector<std::string>{"settings.reg", "settings.reg.lock"}));
}

TEST_F(SettingsStoreTest, AnUnreadableFileFailsTheWriteAndIsLeftAlone) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    ASSERT_TRUE(store.WriteDword("HWND", 1));
    // Write-only permission: the store can't read the file, so a write fails rather than replace
    // values it couldn't see.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write);
    EXPECT_EQ(store.ReadDword("HWND"), std::nullopt);
    EXPECT_FALSE(store.WriteDword("HWND", 2));
    std::filesystem::permissions(file, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::add);
    // Once readable again, the old value 1 is still there.
    EXPECT_EQ(store.ReadDword("HWND"), 1u);
}

// One stored value and what each typed read is expected to give for it.
struct TypedReadCase {
    const char* label;
    SettingValue stored;
    std::optional<std::uint32_t> dword;
    std::optional<std::uint32_t> fourBytes;
    std::optional<std::string> pathString;
};

TEST_F(SettingsStoreTest, TypedReadsFollowTheStartUpRules) {
    const auto kExpand = SettingType::kExpandString;
    const auto kBinary = SettingType::kBinary;
    const std::string longest(259, 'x');
    // ReadDword takes only the dword type with exactly four bytes. ReadFourBytes takes any type of
    // up to four bytes, low byte first and zero-padded, so {1,2,3} gives 0x030201 and empty gives
    // 0. ReadPathString takes string and expand-string types that end in a zero, cut at the first
    // zero, with no expansion; 259 characters plus the zero make 520 bytes and read, while one
    // more character makes 522 and doesn't.
    const std::vector<TypedReadCase> cases = {
        {"dword", DwordSetting(7), 7, 7, std::nullopt},
        {"dword of 3 bytes", {kDword, {1, 2, 3}}, std::nullopt, 0x030201, std::nullopt},
        {"dword of 5 bytes", {kDword, {1, 2, 3, 4, 5}}, std::nullopt, std::nullopt, std::nullopt},
        {"binary of 4 bytes", {kBinary, {1, 0, 0, 0}}, std::nullopt, 1, std::nullopt},
        {"empty binary", {kBinary, {}}, std::nullopt, 0, std::nullopt},
        {"language as a string", StringSetting("4"), std::nullopt, 0x34, "4"},
        {"string", StringSetting("/home/李雷/背景.bmp"), std::nullopt, std::nullopt,
         "/home/李雷/背景.bmp"},
        {"0-byte string", {kString, {}}, std::nullopt, 0, ""},
        {"string of only its zero", StringSetting(""), std::nullopt, 0, ""},
        {"string without its zero",
         {kString, {'a', 0, 'b', 0}},
         std::nullopt,
         0x00620061,
         std::nullopt},
        {"odd string", {kString, {'a', 0, 0}}, std::nullopt, 0x61, std::nullopt},
        {"inner zero ends the string",
         {kString, {'a', 0, 0, 0, 'b', 0, 0, 0}},
         std::nullopt,
         std::nullopt,
         "a"},
        {"expand string, not expanded",
         {kExpand, StringSetting("$HOME/%A").bytes},
         std::nullopt,
         std::nullopt,
         "$HOME/%A"},
        {"string bytes of binary type",
         {kBinary, StringSetting("a").bytes},
         std::nullopt,
         0x61,
         std::nullopt},
        {"lone surrogate",
         {kString, {0x00, 0xD8, 'a', 0, 0, 0}},
         std::nullopt,
         std::nullopt,
         "\xEF\xBF\xBD"
         "a"},
        {"520 bytes", StringSetting(longest), std::nullopt, std::nullopt, longest},
        {"522 bytes", StringSetting(longest + "x"), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.label);
        // Every case overwrites the same name.
        ASSERT_TRUE(store.Write({{"Value", entry.stored}}));
        EXPECT_EQ(store.ReadDword("Value"), entry.dword);
        EXPECT_EQ(store.ReadFourBytes("Value"), entry.fourBytes);
        EXPECT_EQ(store.ReadPathString("Value"), entry.pathString);
    }
    EXPECT_EQ(store.ReadDword("Missing"), std::nullopt);
    EXPECT_EQ(store.ReadFourBytes("Missing"), std::nullopt);
    EXPECT_EQ(store.ReadPathString("Missing"), std::nullopt);
}

TEST_F(SettingsStoreTest, DamagedFileReadsAsNothing) {
    // One bad line makes the whole file read as nothing: a missing header or another key, a dword
    // not of eight hex digits, a bad hex digit or byte, a trailing comma, an unknown type, an open
    // quote, an unknown escape, bytes that are not UTF-8, a control character in a name, text
    // after a value, or a file over the size cap.
    const std::vector<std::string> texts = {
        "",
        "garbage\n",
        "REGEDIT4\n\"A\"=dword:00000001\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"A\"=dword:00000001\n",
        std::string(kHeader) + "\"A\"=dword:1\n",
        std::string(kHeader) + "\"A\"=dword:0000000g\n",
        std::string(kHeader) + "\"A\"=hex:0g\n",
        std::string(kHeader) + "\"A\"=hex:01,\n",
        std::string(kHeader) + "\"A\"=hex:001\n",
        std::string(kHeader) + "\"A\"=hex(zz):00\n",
        std::string(kHeader) + "\"A\"=\"unterminated\n",
        std::string(kHeader) + "\"A\"=\"bad \\q escape\"\n",
        std::string(kHeader) + "\"A\"=\"\xFF\"\n",
        std::string(kHeader) + "\"A\x01\"=dword:00000001\n",
        std::string(kHeader) + "\"A\"=dword:00000001 trailing\n",
        std::string(kHeader) + "\"A\"=dword:00000001\n" + std::string(2 << 20, ';') + "\n",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        WriteFile(text);
        EXPECT_EQ(store.Read("A"), std::nullopt);
    }
}

TEST_F(SettingsStoreTest, HandEditedFileWithCommentsAndLineEndsStillReads) {
    // Carriage returns, a comment line, spaces after the key, upper-case hex and a missing final
    // newline are all accepted; of the two "Language" lines the later wins, giving 4 rather than
    // 0x0A.
    WriteFile(
        "REGEDIT4\r\n\r\n; written by hand\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Veltaro]  \r\n"
        "\"Language\"=dword:0000000A\r\n\"Blob\"=hex:AB,cd\r\n\"Language\"=dword:00000004");
    EXPECT_EQ(store.ReadDword("Language"), 4u);
    EXPECT_EQ(store.Read("Blob"), (SettingValue{SettingType::kBinary, {0xAB, 0xCD}}));
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideBeforeTheNextWriteReplacesIt) {
    WriteFile("garbage\n");
    ::testing::internal::CaptureStderr();
    // The write copies the damaged file aside under a name stamped from the clock, says so once on
    // standard error, and then writes a fresh file.
    ASSERT_TRUE(store.WriteDword("HWND", 0));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "veltaro: " + file.string() + " is damaged: kept aside as " + file.string() +
                  ".damaged-20240102-030405, the defaults apply\n");
    EXPECT_EQ(ReadText(file.string() + ".damaged-20240102-030405"), "garbage\n");
    EXPECT_EQ(store.ReadDword("HWND"), 0u);

    // A second damage within the same second must not overwrite the first copy.
    WriteFile("more garbage\n");
    ASSERT_TRUE(store.WriteDword("Language", 9));
    EXPECT_EQ(ReadText(file.string() + ".damaged-20240102-030405"), "garbage\n");
    EXPECT_EQ(ReadText(file.string() + ".damaged-20240102-030405-2"), "more garbage\n");
    EXPECT_EQ(store.ReadDword("Language"), 9u);
    // The replacement holds only the new value; nothing of the file before the damage carries
    // over.
    EXPECT_EQ(store.Read("HWND"), std::nullopt);
}

// Two child processes each write 100 names; each write reads the file, changes it and replaces it,
// so all 200 names surviving shows the lock kept the writes from overlapping.
TEST_F(SettingsStoreTest, WritersInTwoProcessesKeepEachOthersValues) {
    constexpr int kWritesPerProcess = 100;
    const std::vector<std::string> prefixes = {"A", "B"};
    std::vector<pid_t> children;
    for (const auto& prefix : prefixes) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileSettingsStore own(file);
            bool allWritten = true;
            for (int index = 0; index < kWritesPerProcess; ++index) {
                // &= keeps going after a failed write, and any failure shows in the child's exit
                // status.
                allWritten &= own.WriteDword(prefix + std::to_string(index),
                                             static_cast<std::uint32_t>(index));
            }
            ::_exit(allWritten ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (const auto& prefix : prefixes) {
        for (int index = 0; index < kWritesPerProcess; ++index) {
            EXPECT_EQ(store.ReadDword(prefix + std::to_string(index)),
                      static_cast<std::uint32_t>(index))
                << prefix << index;
        }
    }
}

}  // namespace
}  // namespace veltaro
