#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "calendar/official_schedule.h"
#include "remind/occurrence_date.h"
#include "remind/remind_file.h"
#include "remind/remind_plan.h"
#include "remind/remind_plan_edit.h"
#include "remind/remind_plan_names.h"
#include "remind/remind_schedule.h"
#include "remind/remind_test_support.h"

namespace veltaro {
namespace {

using remind_test::PlanFileText;
using remind_test::TreeOf;

constexpr std::string_view kWorkingDayPlan =
    R"(<Item Weekly="31" WorkingDays="1" Action="1" Hour="8">work</Item>)";

OfficialSchedule ShippedSchedule() {
    CTessvarXmlParse root;
    EXPECT_TRUE(root.LoadFile(VELTARO_SHIPPED_HOLIDAY_FILE));
    return ReadOfficialSchedule(root);
}

// The working days by the data package itself (an excerpt of its JSON): Monday to Friday except
// its "holidays", plus its "workdays".
class PackageWorkingDays {
public:
    PackageWorkingDays() {
        std::ifstream file(std::string(VELTARO_CALENDAR_TEST_DATA) + "/chinese-days-sample.json");
        const nlohmann::json data = nlohmann::json::parse(file);
        for (const auto& [date, value] : data.at("holidays").items()) {
            daysOff_.insert(date);
        }
        for (const auto& [date, value] : data.at("workdays").items()) {
            workdays_.insert(date);
        }
    }

    bool IsWorking(const LocalDate& date) const {
        const std::string text = IsoDateOf(date);
        return workdays_.contains(text) || (IsoWeekday(date) <= 5 && !daysOff_.contains(text));
    }

    LocalDate FirstFrom(LocalDate date) const {
        while (!IsWorking(date)) {
            date = AddDays(date, 1);
        }
        return date;
    }

private:
    std::set<std::string> daysOff_;
    std::set<std::string> workdays_;
};

// Built anew each day as the program does at midnight: the plan comes due on the make-up
// Saturday 10 October and on none of the National Day break.
TEST(WorkingDayPlan, RingsByTheScheduleAcrossNationalDay2026) {
    const OfficialSchedule schedule = ShippedSchedule();
    const PackageWorkingDays package;
    const auto root = TreeOf(PlanFileText("", kWorkingDayPlan));
    std::set<LocalDate> ringing;
    for (LocalDate day{2026, 9, 20}; day <= LocalDate{2026, 10, 18}; day = AddDays(day, 1)) {
        const RemindSchedule occurrences =
            BuildRemindSchedule(*root, {day.year, day.month, day.day, 0, 0, 0}, schedule);
        ASSERT_EQ(occurrences.size(), 1u);
        const LocalDate due = DateOf(occurrences.front().time);
        EXPECT_EQ(due, package.FirstFrom(day)) << IsoDateOf(day);
        if (due == day) {
            ringing.insert(day);
        }
    }
    EXPECT_TRUE(ringing.contains({2026, 9, 20}));  // the Sunday made a working day
    EXPECT_TRUE(ringing.contains({2026, 10, 10}));
    for (int day = 1; day <= 7; ++day) {
        EXPECT_FALSE(ringing.contains({2026, 10, day})) << day;
    }
    EXPECT_FALSE(ringing.contains({2026, 10, 11}));
}

TEST(WorkingDayPlan, FallsBackToMondayToFriday) {
    const RemindPlan plan = *ReadRemindPlan(
        GetWeeklyPlanList(*TreeOf(PlanFileText("", kWorkingDayPlan))), 0, RemindPlanKind::Weekly);
    ASSERT_TRUE(plan.workingDays);
    const OfficialSchedule schedule = ShippedSchedule();
    const struct {
        LocalDate today;
        LocalDate expected;
    } cases[] = {
        {{2027, 10, 1}, {2027, 10, 1}},  // a Friday in a year without data
        {{2027, 10, 2}, {2027, 10, 4}},
        {{2026, 12, 31}, {2026, 12, 31}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlanOccurrenceDate(plan, c.today, schedule), c.expected) << IsoDateOf(c.today);
    }
    // Without the schedule, National Day is Monday to Friday too.
    EXPECT_EQ(PlanOccurrenceDate(plan, {2026, 10, 1}), (LocalDate{2026, 10, 1}));
    EXPECT_EQ(PlanOccurrenceDate(plan, {2026, 10, 1}, schedule), (LocalDate{2026, 10, 8}));
}

// A reader that knows only the weekday set rings the stored plan Monday to Friday.
TEST(WorkingDayPlan, IsStoredWithMondayToFridayForOtherReaders) {
    const auto root = TreeOf(kDefaultRemindText);
    ASSERT_TRUE(AppendWeeklyPlan(*root, kSundayBit, 1, 8, 0, 0, "work", true));
    ASSERT_TRUE(AppendWeeklyPlan(*root, kSundayBit, 1, 9, 0, 0, "sunday"));
    const CTessvarXmlParse& list = GetWeeklyPlanList(*root);
    EXPECT_EQ(list.GetChildAt(0).GetAttribute(kWeeklyAttribute), "31");
    EXPECT_EQ(list.GetChildAt(0).GetAttribute(kWorkingDaysAttribute), "1");
    EXPECT_EQ(list.GetChildAt(1).GetAttribute(kWorkingDaysAttribute), "");
    EXPECT_TRUE(ReadRemindPlan(list, 0, RemindPlanKind::Weekly)->workingDays);
    EXPECT_FALSE(ReadRemindPlan(list, 1, RemindPlanKind::Weekly)->workingDays);
}

}  // namespace
}  // namespace veltaro
