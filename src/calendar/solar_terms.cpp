/*
 * Answers CCalendar's solar-term questions from fixed data: a name for each term index and a
 * precomputed table of days for each year. A term or year out of range gives an empty name or day
 * 0 instead of an index past the arrays.
 */
#include <array>
#include <cstddef>
#include <string_view>

#include "calendar/calendar.h"
#include "calendar/solar_term_table.h"

namespace veltaro {

namespace {

constexpr std::array<std::string_view, solar_term_table::kTermsPerYear> kSolarTermNames = {
    "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至",
    "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至",
};

bool IsTerm(int term) {
    return term >= 0 && term < solar_term_table::kTermsPerYear;
}

bool IsTermTableYear(int year) {
    return year >= solar_term_table::kFirstYear && year <= solar_term_table::kLastYear;
}

}  // namespace

std::string CCalendar::SolarTermName(int term) const {
    return IsTerm(term) ? std::string(kSolarTermNames[static_cast<std::size_t>(term)])
                        : std::string();
}

int CCalendar::SolarTermDay(int year, int term) const {
    if (!IsTerm(term) || !IsTermTableYear(year)) {
        return 0;
    }
    // The table is laid out year by year: term 2 of the table's second year is at index
    // kTermsPerYear + 2.
    const auto index = static_cast<std::size_t>(
        (year - solar_term_table::kFirstYear) * solar_term_table::kTermsPerYear + term);
    return solar_term_table::kDays[index];
}

}  // namespace veltaro
