/*
 * Runs the remind subcommand against a plan file written into a temporary folder, with a fake
 * clock fixed at a Wednesday, and compares the exit status, standard output and standard error.
 * Without --schedule it prints one tab-separated row per plan, as the editor lists them. With
 * --schedule it prints every plan sorted by due time and marked armed, passed or never at now. A
 * plan file that can't be read gives status 1, and bad arguments give status 2, each with one
 * error line prefixed "veltaro-cli remind: ". The tests also cover working-day plans read against
 * a holiday file, and running through RunCli.
 */
#include "cli/remind_command.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "fake_clock.h"
#include "remind/remind_file.h"
#include "remind/remind_test_support.h"

namespace veltaro {
namespace {

using remind_test::PlanFileText;
using remind_test::TempFolder;
using remind_test::WriteText;

// A clock that stays where the test put it.
// 2008-06-04 10:00:00 in Asia/Shanghai, the tests' time zone: a Wednesday.
constexpr std::int64_t kWednesdayTenOClock = 1212544800;

struct CommandResult {
    int status;
    std::string out;
    std::string err;
};

// Each test gets a fresh folder and a fresh clock, so tests don't see each other's plan files.
class RemindCommandTest : public ::testing::Test {
protected:
    // PlanFileText wraps the two item lists into a whole plan file, written where RemindFilePath
    // says the command looks.
    void WritePlans(std::string_view datePlans, std::string_view weeklyPlans) {
        WriteText(RemindFilePath(folder_.Path()), PlanFileText(datePlans, weeklyPlans));
    }

    // Passes the folder, the English value and the fake clock as context; arguments such as --lang
    // or --data-dir override them per run.
    CommandResult Run(std::vector<std::string> arguments) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunRemindCommand(
            arguments, CalendarContext{folder_.Path(), kEnglishLanguageValue, clock_}, out, err);
        return {status, out.str(), err.str()};
    }

    static constexpr int kEnglishLanguageValue = 9;
    TempFolder folder_;
    testing::FakeClock clock_{kWednesdayTenOClock};
};

// The year is given as words in both items, and both read as any year. The message character
// references come back in the rows escaped as \n, \t and \r, with a backslash doubled.
constexpr std::string_view kDatePlans =
    R"(<Item Lunar="1" Year="任意" Month="8" Day="15" Action="1" ID="0" Hour="20" Minute="0" )"
    R"(Second="0">中秋&#10;赏月</Item>)"
    R"(<Item Lunar="0" Year="Any" Month="Any" Day="1" Action="2" ID="0" Hour="9" Minute="0" )"
    R"(Second="0">tab&#9;back\slash&#13;&#10;</Item>)";
constexpr std::string_view kWeeklyPlans =
    R"(<Item Weekly="17" Action="7" ID="0" Hour="7" Minute="5" Second="30"></Item>)"
    R"(<Item Weekly="0" Action="12" ID="0" Hour="7" Minute="5" Second="30">none</Item>)";

TEST_F(RemindCommandTest, ListsThePlansAsTheEditorDoesInEitherLanguage) {
    WritePlans(kDatePlans, kWeeklyPlans);
    const CommandResult english = Run({"--now", "2008-06-04 10:00:00"});
    EXPECT_EQ(english.status, 0) << english.err;
    // Columns: occurrence, editor action name, escaped message and days. 102 is the lunar case's
    // 105 days less the three days from 1 to 4 June. The any-month plan on day 1 is the current
    // month's 1 June, three days back.
    EXPECT_EQ(english.out,
              "2008/09/14 20:00:00\tRemind\t中秋\\n赏月\t102\n"
              "2008/06/01 09:00:00\tShutdown\ttab\\tback\\\\slash\\r\\n\t-3\n"
              "Friday     07:05:30\tRestore(PowerOn)\t\t2\n"
              "No Week 07:05:30\t?\tnone\t\n");
    EXPECT_EQ(english.err, "");

    const CommandResult chinese = Run({"--lang", "zh", "--now", "2008-06-04 10:00:00"});
    EXPECT_EQ(chinese.status, 0) << chinese.err;
    EXPECT_EQ(chinese.out,
              "2008/09/14 20:00:00\t提醒\t中秋\\n赏月\t102\n"
              "2008/06/01 09:00:00\t关机\ttab\\tback\\\\slash\\r\\n\t-3\n"
              "星期五     07:05:30\t恢复(开机)\t\t2\n"
              "无指定星期 07:05:30\t?\tnone\t\n");
}

// Items without attributes take zero for every field and action 0. A weekly plan with no weekday
// prints an all-zero date, sorts first and is never due, and 30 February is never due too. A plan
// due exactly at now is still armed.
TEST_F(RemindCommandTest, PrintsTheSortedScheduleArmedOrPassedAtNow) {
    WritePlans(std::string(kDatePlans) +
                   std::string(R"(<Item Year="2008" Month="6" Day="4" Hour="10">now</Item>)"
                               R"(<Item Year="2008" Month="2" Day="30">none</Item>)"),
               kWeeklyPlans);
    const CommandResult result = Run({"--schedule", "--now", "2008-06-04 10:00:00"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "0000-00-00 07:05:30 12 never\n"
              "2008-02-30 00:00:00 0 never\n"
              "2008-06-01 09:00:00 2 passed\n"
              "2008-06-04 10:00:00 0 armed\n"
              "2008-06-06 07:05:30 7 armed\n"
              "2008-09-14 20:00:00 1 armed\n");

    // Options may come in any order. One second past the due time, the plan counts as passed.
    const CommandResult aSecondLater = Run({"--now", "2008-06-04 10:00:01", "--schedule"});
    EXPECT_NE(aSecondLater.out.find("2008-06-04 10:00:00 0 passed\n"), std::string::npos)
        << aSecondLater.out;
}

TEST_F(RemindCommandTest, TakesNowFromTheClockWithoutNow) {
    // Without --now the fake clock's 10:00:00 is used: one second later is armed and 9:00 has
    // passed.
    WritePlans(R"(<Item Day="4" Hour="10" Second="1"/><Item Day="4" Hour="9"/>)", "");
    const CommandResult result = Run({"--schedule"});
    EXPECT_EQ(result.out,
              "2008-06-04 09:00:00 0 passed\n"
              "2008-06-04 10:00:01 0 armed\n");
}

TEST_F(RemindCommandTest, ListsNothingWithoutAPlanFileAndCreatesNone) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--schedule"}}) {
        const CommandResult result = Run(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
    }
    // Listing must not create a plan file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(RemindFilePath(folder_.Path())));
}

TEST_F(RemindCommandTest, RefusesADamagedPlanFileAndLeavesItAsItIs) {
    const std::string damaged = "<Quorvane><RemindList>";
    WriteText(RemindFilePath(folder_.Path()), damaged);
    const CommandResult result = Run({"--schedule"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "veltaro-cli remind: " + RemindFilePath(folder_.Path()).string() +
                              " cannot be read as a remind plan file (not well-formed XML?)\n");
    // The damaged file is left byte for byte as it was.
    EXPECT_EQ(remind_test::ReadText(RemindFilePath(folder_.Path())), damaged);
}

// A plan file that can't be read is not called damaged: the reason is the system's.
TEST_F(RemindCommandTest, NamesWhyAPlanFileCantBeRead) {
    const std::filesystem::path file = RemindFilePath(folder_.Path());
    // A directory at the plan file's path makes the read fail, and the system's reason is quoted.
    std::filesystem::create_directory(file);
    const CommandResult result = Run({});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "veltaro-cli remind: cannot read " + file.string() + ": is a directory\n");
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(RemindCommandTest, NamesTheProblemOfBadArgumentsOnOneLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::string_view problem;
    };
    // `now` must be a full, existing date and time. Option names must match exactly, so
    // "--schedules" is refused. A bare word that isn't an option is unexpected.
    const Case cases[] = {
        {{"--now"}, "--now needs"},
        {{"--now", "2008-02-30 10:00:00"}, "not '2008-02-30 10:00:00'"},
        {{"--now", "2008-06-04 24:00:00"}, "not '2008-06-04 24:00:00'"},
        {{"--now", "2008-06-04"}, "not '2008-06-04'"},
        {{"--lang", "fr"}, "--lang needs zh or en, not 'fr'"},
        {{"--lang"}, "--lang needs zh or en"},
        {{"--data-dir"}, "--data-dir needs a folder"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--csv"}, "unknown argument '--csv'"},
        {{"--schedules"}, "unknown argument '--schedules'"},
        {{"plans"}, "unexpected argument 'plans'"},
    };
    WritePlans(kDatePlans, kWeeklyPlans);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const CommandResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("veltaro-cli remind: ")) << result.err;
        EXPECT_NE(result.err.find(c.problem), std::string::npos) << result.err;
        // The only newline ends the message, so every problem fits on one line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }
}

TEST_F(RemindCommandTest, ReadsAFolderNamedLikeTheScheduleOption) {
    const std::filesystem::path odd = folder_.Path() / "--schedule";
    std::filesystem::create_directory(odd);
    WriteText(RemindFilePath(odd), PlanFileText(R"(<Item Day="4" Hour="9">m</Item>)", ""));
    // The value after --data-dir is taken as a folder even when it looks like an option.
    const CommandResult result = Run({"--data-dir", odd.string(), "--now", "2008-06-04 10:00:00"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Action 0 leaves the name column empty between the tabs.
    EXPECT_EQ(result.out, "2008/06/04 09:00:00\t\tm\t0\n");
}

// The working-day plan skips the National Day break and rings on the make-up Saturday; the
// plan beside it, for Monday to Friday, rings on 1 October.
TEST_F(RemindCommandTest, SchedulesWorkingDayPlansByTheHolidayFile) {
    // The command looks for the holiday file as Holiday.xml in the data folder.
    std::filesystem::copy_file(VELTARO_SHIPPED_HOLIDAY_FILE, folder_.Path() / "Holiday.xml");
    WritePlans("", R"(<Item Weekly="31" WorkingDays="1" Action="1" Hour="8">work</Item>)"
                   R"(<Item Weekly="31" Action="2" Hour="9">weekdays</Item>)");
    const struct {
        std::string now;
        std::string schedule;
        std::string rows;
    } cases[] = {
        {"2026-10-01 06:00:00", "2026-10-01 09:00:00 2 armed\n2026-10-08 08:00:00 1 armed\n",
         "Thursday   08:00:00\tRemind\twork\t7\nThursday   09:00:00\tShutdown\tweekdays\t0\n"},
        {"2026-10-10 07:00:00", "2026-10-10 08:00:00 1 armed\n2026-10-12 09:00:00 2 armed\n",
         "Saturday   08:00:00\tRemind\twork\t0\nMonday     09:00:00\tShutdown\tweekdays\t2\n"},
    };
    for (const auto& c : cases) {
        const CommandResult schedule = Run({"--schedule", "--now", c.now});
        EXPECT_EQ(schedule.status, 0) << schedule.err;
        EXPECT_EQ(schedule.out, c.schedule);
        // The row listing must agree with the schedule on the same day counts.
        EXPECT_EQ(Run({"--now", c.now}).out, c.rows);
    }
    // A damaged holiday file leaves the plans listed, Monday to Friday, and says so.
    WriteText(folder_.Path() / "Holiday.xml", "<Quorvane>");
    const CommandResult damaged = Run({"--schedule", "--now", "2026-10-01 06:00:00"});
    EXPECT_EQ(damaged.status, 0);
    EXPECT_EQ(damaged.out, "2026-10-01 08:00:00 1 armed\n2026-10-01 09:00:00 2 armed\n");
    EXPECT_NE(damaged.err.find("working-day plans ring Monday to Friday"), std::string::npos);
}

TEST_F(RemindCommandTest, IsASubcommandOfTheCompanion) {
    WritePlans(kDatePlans, kWeeklyPlans);
    const std::vector<std::string> arguments = {
        "remind", "--data-dir",          folder_.Path().string(),
        "--now",  "2008-06-04 10:00:00", "--schedule"};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCli(arguments, out, err), 0) << err.str();
    // Running through RunCli with --data-dir must print exactly what the fixture's direct run
    // prints.
    EXPECT_EQ(out.str(), Run({"--now", "2008-06-04 10:00:00", "--schedule"}).out);

    std::ostringstream help;
    EXPECT_EQ(RunCli(std::vector<std::string>{"remind", "--help"}, help, err), 0);
    EXPECT_NE(help.str().find("--schedule"), std::string::npos) << help.str();
}

}  // namespace
}  // namespace veltaro
