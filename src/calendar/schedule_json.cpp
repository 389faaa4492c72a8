/*
 * Turns a JSON text with a list of days off and a list of make-up working days into an
 * OfficialSchedule. Both lists go into one map keyed by date, which rejects a date found in both
 * lists and sorts all days by date. The map is then split by notice year, and each year is handed
 * to SetYear. Any bad entry stops the read with a one-line problem.
 */
#include "calendar/schedule_json.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

namespace veltaro {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kDaysOffMember = "holidays";
constexpr std::string_view kWorkdaysMember = "workdays";

// Pairs a JSON member name with the kind given to every day listed under it.
struct NamedDays {
    std::string_view member;
    ScheduleDayKind kind;
};

// The lists are read in this order, so a date found in both lists is reported while the workdays
// are being read.
constexpr NamedDays kLists[] = {
    {kDaysOffMember, ScheduleDayKind::DayOff},
    {kWorkdaysMember, ScheduleDayKind::MakeUpWorkday},
};

// "English name,Chinese name[,...]", both names present.
std::optional<std::pair<std::string, std::string>> FestivalNames(const Json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    const std::string& text = value.get_ref<const std::string&>();
    const std::size_t first = text.find(',');
    if (first == std::string::npos || first == 0) {
        return std::nullopt;
    }
    // Only the first two comma-separated parts are used. Example: "A,B,C" gives first 1 and second
    // 3, so the pair is ("A","B"). For "A,B" there is no second comma, so second becomes the size
    // 3 and the pair is again ("A","B"). "A,,C" and ",B" fail because a name is empty.
    const std::size_t second = std::min(text.find(',', first + 1), text.size());
    if (second == first + 1) {
        return std::nullopt;
    }
    return std::pair{text.substr(0, first), text.substr(first + 1, second - first - 1)};
}

// Reads one list into `days`; false with the problem on a bad entry.
bool ReadDayList(const Json& root, const NamedDays& list, std::map<LocalDate, ScheduleDay>& days,
                 std::string& problem) {
    const auto member = root.find(list.member);
    // A missing list, or one that is not an object, fails the whole read even when the other list
    // is fine.
    if (member == root.end() || !member->is_object()) {
        problem = "has no \"" + std::string(list.member) + "\" object";
        return false;
    }
    for (const auto& [key, value] : member->items()) {
        const std::optional<LocalDate> date = ParseIsoDate(key);
        const auto names = FestivalNames(value);
        const std::string where = "\"" + key + "\" in \"" + std::string(list.member) + "\"";
        if (!date) {
            problem = where + " is not an existing date (YYYY-MM-DD)";
            return false;
        }
        if (!names) {
            problem = where + " is not \"English name,Chinese name\"";
            return false;
        }
        // names->second goes to `chinese` and names->first to `english`, following the text's
        // order. Within one JSON object each key appears once, so emplace fails only for a date
        // already taken from the other list.
        if (!days.emplace(*date, ScheduleDay{*date, list.kind, names->second, names->first})
                 .second) {
            problem = "\"" + key + "\" is both a day off and a make-up working day";
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<OfficialSchedule> ReadScheduleJson(std::string_view text, std::string& problem) {
    // The false argument makes parse return a discarded value instead of throwing on bad input.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        problem = "is not JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        problem = "is not a JSON object";
        return std::nullopt;
    }
    std::map<LocalDate, ScheduleDay> days;
    for (const NamedDays& list : kLists) {
        if (!ReadDayList(root, list, days, problem)) {
            return std::nullopt;
        }
    }
    // Two empty lists both pass ReadDayList but would give no schedule.
    if (days.empty()) {
        problem = "names no day";
        return std::nullopt;
    }
    std::map<int, std::vector<ScheduleDay>> years;
    // The map is walked in date order, so each year's vector is in date order. For example, a
    // 2024-12-31 New Year's Day entry lands first in the 2025 vector.
    for (auto& [date, day] : days) {
        years[NoticeYearOf(date, day.english)].push_back(std::move(day));
    }
    OfficialSchedule schedule;
    for (auto& [year, yearDays] : years) {
        schedule.SetYear(year, std::move(yearDays));
    }
    return schedule;
}

}  // namespace veltaro
