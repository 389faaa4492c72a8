/*
 * Drives the companion's calendar subcommands (lunar, terms, holidays, workday, cal) and checks
 * their exact output, exit status and error text. Most tests go through RunCompanion, which enters
 * by the same RunCli table the program uses and captures both streams as strings. RunWithShipped
 * and a few direct calls instead hand a command function its arguments with a CalendarContext, so
 * a test can pick the user's data folder, the shipped folder and the clock. DataFolder and
 * ShippedFolder fill temporary folders with a holiday file before a command reads them, and
 * several tests read that file back afterwards to prove what a command wrote or left alone. Across
 * the cases, status 0 is success, 1 a failure reading or writing data, and 2 a rejected argument.
 */
#include "cli/calendar_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/holidays.h"
#include "calendar/official_schedule.h"
#include "cli/cli.h"
#include "recorder/recorder_test_support.h"
#include "xml/tessvar_xml_parse.h"

namespace veltaro {
namespace {

using testing::FakeClock;
using testing::LocalSeconds;
using testing::ReadText;
using testing::TempFolder;

// Status starts at -1 so a result that was never filled in can't pass for a success; each helper
// here sets all three fields.
struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Through the companion's own subcommand table, as the program runs it.
CliResult RunCompanion(const std::vector<std::string>& arguments) {
    // Both streams are captured in memory, so a test compares the whole output and the whole error
    // text, final newline included, without touching the terminal.
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCli(arguments, out, err);
    return {status, out.str(), err.str()};
}

// Splits on '\n' with getline, which drops each separator: "a\nb\n" gives {"a", "b"} with no empty
// last entry, so lines.back() is the last printed line.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    // Binary mode keeps the bytes exactly as given; the unnamed stream is flushed and closed at
    // the end of this statement, before the caller reads the file back.
    std::ofstream(file, std::ios::binary) << text;
}

// A data folder holding the holiday fixture as its Holiday.xml.
class DataFolder {
public:
    // copy_file throws if the fixture is missing or the target already exists, so a broken fixture
    // path fails the test at construction instead of showing up as an empty holiday list.
    DataFolder() { std::filesystem::copy_file(VELTARO_HOLIDAY_FIXTURE, HolidayFile()); }
    // Returned as a string because the argument vectors passed to RunCompanion hold strings.
    std::string Path() const { return folder_.Path().string(); }
    std::filesystem::path HolidayFile() const { return folder_.Path() / "Holiday.xml"; }

private:
    TempFolder folder_;
};

// Each output line holds the solar date, then the lunar year, month and day, a flag that is 1 on
// the leap-month lines, and the lunar name. The cases include both ends of the supported range and
// two leap months. The --lang value leaves the Chinese names in place, and options may come
// before, between or after the operands, with "--" ending option parsing.
TEST(LunarCommand, WritesALineADay) {
    const struct {
        std::vector<std::string> arguments;
        std::string out;
    } cases[] = {
        {{"lunar", "2020-05-22", "2020-05-24"},
         "2020-05-22 2020 4 30 0 四月三十\n"
         "2020-05-23 2020 4 1 1 闰四月初一\n"
         "2020-05-24 2020 4 2 1 闰四月初二\n"},
        {{"lunar", "1900-01-31"}, "1900-01-31 1900 1 1 0 正月初一\n"},
        {{"lunar", "2100-02-08", "2100-02-08"}, "2100-02-08 2099 12 30 0 十二月三十\n"},
        {{"lunar", "2033-12-22"}, "2033-12-22 2033 11 1 1 闰十一月初一\n"},
        {{"lunar", "2000-02-04", "--lang", "en"}, "2000-02-04 1999 12 29 0 十二月廿九\n"},
        // A value after "=", and "--" before the operands.
        {{"lunar", "--lang=en", "2000-02-04"}, "2000-02-04 1999 12 29 0 十二月廿九\n"},
        {{"lunar", "--", "2000-02-04"}, "2000-02-04 1999 12 29 0 十二月廿九\n"},
        {{"lunar", "2000-02-04", "--lang=zh", "--", "2000-02-05"},
         "2000-02-04 1999 12 29 0 十二月廿九\n2000-02-05 2000 1 1 0 正月初一\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCompanion(c.arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
}

// Asks for the whole supported range in one call, so the output must hold one line per day with no
// gap or repeat; the last day maps back into lunar year 2099.
TEST(LunarCommand, CoversTheWholeTable) {
    const CliResult result = RunCompanion({"lunar", "1900-01-31", "2100-02-08"});
    ASSERT_EQ(result.status, 0);
    const std::vector<std::string> lines = LinesOf(result.out);
    EXPECT_EQ(lines.size(), 73058u);  // the days from 1900-01-31 to 2100-02-08
    EXPECT_EQ(lines.back(), "2100-02-08 2099 12 30 0 十二月三十");
}

// Twenty-four day numbers follow the year, one per solar term in calendar order from January;
// --names pairs each with its term name as day:name. The range 1900..2100 is inclusive, so 2100 -
// 1900 + 1 = 201 lines, checked by their first and last years.
TEST(TermsCommand, WritesTheTermDaysOfEachYear) {
    const CliResult plain = RunCompanion({"terms", "2024"});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, "2024 6 20 4 19 5 20 4 19 5 20 5 21 6 22 7 22 7 22 8 23 7 22 6 21\n");

    const CliResult named = RunCompanion({"terms", "--names", "2024"});
    EXPECT_EQ(named.out,
              "2024 6:小寒 20:大寒 4:立春 19:雨水 5:惊蛰 20:春分 4:清明 19:谷雨 5:立夏 20:小满 "
              "5:芒种 21:夏至 6:小暑 22:大暑 7:立秋 22:处暑 7:白露 22:秋分 8:寒露 23:霜降 "
              "7:立冬 22:小雪 6:大雪 21:冬至\n");

    const std::vector<std::string> all = LinesOf(RunCompanion({"terms", "1900", "2100"}).out);
    ASSERT_EQ(all.size(), 201u);
    EXPECT_EQ(all.front().substr(0, 5), "1900 ");
    EXPECT_EQ(all.back().substr(0, 5), "2100 ");
}

// Each line is tab separated with the holiday name last. The language picks the name, while the
// other fields and the order of the holidays stay the same between zh and en. Options may come
// before or after the date. A day with no holiday writes nothing and still exits 0.
TEST(HolidaysCommand, WritesTheHolidaysOfTheDataFolder) {
    const DataFolder data;
    const struct {
        std::vector<std::string> arguments;
        std::string out;
    } cases[] = {
        {{"holidays", "2020-10-01", "--lang", "zh", "--data-dir", data.Path()},
         "1\t115\t国庆节\n1\t31\t国际音乐日\n2\t207\t中秋节\n"},
        {{"holidays", "--data-dir", data.Path(), "--lang", "en", "2020-10-01"},
         "1\t115\tNational Day\n1\t31\tInternational Music Day\n2\t207\tMid-Autumn Festival\n"},
        {{"holidays", "2020-06-01", "--lang", "zh", "--data-dir", data.Path()},
         "2\t50\t四月初十\n"},
        {{"holidays", "2024-07-03", "--data-dir", data.Path()}, ""},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCompanion(c.arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
}

// The holiday name carries a tab (&#9;) and a newline (&#10;) as character references; the command
// prints each as a space, so one holiday stays one line and its tab separators stay unambiguous.
TEST(HolidaysCommand, KeepsEachHolidayOnOneLine) {
    const TempFolder data;
    WriteFile(data.Path() / "Holiday.xml",
              R"(<Quorvane><Holiday><SolarHoliday><M Index="1"><H Day="1" ID="7"
                 Chinese="新&#9;年&#10;第一天"/></M></SolarHoliday></Holiday></Quorvane>)");
    const CliResult result =
        RunCompanion({"holidays", "2024-01-01", "--lang", "zh", "--data-dir", data.Path()});
    EXPECT_EQ(result.out, "1\t7\t新 年 第一天\n");
}

// With an empty data folder the holidays command finds nothing, yet succeeds with no output and no
// error, and cal still draws its month; its legend is the plain one, without the official-schedule
// entries.
TEST(HolidaysCommand, FindsNoHolidaysWithoutAFile) {
    const TempFolder empty;
    const std::string emptyPath = empty.Path().string();
    const CliResult holidays = RunCompanion({"holidays", "2024-10-01", "--data-dir", emptyPath});
    EXPECT_EQ(holidays.status, 0);
    EXPECT_EQ(holidays.out, "");
    EXPECT_EQ(holidays.err, "");
    const CliResult cal = RunCompanion(
        {"cal", "--lang", "en", "--data-dir", emptyPath, "--now", "2024-10-01 08:00:00"});
    EXPECT_EQ(cal.status, 0);
    EXPECT_EQ(LinesOf(cal.out).back(), "[ ] selected day  * holiday  + weekend");
}

// Without a file of the user's, an installed companion shows the festivals the program ships, as
// the resident program's first file holds them; it writes nothing.
TEST(HolidaysCommand, WithoutAFileReadsTheShippedOne) {
    // Calls RunHolidaysCommand directly so the shipped folder can be set in the context, while the
    // user's folder stays empty.
    const TempFolder empty;
    const DataFolder shipped;
    const FakeClock clock(0, 0);
    // The empty folder is the user's data folder and the fixture folder stands as the shipped
    // data, so any holiday printed can only come from the shipped file.
    const CalendarContext context{empty.Path(), 9, clock, shipped.Path()};
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> arguments = {"2020-10-01"};
    EXPECT_EQ(RunHolidaysCommand(arguments, context, out, err), 0) << err.str();
    EXPECT_EQ(out.str(),
              "1\t115\tNational Day\n1\t31\tInternational Music Day\n2\t207\tMid-Autumn "
              "Festival\n");
    // An empty folder afterwards shows the command read the shipped file in place, neither copying
    // it nor creating anything in the user's folder.
    EXPECT_TRUE(std::filesystem::is_empty(empty.Path()));
}

// Two broken cases: a Holiday.xml that stops mid-document, and a directory under that name. Both
// holidays and cal must fail with status 1, nothing on stdout and one error line naming the file's
// full path. The damaged file must still hold its bytes afterwards, so a failed read never
// rewrites it.
TEST(HolidaysCommand, FailsOnADamagedOrUnreadableFileNamingTheReason) {
    const TempFolder damaged;
    WriteFile(damaged.Path() / "Holiday.xml", "<Quorvane><Holiday>");
    const TempFolder folderInstead;
    std::filesystem::create_directory(folderInstead.Path() / "Holiday.xml");
    const struct {
        const TempFolder* folder;
        std::string problem;
    } cases[] = {
        {&damaged, " cannot be read as a holiday file (not well-formed XML?)\n"},
        {&folderInstead, ": is a directory\n"},
    };
    for (const auto& c : cases) {
        const std::string path = (c.folder->Path() / "Holiday.xml").string();
        // The two messages are shaped differently: a parse failure reads "PATH cannot be read as a
        // holiday file ...", while an open failure reads "cannot read PATH: is a directory", so
        // the expected text is put together per case.
        const std::string problem =
            c.folder == &damaged ? path + c.problem : "cannot read " + path + c.problem;
        const CliResult holidays =
            RunCompanion({"holidays", "2024-10-01", "--data-dir", c.folder->Path().string()});
        EXPECT_EQ(holidays.status, 1);
        EXPECT_EQ(holidays.out, "");
        EXPECT_EQ(holidays.err, "veltaro-cli holidays: " + problem);
        // cal reads the same file and reports the same problem under its own prefix.
        const CliResult cal = RunCompanion({"cal", "--data-dir", c.folder->Path().string()});
        EXPECT_EQ(cal.status, 1);
        EXPECT_EQ(cal.err, "veltaro-cli cal: " + problem);
    }
    EXPECT_EQ(ReadText(damaged.Path() / "Holiday.xml"), "<Quorvane><Holiday>");
}

// A folder standing for an installed program's shipped data: the holiday file of the sources.
class ShippedFolder {
public:
    // Copies the holiday file from the sources into a fresh temporary folder; the workday, import
    // and cal tests read its official schedule.
    ShippedFolder() {
        std::filesystem::copy_file(VELTARO_SHIPPED_HOLIDAY_FILE, Path() / "Holiday.xml");
    }
    std::filesystem::path Path() const { return folder_.Path(); }

private:
    TempFolder folder_;
};

// Calls one of the command functions directly, bypassing RunCli, so the arguments leave out the
// subcommand name. The data and shipped folders come from the caller, and a fake clock keeps the
// result independent of the machine's time.
CliResult RunWithShipped(int (*run)(std::span<const std::string>, const CalendarContext&,
                                    std::ostream&, std::ostream&),
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& dataFolder,
                         const std::filesystem::path& shippedFolder) {
    const FakeClock clock(0, 0);
    const CalendarContext context{dataFolder, 9, clock, shippedFolder};
    std::ostringstream out;
    std::ostringstream err;
    const int status = run(arguments, context, out, err);
    return {status, out.str(), err.str()};
}

// The reason after the verdict names the holiday and whether the day is an official day off or a
// make-up working day; otherwise it falls back to weekday or weekend. For a year the shipped
// schedule lacks, here 2030, the reason adds that Monday to Friday was assumed. Each language has
// its own wording and brackets.
TEST(WorkdayCommand, SaysWhetherADayIsWorkedAndWhy) {
    const TempFolder empty;
    const ShippedFolder shipped;
    const struct {
        std::vector<std::string> arguments;
        std::string out;
    } cases[] = {
        {{"2026-10-10"}, "2026-10-10 working day (National Day: make-up working day)\n"},
        {{"2026-10-01"}, "2026-10-01 day off (National Day: official day off)\n"},
        {{"2026-10-12"}, "2026-10-12 working day (Monday to Friday)\n"},
        {{"2026-10-11"}, "2026-10-11 day off (weekend)\n"},
        {{"2026-10-10", "--lang", "zh"}, "2026-10-10 工作日（国庆节 调休上班）\n"},
        {{"2026-10-05", "--lang", "zh"}, "2026-10-05 休息日（国庆节 放假）\n"},
        {{"2030-05-01"},
         "2030-05-01 working day (Monday to Friday; no official schedule for 2030, Monday to "
         "Friday assumed)\n"},
        {{"2030-05-04", "--lang", "zh"},
         "2030-05-04 休息日（周末；2030年无官方安排，按周一至周五计）\n"},
    };
    for (const auto& c : cases) {
        const CliResult result =
            RunWithShipped(RunWorkdayCommand, c.arguments, empty.Path(), shipped.Path());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
    }
    // An impossible date, 30 February, is an argument error with status 2, reported through the
    // full program path.
    const CliResult bad = RunCompanion({"workday", "2026-02-30"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "veltaro-cli workday: '2026-02-30' is not a date (YYYY-MM-DD)\n");
}

// A JSON file in the test data folder holding one year of official days off and make-up working
// days; the import must report 2027 from it.
const std::string kNextYearJson =
    std::string(VELTARO_CALENDAR_TEST_DATA) + "/chinese-days-next-year.json";

// The user's file keeps its festivals and gains the imported year; the shipped years stay in use.
TEST(HolidaysImport, AddsANewYearToTheUsersFile) {
    // The user's folder starts with the fixture, so after the import the rewritten file has to
    // keep the fixture's festivals as well as gain the new year.
    const DataFolder data;
    const ShippedFolder shipped;
    const std::filesystem::path dataPath = data.Path();
    const CliResult imported =
        RunWithShipped(RunHolidaysCommand, {"--import", kNextYearJson}, dataPath, shipped.Path());
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The summary counts what the JSON file held for the year: four official days off and two
    // make-up working days.
    EXPECT_EQ(imported.out, "imported 2027: 4 days off, 2 make-up working days\n");

    // 2027-01-09 comes from the imported year. 2026-12-31 is a day off of the 2027 New Year's Day
    // holiday, so an imported year can mark days in the year before. 2026-10-10 still comes from
    // the shipped schedule.
    const struct {
        std::string date;
        std::string out;
    } cases[] = {
        {"2027-01-09", "2027-01-09 working day (New Year's Day: make-up working day)\n"},
        {"2026-12-31", "2026-12-31 day off (New Year's Day: official day off)\n"},
        {"2026-10-10", "2026-10-10 working day (National Day: make-up working day)\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunWithShipped(RunWorkdayCommand, {c.date}, dataPath, shipped.Path()).out, c.out);
    }
    EXPECT_EQ(
        RunCompanion({"holidays", "2020-10-01", "--lang", "en", "--data-dir", data.Path()}).out,
        "1\t115\tNational Day\n1\t31\tInternational Music Day\n2\t207\tMid-Autumn "
        "Festival\n");
    // The rewritten file records the JSON file's path as the source of the imported year.
    EXPECT_NE(ReadText(data.HolidayFile()).find("imported from " + kNextYearJson),
              std::string::npos);
}

// Without a file of the user's, the import starts from the shipped one, as the program would.
TEST(HolidaysImport, StartsFromTheShippedFile) {
    // The user's folder is empty, so the command must build a new Holiday.xml from the shipped
    // file plus the import; the test then loads that file itself rather than through a command.
    const TempFolder empty;
    const ShippedFolder shipped;
    ASSERT_EQ(RunWithShipped(RunHolidaysCommand, {"--import", kNextYearJson}, empty.Path(),
                             shipped.Path())
                  .status,
              0);
    const auto root = std::make_unique<CTessvarXmlParse>();
    ASSERT_TRUE(root->LoadFile((empty.Path() / "Holiday.xml").string()));
    std::vector<HolidayEntry> festivals;
    // One festival on 1 January 2026 shows the shipped festivals came along. 2004 can only be a
    // shipped schedule year and 2027 is the imported one, so both sources meet in one file.
    HolidaysOfDate(*root, 2026, 1, 1, 9, festivals);
    EXPECT_EQ(festivals.size(), 1u);
    const OfficialSchedule schedule = ReadOfficialSchedule(*root);
    EXPECT_TRUE(schedule.HasYear(2004));
    EXPECT_TRUE(schedule.HasYear(2027));
}

// Every case runs against a fresh DataFolder and compares Holiday.xml before and after. A failed
// import must leave the file byte for byte as it was, exit 1, print nothing and write one message
// under the holidays prefix. The cases fail at different stages: not JSON, not an object, an
// impossible date, an unreadable input, and a valid input over a damaged holiday file.
TEST(HolidaysImport, ChangesNothingOnBadInput) {
    const TempFolder inputs;
    // Writes one input file into the shared folder and returns its path, so each case can name its
    // file inline.
    const auto input = [&inputs](const std::string& name, const std::string& text) {
        WriteFile(inputs.Path() / name, text);
        return (inputs.Path() / name).string();
    };
    const std::string missing = (inputs.Path() / "missing.json").string();
    const struct {
        std::string file;
        std::string err;
        bool damagedHolidayFile = false;
    } cases[] = {
        {input("text.json", "holidays"), "text.json is not JSON"},
        {input("array.json", "[]"), "array.json is not a JSON object"},
        {input("date.json", R"({"holidays": {"2027-02-29": "A,甲"}, "workdays": {}})"),
         R"(date.json "2027-02-29" in "holidays" is not an existing date (YYYY-MM-DD))"},
        {missing, "cannot read " + missing + ": No such file or directory"},
        {kNextYearJson,
         "Holiday.xml cannot be read as a holiday file (not well-formed XML?); "
         "nothing imported",
         true},
    };
    for (const auto& c : cases) {
        const DataFolder data;
        if (c.damagedHolidayFile) {
            WriteFile(data.HolidayFile(), "<Quorvane><Holiday>");
        }
        const std::string before = ReadText(data.HolidayFile());
        const CliResult result =
            RunCompanion({"holidays", "--import", c.file, "--data-dir", data.Path()});
        EXPECT_EQ(result.status, 1) << c.file;
        EXPECT_EQ(result.out, "");
        // Only part of the message is fixed per case, so it is matched with find; rfind from
        // position 0 can match only at the very start, which checks the prefix.
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_EQ(result.err.rfind("veltaro-cli holidays: ", 0), 0u) << result.err;
        EXPECT_EQ(ReadText(data.HolidayFile()), before) << c.file;
    }
    // A data folder that is not there can't take the file: the failure is named, not hidden.
    const std::string gone = (inputs.Path() / "gone").string();
    // A data folder that is missing must not be created: the import fails with status 1 and an
    // exact message naming the target file.
    const CliResult unwritable =
        RunCompanion({"holidays", "--import", kNextYearJson, "--data-dir", gone});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err,
              "veltaro-cli holidays: cannot write " + gone + "/Holiday.xml; nothing imported\n");
    EXPECT_FALSE(std::filesystem::exists(gone));
}

// Counts non-overlapping occurrences by resuming the search just past each match: "休休休" with part
// "休" counts 3.
std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// 休 on the seven days of National Day 2026, 班 on the make-up Saturday, and a legend for both.
TEST(CalCommand, MarksTheOfficialSchedule) {
    // With the shipped schedule, October 2026 has seven days off and one make-up working day. The
    // marker follows the day number and its weekend or holiday sign, as in " 1*休" and "10+班".
    const TempFolder empty;
    const ShippedFolder shipped;
    const CliResult chinese = RunWithShipped(
        RunCalCommand, {"2026", "10", "--lang", "zh", "--now", "2026-10-20 08:00:00"}, empty.Path(),
        shipped.Path());
    ASSERT_EQ(chinese.status, 0) << chinese.err;
    // The grid is cut before the legend line, which itself contains 休 and 班 once each; counting
    // the whole output would give 8 and 2.
    const std::string grid = chinese.out.substr(0, chinese.out.find("[ ]"));
    EXPECT_EQ(CountOf(grid, "休"), 7u) << chinese.out;
    EXPECT_EQ(CountOf(grid, "班"), 1u) << chinese.out;
    EXPECT_NE(chinese.out.find(" 1*休"), std::string::npos) << chinese.out;
    EXPECT_NE(chinese.out.find("10+班"), std::string::npos) << chinese.out;
    const std::vector<std::string> lines = LinesOf(chinese.out);
    EXPECT_EQ(lines.back(), "[ ] 选中日  ^ 节气  * 节日  + 周末  休 放假  班 调休上班");

    // The English markers are the words off and work, and the legend spells out both.
    const CliResult english = RunWithShipped(
        RunCalCommand, {"2026", "10", "--lang", "en", "--now", "2026-10-20 08:00:00"}, empty.Path(),
        shipped.Path());
    EXPECT_NE(english.out.find(" 1*off"), std::string::npos) << english.out;
    EXPECT_NE(english.out.find("10+work"), std::string::npos) << english.out;
    EXPECT_EQ(LinesOf(english.out).back(),
              "[ ] selected day  * holiday  + weekend  off = official day off  work = make-up "
              "working day");

    // A month without a day of the schedule keeps its legend as it was.
    const CliResult november = RunWithShipped(
        RunCalCommand, {"2026", "11", "--lang", "en", "--now", "2026-10-20 08:00:00"}, empty.Path(),
        shipped.Path());
    EXPECT_EQ(LinesOf(november.out).back(), "[ ] selected day  * holiday  + weekend");
}

// With no YEAR and MONTH, the month of --now is drawn and its day is bracketed. Each week takes
// two lines: the day numbers with their ^, * or + marks, then the lunar labels. A solar-term name
// replaces the lunar day, and the first day of a lunar month shows the month name, as 正月 on the
// 10th. The last line names the selected day's festival.
TEST(CalCommand, DrawsTheMonthInChinese) {
    const DataFolder data;
    const CliResult result = RunCompanion(
        {"cal", "--lang", "zh", "--data-dir", data.Path(), "--now", "2024-02-10 08:00:00"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "                              2024年2月\n"
              "  星期一    星期二    星期三    星期四    星期五    星期六    星期日\n"
              "                                   1         2         3+        4^\n"
              "                                 廿二      廿三      廿四      立春\n"
              "     5         6         7         8         9       [10]       11+\n"
              "   廿六      廿七      廿八      廿九      三十      正月      初二\n"
              "    12        13        14        15        16        17+       18+\n"
              "   初三      初四      初五      初六      初七      初八      初九\n"
              "    19^       20        21        22        23        24+       25+\n"
              "   雨水      十一      十二      十三      十四      十五      十六\n"
              "    26        27        28        29\n"
              "   十七      十八      十九      廿十\n"
              "[ ] 选中日  ^ 节气  * 节日  + 周末\n"
              "2024-02-10: 春节\n");
}

// YEAR and MONTH override the month of --now, but the selected day keeps its number, 17, within
// September; the English grid has no lunar row.
TEST(CalCommand, DrawsTheMonthInEnglish) {
    const DataFolder data;
    const CliResult result = RunCompanion({"cal", "2024", "9", "--lang", "en", "--data-dir",
                                           data.Path(), "--now", "2024-10-17 23:59:59"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "                            September 2024\n"
              "  Monday   Tuesday  Wednesday  Thursday   Friday   Saturday   Sunday\n"
              "                                                                 1+\n"
              "     2         3         4         5         6         7+        8+\n"
              "     9        10        11        12        13        14+       15+\n"
              "    16       [17]       18        19        20        21+       22+\n"
              "    23        24        25        26        27        28+       29+\n"
              "    30\n"
              "[ ] selected day  * holiday  + weekend\n"
              "2024-09-17: Mid-Autumn Festival\n");
}

TEST(CalCommand, ListsTheCellsOfTheGrid) {
    const DataFolder data;
    const CliResult result =
        RunCompanion({"cal", "2024", "2", "--cells", "--lang", "zh", "--data-dir", data.Path(),
                      "--now", "2024-02-10 08:00:00"});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> lines = LinesOf(result.out);
    ASSERT_EQ(lines.size(), 42u);
    EXPECT_EQ(lines[0], "0 0 0 0");
    EXPECT_EQ(lines[3], "0 3 1 0 1|廿二");
    EXPECT_EQ(lines[6], "0 6 4 5 4|立春");
    EXPECT_EQ(lines[12], "1 5 10 1 10|正月");
    EXPECT_EQ(lines[31], "4 3 29 0 29|廿十");
    EXPECT_EQ(lines[41], "5 6 0 0");

    const CliResult english =
        RunCompanion({"cal", "2024", "2", "--cells", "--lang", "en", "--data-dir", data.Path(),
                      "--now", "2024-02-10 08:00:00"});
    EXPECT_EQ(LinesOf(english.out)[6], "0 6 4 3 4");
}

TEST(CalCommand, SelectsTodayByTheLocalClock) {
    const DataFolder data;
    // 04:00 in Shanghai on 1 March is still 29 February in UTC.
    const FakeClock clock(LocalSeconds(2024, 3, 1, 4, 0, 0), 0);
    const CalendarContext context{data.Path(), 9, clock};
    // Expecting [ 1] in the first case shows the command turns the clock into local time before
    // picking today.
    const struct {
        std::vector<std::string> arguments;
        std::string dayLine;  // the first week
    } cases[] = {
        {{}, "                                           [ 1]        2+        3+"},
        // Another month keeps today's day, within that month.
        {{"2024", "4"}, "   [ 1]        2         3         4         5         6+        7+"},
        {{"2024", "2", "--now", "2024-01-31 10:00:00"}, "    26        27        28       [29]"},
    };
    // In the last case --now gives 31 January; in February 2024, which has 29 days, the selected
    // day becomes 29.
    for (const auto& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunCalCommand(c.arguments, context, out, err), 0) << err.str();
        const std::vector<std::string> lines = LinesOf(out.str());
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.dayLine), lines.end()) << out.str();
    }
}

// Every rejected argument exits 2 with nothing on stdout and exactly one stderr line, "veltaro-cli
// " followed by the subcommand and the problem. Options belong to their subcommand: lunar rejects
// --names and terms rejects --cells. After "--", even an option-looking word is checked as a date.
TEST(CalendarCommands, RejectBadArgumentsWithOneLine) {
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"lunar"}, "lunar: needs DATE and at most one DATE2"},
        {{"lunar", "2020-01-01", "2020-01-02", "2020-01-03"},
         "lunar: needs DATE and at most one DATE2"},
        {{"lunar", "2020-02-30"}, "lunar: '2020-02-30' is not a date (YYYY-MM-DD)"},
        {{"lunar", "1900-01-30"},
         "lunar: 1900-01-30 is outside the lunar calendar's 1900-01-31..2100-02-08"},
        {{"lunar", "2100-02-08", "2100-02-09"},
         "lunar: 2100-02-09 is outside the lunar calendar's 1900-01-31..2100-02-08"},
        {{"lunar", "2020-05-24", "2020-05-23"}, "lunar: 2020-05-23 is before 2020-05-24"},
        {{"lunar", "--names", "2020-05-24"}, "lunar: unknown argument '--names'"},
        {{"lunar", "--", "--lang=en"}, "lunar: '--lang=en' is not a date (YYYY-MM-DD)"},
        {{"lunar", "--lang=fr", "2020-05-24"}, "lunar: --lang needs zh or en, not 'fr'"},
        {{"terms"}, "terms: needs YEAR and at most one YEAR2"},
        {{"terms", "1899"}, "terms: '1899' is not a year from 1900 to 2100"},
        {{"terms", "2024", "2101"}, "terms: '2101' is not a year from 1900 to 2100"},
        {{"terms", "2024", "2023"}, "terms: 2023 is before 2024"},
        {{"terms", "2024", "--cells"}, "terms: unknown argument '--cells'"},
        {{"holidays"}, "holidays: needs one DATE"},
        {{"holidays", "2024-10-01", "2024-10-02"}, "holidays: needs one DATE"},
        {{"holidays", "10-01"}, "holidays: '10-01' is not a date (YYYY-MM-DD)"},
        {{"holidays", "--lang", "fr", "2024-10-01"}, "holidays: --lang needs zh or en, not 'fr'"},
        {{"holidays", "--import"}, "holidays: --import needs a file"},
        {{"holidays", "--import", "a.json", "2024-10-01"}, "holidays: --import takes no DATE"},
        {{"workday"}, "workday: needs one DATE"},
        {{"cal", "2024"}, "cal: needs YEAR and MONTH, or neither"},
        {{"cal", "1899", "12"}, "cal: '1899' is not a year from 1900 to 2100"},
        {{"cal", "2024", "13"}, "cal: '13' is not a month from 1 to 12"},
        {{"cal", "--now", "2024-02-10"},
         "cal: --now needs \"YYYY-MM-DD HH:MM:SS\", not '2024-02-10'"},
        {{"cal", "--data-dir"}, "cal: --data-dir needs a folder"},
        {{"cal", "--now", "1850-01-01 00:00:00"},
         "cal: 1850-01-01 is outside 1900..2100: give YEAR MONTH"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCompanion(c.arguments);
        EXPECT_EQ(result.status, 2) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "veltaro-cli " + c.err + "\n");
    }
}

// Each subcommand answers --help with status 0 and output that starts with its own usage line.
TEST(CalendarCommands, ShowTheirUsage) {
    for (const char* command : {"lunar", "terms", "holidays", "workday", "cal"}) {
        const CliResult result = RunCompanion({command, "--help"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out.rfind("usage: veltaro-cli " + std::string(command) + " ", 0), 0u)
            << result.out;
    }
}

}  // namespace
}  // namespace veltaro
