/*
 * Tests the official schedule of days off and make-up working days: how it is read from the
 * shipped holiday file and from the package's JSON, how it decides if a date is a working day, how
 * a user file's years are laid over the shipped ones, how years are written back into a tree, and
 * how the schedule shows in the month grid and the missing-year notice. PackageDays reads the JSON
 * sample straight through the JSON library, and DaysOfDateYears reduces any OfficialSchedule to
 * the same set of (date, kind, English, Chinese) tuples, so the program's reader and the raw data
 * can be compared whole. Each test reads its own trees, so writes in one test do not reach
 * another.
 */
#include "calendar/official_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "calendar/holidays.h"
#include "calendar/month_grid.h"
#include "calendar/schedule_json.h"
#include "calendar/workday_texts.h"
#include "calendar/working_day.h"
#include "holiday_test_support.h"

namespace veltaro {
namespace {

using holiday_test::kShippedFile;
using holiday_test::TreeFromFile;
using holiday_test::TreeFromText;

// An excerpt of the npm package chinese-days's dist/chinese-days.json: every day of 2008, 2015,
// 2020, 2023 and 2026 as the package lists them.
const std::string kPackageSample =
    std::string(VELTARO_CALENDAR_TEST_DATA) + "/chinese-days-sample.json";

// Binary mode keeps the bytes as they are, including the UTF-8 names; a file that cannot be opened
// gives an empty string.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A day as (date, kind, English name, Chinese name), for comparing sets of days.
using DayKey = std::tuple<std::string, ScheduleDayKind, std::string, std::string>;

// The package's own days of the sample, read with the JSON library directly.
std::set<DayKey> PackageDays() {
    // The library throws on malformed text, and at throws if a list is missing, so a broken sample
    // fails the test instead of giving an empty set.
    const nlohmann::json data = nlohmann::json::parse(ReadWholeFile(kPackageSample));
    std::set<DayKey> days;
    // The package's "holidays" list holds days off and its "workdays" list holds make-up working
    // days.
    for (const auto& [list, kind] : {std::pair{"holidays", ScheduleDayKind::DayOff},
                                     std::pair{"workdays", ScheduleDayKind::MakeUpWorkday}}) {
        for (const auto& [date, value] : data.at(list).items()) {
            const std::string text = value.get<std::string>();
            // A value is "English,Chinese,..." and anything after the second comma is dropped:
            // "A,甲,1" gives English "A" and Chinese "甲".
            const std::size_t comma = text.find(',');
            const std::size_t second = text.find(',', comma + 1);
            days.emplace(date, kind, text.substr(0, comma),
                         text.substr(comma + 1, second - comma - 1));
        }
    }
    return days;
}

// Years() is keyed by notice year, but a notice can hold days of the year before it, so days are
// filtered by their own date's year to match the package, which is keyed by date.
std::set<DayKey> DaysOfDateYears(const OfficialSchedule& schedule, const std::set<int>& years) {
    std::set<DayKey> days;
    for (const auto& [notice, entries] : schedule.Years()) {
        for (const ScheduleDay& day : entries) {
            if (years.contains(day.date.year)) {
                days.emplace(IsoDateOf(day.date), day.kind, day.english, day.chinese);
            }
        }
    }
    return days;
}

// The shipped file holds notices for each year 2004 to 2026 and for no year on either side.
TEST(ShippedSchedule, HoldsThePackageDaysOfSampleYears) {
    const OfficialSchedule shipped = ReadOfficialSchedule(*TreeFromFile(kShippedFile));
    EXPECT_EQ(DaysOfDateYears(shipped, {2008, 2015, 2020, 2023, 2026}), PackageDays());
    for (int year = 2004; year <= 2026; ++year) {
        EXPECT_TRUE(shipped.HasYear(year)) << year;
    }
    EXPECT_FALSE(shipped.HasYear(2003));
    EXPECT_FALSE(shipped.HasYear(2027));
}

// The festival lookups read the file as before: the section changes none of their answers.
TEST(ShippedSchedule, LeavesTheFestivalLookupsAsTheyWere) {
    // Two copies of the same file, one without the schedule element, so any difference in the
    // festival answers can only come from that section.
    const auto withSection = TreeFromFile(kShippedFile);
    const auto without = TreeFromFile(kShippedFile);
    ASSERT_EQ(without->RemoveChild(without->FindChild(kScheduleElement)), kXmlOk);
    // Steps through every day of 2026 with AddDays until the year changes, in both languages.
    for (LocalDate date{2026, 1, 1}; date.year == 2026; date = AddDays(date, 1)) {
        for (const int language : {4, 9}) {
            std::vector<HolidayEntry> expected;
            std::vector<HolidayEntry> found;
            HolidaysOfDate(*without, date.year, date.month, date.day, language, expected);
            HolidaysOfDate(*withSection, date.year, date.month, date.day, language, found);
            EXPECT_EQ(found, expected) << IsoDateOf(date);
        }
    }
}

// The notice decides first; only a date it does not list falls back to Monday to Friday, and
// yearHasData says if the date's year has a notice.
TEST(WorkdayStatus, FollowsTheNoticeThenMondayToFriday) {
    const OfficialSchedule shipped = ReadOfficialSchedule(*TreeFromFile(kShippedFile));
    const struct {
        LocalDate date;
        bool working;
        WorkdayReason reason;
        bool yearHasData;
    } cases[] = {
        {{2026, 10, 1}, false, WorkdayReason::OfficialDayOff, true},  // Thursday
        {{2026, 10, 7}, false, WorkdayReason::OfficialDayOff, true},  // Wednesday
        {{2026, 10, 3}, false, WorkdayReason::OfficialDayOff, true},  // Saturday in the break
        {{2026, 10, 8}, true, WorkdayReason::Weekday, true},
        {{2026, 10, 10}, true, WorkdayReason::MakeUpWorkday, true},  // Saturday
        {{2026, 10, 11}, false, WorkdayReason::Weekend, true},
        {{2022, 12, 31}, false, WorkdayReason::OfficialDayOff, true},  // set by the 2023 notice
        {{2011, 12, 31}, true, WorkdayReason::MakeUpWorkday, true},    // set by the 2012 notice
        {{2027, 10, 1}, true, WorkdayReason::Weekday, false},
        {{2027, 10, 2}, false, WorkdayReason::Weekend, false},
    };
    for (const auto& c : cases) {
        const WorkdayStatus status = WorkdayStatusOf(shipped, c.date);
        EXPECT_EQ(status.working, c.working) << IsoDateOf(c.date);
        EXPECT_EQ(status.reason, c.reason) << IsoDateOf(c.date);
        EXPECT_EQ(status.yearHasData, c.yearHasData) << IsoDateOf(c.date);
        // Only dates taken from the notice carry an entry; weekday and weekend answers have none.
        EXPECT_EQ(status.entry != nullptr, c.reason == WorkdayReason::OfficialDayOff ||
                                               c.reason == WorkdayReason::MakeUpWorkday);
    }
    EXPECT_EQ(WorkdayStatusOf(shipped, {2026, 10, 10}).entry->chinese, "国庆节");
    // NextWorkingDay returns the date itself when it is a working day (the make-up Saturday 10
    // October) and otherwise the first working day after it (1 October gives 8 October).
    EXPECT_EQ(NextWorkingDay(shipped, {2026, 10, 1}), (LocalDate{2026, 10, 8}));
    EXPECT_EQ(NextWorkingDay(shipped, {2026, 10, 10}), (LocalDate{2026, 10, 10}));
}

// A user file: its 2026 has one day, its 2027 has one good day followed by a day in month 13, a
// kind the program does not know and a day without a date, and a Year with no Value.
constexpr std::string_view kUserFile = R"(<Quorvane><Holiday><SolarHoliday/></Holiday>
<OfficialSchedule>
  <Year Value="2026"><Day Date="2026-10-09" Kind="Off" Chinese="自定" English="Own"/></Year>
  <Year Value="2027"><Day Date="2027-10-01" Kind="Off" Chinese="国庆节" English="National Day"/>
    <Day Date="2027-13-01" Kind="Off"/><Day Date="2027-10-09" Kind="Rest"/><Day Kind="Work"/>
  </Year>
  <Year><Day Date="2028-10-01" Kind="Off"/></Year>
</OfficialSchedule></Quorvane>)";

// A user's year replaces the shipped year of that number as a whole, so 1 October 2026, a
// Thursday, drops back to an ordinary weekday.
TEST(EffectiveSchedule, TakesTheUsersYearsOverTheShippedOnes) {
    const OfficialSchedule schedule =
        EffectiveOfficialSchedule(*TreeFromText(kUserFile), kShippedFile);
    // The user's 2026 replaces the shipped one whole: National Day is no longer in it.
    EXPECT_EQ(WorkdayStatusOf(schedule, {2026, 10, 9}).reason, WorkdayReason::OfficialDayOff);
    EXPECT_EQ(WorkdayStatusOf(schedule, {2026, 10, 1}).reason, WorkdayReason::Weekday);
    // Days that aren't days, kinds the program doesn't know and a Year without a number are out.
    ASSERT_TRUE(schedule.HasYear(2027));
    // Of the four Day elements of 2027, only the first is kept; 2028 is dropped because its Year
    // has no number.
    EXPECT_EQ(schedule.Years().at(2027).size(), 1u);
    EXPECT_FALSE(schedule.HasYear(2028));
    // The shipped years the user has not touched stay.
    EXPECT_EQ(WorkdayStatusOf(schedule, {2025, 10, 1}).reason, WorkdayReason::OfficialDayOff);
}

// With no schedule section in the user's file, the shipped schedule is used unchanged; a shipped
// path that cannot be read gives an empty schedule.
TEST(EffectiveSchedule, IsTheShippedOneForAFileWithoutTheSection) {
    const auto user = TreeFromText("<Quorvane><Holiday/></Quorvane>");
    const OfficialSchedule schedule = EffectiveOfficialSchedule(*user, kShippedFile);
    EXPECT_EQ(schedule.Years(), ReadOfficialSchedule(*TreeFromFile(kShippedFile)).Years());
    EXPECT_TRUE(EffectiveOfficialSchedule(*user, "/nonexistent/Holiday.xml").IsEmpty());
}

// Reading the JSON should give the same days as the direct read, now grouped into notice years.
TEST(ScheduleJson, GroupsThePackageDaysByTheirNotice) {
    std::string problem;
    const std::optional<OfficialSchedule> schedule =
        ReadScheduleJson(ReadWholeFile(kPackageSample), problem);
    ASSERT_TRUE(schedule) << problem;
    EXPECT_EQ(DaysOfDateYears(*schedule, {2008, 2015, 2020, 2023, 2026}), PackageDays());
    // 2008's New Year break began on 2007-12-30, which the sample leaves out; 2023's on
    // 2022-12-31, which it has, so that day opens the 2023 notice.
    EXPECT_EQ(schedule->Years().at(2023).front().date, (LocalDate{2023, 1, 1}));
    // The 2022-12-31 entry does not create a notice of its own for 2022.
    EXPECT_FALSE(schedule->HasYear(2022));
}

// Each malformed input gives an empty optional and exactly this problem text, which names the key
// and the list it came from.
TEST(ScheduleJson, RejectsWhatIsNotThePackagesFormat) {
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {"", "is not JSON"},
        {R"({"holidays": {})", "is not JSON"},
        {"[1, 2]", "is not a JSON object"},
        {R"({"workdays": {}})", "has no \"holidays\" object"},
        {R"({"holidays": {}, "workdays": []})", "has no \"workdays\" object"},
        {R"({"holidays": {"2026-02-30": "A,甲,1"}, "workdays": {}})",
         "\"2026-02-30\" in \"holidays\" is not an existing date (YYYY-MM-DD)"},
        {R"({"holidays": {"2026-10-01 ": "A,甲,1"}, "workdays": {}})",
         "\"2026-10-01 \" in \"holidays\" is not an existing date (YYYY-MM-DD)"},
        {R"({"holidays": {"2026-10-01": 3}, "workdays": {}})",
         "\"2026-10-01\" in \"holidays\" is not \"English name,Chinese name\""},
        {R"({"holidays": {}, "workdays": {"2026-10-10": "National Day"}})",
         "\"2026-10-10\" in \"workdays\" is not \"English name,Chinese name\""},
        {R"({"holidays": {"2026-10-10": "A,甲"}, "workdays": {"2026-10-10": "A,甲"}})",
         "\"2026-10-10\" is both a day off and a make-up working day"},
        {R"({"holidays": {}, "workdays": {}, "inLieuDays": {"2026-10-08": "A,甲"}})",
         "names no day"},
    };
    // A fresh problem string for each case, so one case's message cannot carry over into the next.
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_FALSE(ReadScheduleJson(c.text, problem)) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
}

// Writing years into a tree replaces any Year elements with the same number and leaves the other
// years alone.
TEST(WriteScheduleYears, ReplacesTheSameYearsAndKeepsTheRest) {
    const auto root = TreeFromFile(kShippedFile);
    OfficialSchedule update;
    update.SetYear(2026, {{{2026, 10, 9}, ScheduleDayKind::DayOff, "调整", "Changed"}});
    update.SetYear(2027,
                   {{{2027, 10, 9}, ScheduleDayKind::MakeUpWorkday, "国庆节", "National Day"}});
    ASSERT_TRUE(WriteOfficialScheduleYears(*root, update, "test"));
    // A second write of the same years must not add a second Year element for either of them.
    ASSERT_TRUE(WriteOfficialScheduleYears(*root, update, "test"));  // twice: still one of each

    OfficialSchedule expected = ReadOfficialSchedule(*TreeFromFile(kShippedFile));
    // The expected result is the shipped schedule with the update laid over it, year by year.
    expected.OverlayWith(update);
    EXPECT_EQ(ReadOfficialSchedule(*root).Years(), expected.Years());

    const auto bare = TreeFromText("<Quorvane><Holiday/></Quorvane>");
    // A tree with no schedule section gets one holding just the written years.
    ASSERT_TRUE(WriteOfficialScheduleYears(*bare, update, "test"));
    EXPECT_EQ(ReadOfficialSchedule(*bare).Years(), update.Years());

    // After the write, the English festival lookup still finds National Day on 1 October 2026.
    std::vector<HolidayEntry> festivals;
    HolidaysOfDate(*root, 2026, 10, 1, 9, festivals);
    ASSERT_FALSE(festivals.empty());
    EXPECT_EQ(festivals.front().name, "National Day");
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

// The grid marks the days of the schedule and leaves every cell's kind and text as they were.
TEST(MonthGridSchedule, MarksDaysOffAndMakeUpWorkdaysOnly) {
    // Passing the schedule must change only scheduleMark and scheduleDescription; kind and text
    // stay as in the grid built without it, in both languages.
    const auto holidays = holiday_test::TreeFromFile(holiday_test::kShippedFile);
    const OfficialSchedule schedule = ReadOfficialSchedule(*holidays);
    for (const int language : {4, 9}) {
        const MonthGrid plain = *BuildMonthGrid(*holidays, 2026, 10, 15, language);
        const MonthGrid marked = *BuildMonthGrid(*holidays, 2026, 10, 15, language, schedule);
        for (std::size_t index = 0; index < plain.cells.size(); ++index) {
            const DayCell& before = plain.cells[index];
            const DayCell& after = marked.cells[index];
            EXPECT_EQ(after.kind, before.kind);
            EXPECT_EQ(after.text, before.text);
            EXPECT_EQ(before.scheduleMark, "");
            const LocalDate date{2026, 10, after.day};
            const WorkdayStatus status = WorkdayStatusOf(schedule, date);
            // Padding cells and dates the notice does not list get no mark and no description.
            if (after.day == 0 || status.entry == nullptr) {
                EXPECT_EQ(after.scheduleMark, "") << after.day;
                EXPECT_EQ(after.scheduleDescription, "") << after.day;
            } else {
                EXPECT_EQ(after.scheduleMark, ScheduleMarkText(status.entry->kind, language));
                EXPECT_EQ(after.scheduleDescription,
                          ScheduleDayDescription(*status.entry, language));
            }
        }
    }
    const MonthGrid chinese = *BuildMonthGrid(*holidays, 2026, 10, 15, 4, schedule);
    const auto cellOf = [&chinese](int day) {
        return *std::find_if(chinese.cells.begin(), chinese.cells.end(),
                             [day](const DayCell& cell) { return cell.day == day; });
    };
    // In Chinese, the seven-day National Day break is marked 休 with the holiday's name and 放假, and
    // the make-up Saturday is marked 班.
    for (int day = 1; day <= 7; ++day) {
        EXPECT_EQ(cellOf(day).scheduleMark, "休") << day;
        EXPECT_EQ(cellOf(day).scheduleDescription, "国庆节 放假") << day;
    }
    EXPECT_EQ(cellOf(10).scheduleMark, "班");
    EXPECT_EQ(cellOf(10).scheduleDescription, "国庆节 调休上班");
    // 8 October, an ordinary weekday after the break, has no mark.
    EXPECT_EQ(cellOf(8).scheduleMark, "");
    const MonthGrid english = *BuildMonthGrid(*holidays, 2026, 10, 15, 9, schedule);
    // The cell of day 1 sits at index firstColumn - 1, since index = day + firstColumn - 2.
    EXPECT_EQ(english.cells[static_cast<std::size_t>(english.firstColumn - 1)].scheduleMark, "off");
}

// The text is empty while every year in the month ahead has a notice, and names the first year
// that has none, in the requested language.
TEST(MissingScheduleYear, NamesTheFirstYearWithoutANoticeInTheMonthAhead) {
    const OfficialSchedule schedule =
        ReadOfficialSchedule(*holiday_test::TreeFromFile(holiday_test::kShippedFile));
    EXPECT_EQ(MissingScheduleYearText(schedule, {2026, 10, 1}, 9), "");
    EXPECT_EQ(MissingScheduleYearText(schedule, {2026, 12, 12}, 9),
              "No official schedule for 2027 yet: the plan rings Monday to Friday.");
    EXPECT_EQ(MissingScheduleYearText(schedule, {2030, 3, 1}, 4),
              "2030年尚无官方节假日安排，按周一至周五提醒。");
}

}  // namespace
}  // namespace veltaro
