/*
 * Drives ParseCommandArguments through table-driven cases. Each case gives an argument list, the
 * set of options its subcommand accepts, and the expected outcome, and every parse gets "/default"
 * and 9 as the fallback folder and language. Described flattens a result into one string, so a
 * single comparison checks every field, or only the message when parsing failed. The first test
 * covers --help, --lang and --data-dir, the options each subcommand accepts, getopt_long syntax
 * and which problem is named first. The second test covers how --years takes one year or two.
 */
#include "cli/command_arguments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace veltaro {
namespace {

// Accepting every option the first table uses makes the error rows fail on the bad value itself
// rather than on the option being unknown; years is absent because only the second test exercises
// it.
constexpr CommandOptionSet kEveryOption{
    .now = true, .names = true, .cells = true, .csv = true, .schedule = true, .operands = true};

// Every field of the result on one line, so that a case of the table states all of it; after an
// error the other fields don't matter.
std::string Described(const CommandArguments& parsed) {
    // An error returns at once, so an error row of the table has to state only the message, such
    // as "error: --lang needs zh or en".
    if (!parsed.error.empty()) {
        return "error: " + parsed.error;
    }
    // The language is printed as a bare number: with no --lang the fallback 9 shows, and "--lang
    // zh" turns it into 4, as the table's rows expect.
    std::string text = parsed.dataFolder.string() + " " + std::to_string(parsed.language);
    if (parsed.now) {
        char time[16];
        // Zero-padding turns hour 8, minute 30, second 0 into "08:30:00"; the 16-byte buffer holds
        // those eight characters and the terminator.
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", parsed.now->hour, parsed.now->minute,
                      parsed.now->second);
        text += " now=" + IsoDateText(*parsed.now) + "T" + time;
    }
    // Flags are appended in this fixed order, not in the order they were given, so "--sched --he"
    // reads " schedule help".
    for (const auto& [set, name] : {std::pair{parsed.names, " names"},
                                    {parsed.cells, " cells"},
                                    {parsed.csv, " csv"},
                                    {parsed.schedule, " schedule"},
                                    {parsed.help, " help"}}) {
        text += set ? name : "";
    }
    // Brackets keep operands such as "-", "--" or "-1" visible and apart from the flags before
    // them.
    for (const std::string& operand : parsed.operands) {
        text += " [" + operand + "]";
    }
    return text;
}

// Each row states the whole parse result through Described, so a change to any field of a
// successful parse breaks some row.
TEST(ParseCommandArguments, ReadsWhatEachSubcommandTakesOrNamesTheFirstProblem) {
    const struct {
        std::vector<std::string> arguments;
        CommandOptionSet accepted;
        const char* expected;  // as Described writes it
    } cases[] = {
        // What every subcommand takes.
        {{}, {}, "/default 9"},
        {{"--help"}, {}, "/default 9 help"},
        {{"-h"}, {}, "/default 9 help"},
        {{"--lang", "zh", "--data-dir", "/d"}, {}, "/d 4"},
        {{"--lang", "zh", "--lang", "en", "--data-dir", "/d", "--data-dir", "/e"}, {}, "/e 9"},
        // The options of log, terms, cal and remind, among operands where they are taken.
        {{"--csv"}, {.csv = true}, "/default 9 csv"},
        {{"2024", "--names"}, {.names = true, .operands = true}, "/default 9 names [2024]"},
        {{"2024", "--lang", "zh", "--data-dir", "/d", "9", "--now", "2024-02-10 08:30:00",
          "--cells", "-1"},
         {.now = true, .cells = true, .operands = true},
         "/d 4 now=2024-02-10T08:30:00 cells [2024] [9] [-1]"},
        {{"--schedule", "--now", "2008-06-04 23:59:59"},
         {.now = true, .schedule = true},
         "/default 9 now=2008-06-04T23:59:59 schedule"},
        // A value is taken as it is, even when it reads like an option.
        {{"--data-dir", "--schedule", "--schedule"}, {.schedule = true}, "--schedule 9 schedule"},
        {{"--data-dir", "--help"}, {}, "--help 9"},
        {{"-"}, {.operands = true}, "/default 9 [-]"},
        // Problems: the first one is named.
        {{"--data-dir"}, kEveryOption, "error: --data-dir needs a folder"},
        {{"--data-dir", ""}, kEveryOption, "error: --data-dir needs a folder"},
        {{"--lang"}, kEveryOption, "error: --lang needs zh or en"},
        {{"--lang", "fr"}, kEveryOption, "error: --lang needs zh or en, not 'fr'"},
        {{"--lang", "--csv"}, kEveryOption, "error: --lang needs zh or en, not '--csv'"},
        {{"--now"}, kEveryOption, "error: --now needs \"YYYY-MM-DD HH:MM:SS\""},
        {{"--now", "2024-02-10"},
         kEveryOption,
         "error: --now needs \"YYYY-MM-DD HH:MM:SS\", not '2024-02-10'"},
        {{"--now", "2024-02-30 10:00:00"},
         kEveryOption,
         "error: --now needs \"YYYY-MM-DD HH:MM:SS\", not '2024-02-30 10:00:00'"},
        // The options of other subcommands are unknown here.
        {{"--now", "2024-02-10 08:00:00"}, {.csv = true}, "error: unknown argument '--now'"},
        {{"--names"}, {.cells = true}, "error: unknown argument '--names'"},
        {{"--cells"}, {.names = true}, "error: unknown argument '--cells'"},
        {{"--csv"}, {.now = true, .schedule = true}, "error: unknown argument '--csv'"},
        {{"--schedule"}, {.csv = true}, "error: unknown argument '--schedule'"},
        {{"--schedules"}, kEveryOption, "error: unknown argument '--schedules'"},
        {{"2024", "-x", "--lang", "fr"}, kEveryOption, "error: unknown argument '-x'"},
        {{"--verbose", "--lang", "fr"}, kEveryOption, "error: unknown argument '--verbose'"},
        // Operands where a subcommand takes none, log and remind.
        {{"--csv", "extra"}, {.csv = true}, "error: unexpected argument 'extra'"},
        {{"plans", "--lang", "fr"}, {.now = true}, "error: unexpected argument 'plans'"},
        {{"-1"}, {}, "error: unexpected argument '-1'"},
        // The syntax of getopt_long: "--name=value", unambiguous abbreviations, "--" before
        // operands that read like options.
        {{"--lang=zh", "--data-dir=/d"}, {}, "/d 4"},
        {{"--data-dir=/a=b"}, {}, "/a=b 9"},
        {{"--now=2024-02-10 08:30:00", "2024"},
         kEveryOption,
         "/default 9 now=2024-02-10T08:30:00 [2024]"},
        {{"--", "--csv", "-1", "-x", "--"}, kEveryOption, "/default 9 [--csv] [-1] [-x] [--]"},
        {{"2024", "--cells", "--", "--help"}, kEveryOption, "/default 9 cells [2024] [--help]"},
        {{"--"}, {}, "/default 9"},
        {{"--sched", "--he"}, kEveryOption, "/default 9 schedule help"},
        {{"-hh"}, {}, "/default 9 help"},
        {{"--lang="}, kEveryOption, "error: --lang needs zh or en, not ''"},
        {{"--lang=fr"}, kEveryOption, "error: --lang needs zh or en, not 'fr'"},
        {{"--data-dir="}, kEveryOption, "error: --data-dir needs a folder"},
        {{"--now=2024-02-10"},
         kEveryOption,
         "error: --now needs \"YYYY-MM-DD HH:MM:SS\", not '2024-02-10'"},
        {{"--csv=yes"}, kEveryOption, "error: --csv takes no value, not '--csv=yes'"},
        {{"--help=1"}, {}, "error: --help takes no value, not '--help=1'"},
        {{"--c"}, kEveryOption, "error: unknown argument '--c'"},  // --cells or --csv
        {{"--csv"}, {.cells = true}, "error: unknown argument '--csv'"},
        {{"-hx"}, {}, "error: unknown argument '-hx'"},
        {{"--", "extra"}, {}, "error: unexpected argument 'extra'"},
        {{"--lang", "en", "--"}, {.csv = true}, "/default 9"},
    };
    // Printing the argument list on failure identifies the row, which the expected string alone
    // may not.
    for (const auto& c : cases) {
        EXPECT_EQ(Described(ParseCommandArguments(c.arguments, c.accepted, "/default", 9)),
                  c.expected)
            << ::testing::PrintToString(c.arguments);
    }
}

// The years of ics: a second year only when a number follows, also after "--years=YEAR".
TEST(ParseCommandArguments, TakesASecondYearOnlyWhenANumberFollows) {
    // Error rows expect both years to be 0, so a failed parse leaves them unset even after reading
    // one year, as in "2026 2024"; "2024 -- 2026" yields 2024 for both because "--" makes 2026 an
    // operand.
    const struct {
        std::vector<std::string> arguments;
        int firstYear, lastYear;
        std::vector<std::string> operands;
        const char* error;
    } cases[] = {
        {{"--years", "2024", "2026"}, 2024, 2026, {}, ""},
        {{"--years=2024", "2026"}, 2024, 2026, {}, ""},
        {{"--years", "2024", "--expand", "3"}, 2024, 2024, {}, ""},
        {{"--years", "2024", "--", "2026"}, 2024, 2024, {"2026"}, ""},
        {{"--years", "2026", "2024"}, 0, 0, {}, "--years 2024 is before 2026"},
        {{"--years", "2024", "2101"},
         0,
         0,
         {},
         "--years needs YEAR [YEAR2] from 1900 to 2100, not '2101'"},
        {{"--years"}, 0, 0, {}, "--years needs YEAR [YEAR2] from 1900 to 2100"},
    };
    // Only --years and operands are accepted, and the fallbacks "/d" and 9 are not checked here.
    for (const auto& c : cases) {
        const CommandArguments parsed =
            ParseCommandArguments(c.arguments, {.years = true, .operands = true}, "/d", 9);
        EXPECT_EQ(parsed.error, c.error) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.firstYear, c.firstYear) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.lastYear, c.lastYear) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.operands, c.operands) << ::testing::PrintToString(c.arguments);
    }
}

}  // namespace
}  // namespace veltaro
