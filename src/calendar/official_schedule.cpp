/*
 * Converts the official schedule between the holiday file's XML tree and the in-memory
 * OfficialSchedule, and finds the entry that names a given date. Reading walks the section's Year
 * children into one vector of ScheduleDay per year and drops entries it cannot interpret. Writing
 * first removes a year's Year elements and then appends a fresh Year with its Day children.
 * OfficialSchedule keeps the years in a std::map, so a later SetYear or OverlayWith for a year
 * replaces that year's whole vector. EffectiveOfficialSchedule chains these: the shipped data
 * first, then the user's file laid over it.
 */
#include "calendar/official_schedule.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "xml/tessvar_xml_parse.h"

namespace veltaro {
namespace {

constexpr std::string_view kNewYearsDay = "New Year's Day";
constexpr std::string_view kChineseAttribute = "Chinese";
constexpr std::string_view kEnglishAttribute = "English";

// The comparison is exact, so any other text, including an empty one, yields empty and the Day is
// skipped.
std::optional<ScheduleDayKind> KindNamed(std::string_view name) {
    if (name == kScheduleDayOffKind) {
        return ScheduleDayKind::DayOff;
    }
    if (name == kScheduleWorkKind) {
        return ScheduleDayKind::MakeUpWorkday;
    }
    return std::nullopt;
}

// This is the inverse of KindNamed, so a Day that is written reads back with the same kind.
std::string_view KindName(ScheduleDayKind kind) {
    return kind == ScheduleDayKind::DayOff ? kScheduleDayOffKind : kScheduleWorkKind;
}

// The two names are not checked, so a Day without them still counts as long as its date and kind
// parse.
std::optional<ScheduleDay> ReadScheduleDay(const CTessvarXmlParse& element) {
    const std::optional<LocalDate> date =
        ParseIsoDate(element.GetAttribute(kScheduleDateAttribute));
    const std::optional<ScheduleDayKind> kind =
        KindNamed(element.GetAttribute(kScheduleKindAttribute));
    if (!date || !kind) {
        return std::nullopt;
    }
    return ScheduleDay{*date, *kind, element.GetAttribute(kChineseAttribute),
                       element.GetAttribute(kEnglishAttribute)};
}

// Any child whose Date and Kind parse is taken, in file order, so the vector keeps the order in
// which the days were written.
std::vector<ScheduleDay> ReadScheduleYear(const CTessvarXmlParse& year) {
    std::vector<ScheduleDay> days;
    for (int index = 0; index < year.GetChildCount(); ++index) {
        if (std::optional<ScheduleDay> day = ReadScheduleDay(year.GetChildAt(index))) {
            days.push_back(std::move(*day));
        }
    }
    return days;
}

// Every Year element of that year is taken away, so the one written is the only one.
void RemoveYearElements(CTessvarXmlParse& section, int year) {
    // The loop walks backwards so that removing a child does not shift the indices still to be
    // visited. A child without the attribute reads as 0, so it is removed only when `year` is 0.
    for (int index = section.GetChildCount() - 1; index >= 0; --index) {
        CTessvarXmlParse& child = section.GetChildAt(index);
        if (child.GetAttributeInt(kScheduleYearAttribute, 0) == year) {
            section.RemoveChild(&child);
        }
    }
}

bool WriteScheduleDay(CTessvarXmlParse& yearElement, const ScheduleDay& day) {
    const int index = yearElement.AddChild(kScheduleDayElement);
    if (index < 0) {
        return false;
    }
    CTessvarXmlParse& element = yearElement.GetChildAt(index);
    return element.SetAttribute(kScheduleDateAttribute, IsoDateOf(day.date)) &&
           element.SetAttribute(kScheduleKindAttribute, KindName(day.kind)) &&
           element.SetAttribute(kChineseAttribute, day.chinese) &&
           element.SetAttribute(kEnglishAttribute, day.english);
}

bool WriteScheduleYear(CTessvarXmlParse& section, int year, const std::vector<ScheduleDay>& days,
                       std::string_view source) {
    RemoveYearElements(section, year);
    // The new Year is appended at the end of the section, so a rewritten year moves after the
    // others.
    const int index = section.AddChild(kScheduleYearElement);
    if (index < 0) {
        return false;
    }
    CTessvarXmlParse& yearElement = section.GetChildAt(index);
    if (!yearElement.SetAttributeInt(kScheduleYearAttribute, year) ||
        !yearElement.SetAttribute(kScheduleSourceAttribute, source)) {
        return false;
    }
    // all_of stops at the first Day that cannot be written. Days are written in vector order,
    // which ReadScheduleYear later gives back as the read order.
    return std::all_of(days.begin(), days.end(), [&yearElement](const ScheduleDay& day) {
        return WriteScheduleDay(yearElement, day);
    });
}

CTessvarXmlParse* ScheduleSection(CTessvarXmlParse& holidayRoot) {
    if (CTessvarXmlParse* section = holidayRoot.FindChild(kScheduleElement)) {
        return section;
    }
    const int index = holidayRoot.AddChild(kScheduleElement);
    return index < 0 ? nullptr : &holidayRoot.GetChildAt(index);
}

}  // namespace

int NoticeYearOf(const LocalDate& date, std::string_view englishFestival) {
    // Example: 2024-12-31 named "New Year's Day" gives 2025. The same date with any other English
    // name, or 2025-01-01 with this name, stays in its own year.
    return date.month == 12 && englishFestival == kNewYearsDay ? date.year + 1 : date.year;
}

void OfficialSchedule::SetYear(int year, std::vector<ScheduleDay> days) {
    // operator[] assigns, so an existing year's vector is replaced wholesale and never merged.
    years_[year] = std::move(days);
}

void OfficialSchedule::OverlayWith(const OfficialSchedule& preferred) {
    // Example: shipped 2024 and 2025 overlaid with the user's 2025 keeps the shipped 2024 and
    // takes the user's 2025.
    for (const auto& [year, days] : preferred.years_) {
        years_[year] = days;
    }
}

const ScheduleDay* OfficialSchedule::DayAt(const LocalDate& date) const {
    // A day is set by its own year's notice or, late in December, by the next year's.
    for (const int year : {date.year, date.year + 1}) {
        // Example: 2024-12-30 is looked up in the 2024 notice, then in the 2025 notice, where
        // NoticeYearOf puts a December day of the New Year's Day break.
        const auto notice = years_.find(year);
        if (notice == years_.end()) {
            continue;
        }
        // This is a linear scan, and the first entry with the date wins if a hand-edited file
        // repeats it.
        const auto day =
            std::find_if(notice->second.begin(), notice->second.end(),
                         [&date](const ScheduleDay& entry) { return entry.date == date; });
        if (day != notice->second.end()) {
            // The pointer refers into years_, so it is valid only while this schedule lives and
            // that year is not replaced.
            return &*day;
        }
    }
    return nullptr;
}

const OfficialSchedule& NoOfficialSchedule() {
    // A function-local static gives every caller the same empty instance, built on first use.
    static const OfficialSchedule empty;
    return empty;
}

OfficialSchedule ReadOfficialSchedule(const CTessvarXmlParse& holidayRoot) {
    OfficialSchedule schedule;
    // A file without the section yields an empty schedule. With an empty schedule, WorkdayStatusOf
    // falls back to Monday to Friday for every date.
    const CTessvarXmlParse* section = holidayRoot.FindChild(kScheduleElement);
    if (section == nullptr) {
        return schedule;
    }
    for (int index = 0; index < section->GetChildCount(); ++index) {
        const CTessvarXmlParse& year = section->GetChildAt(index);
        // A missing or unparsable Value reads as 0 and is skipped, like a negative one. When two
        // Year elements carry the same number, the later one remains, because SetYear replaces.
        const int number = year.GetAttributeInt(kScheduleYearAttribute, 0);
        if (number > 0) {
            schedule.SetYear(number, ReadScheduleYear(year));
        }
    }
    return schedule;
}

OfficialSchedule EffectiveOfficialSchedule(const CTessvarXmlParse& userHolidayRoot,
                                           const std::filesystem::path& shippedFile) {
    OfficialSchedule schedule;
    CTessvarXmlParse shipped;
    // An empty path, or a file that fails to load, leaves the schedule empty, so only the user's
    // years apply.
    if (!shippedFile.empty() && shipped.LoadFile(shippedFile.string())) {
        schedule = ReadOfficialSchedule(shipped);
    }
    schedule.OverlayWith(ReadOfficialSchedule(userHolidayRoot));
    return schedule;
}

bool WriteOfficialScheduleYears(CTessvarXmlParse& holidayRoot, const OfficialSchedule& schedule,
                                std::string_view source) {
    CTessvarXmlParse* section = ScheduleSection(holidayRoot);
    if (section == nullptr) {
        return false;
    }
    // Years are written in the map's ascending order. all_of stops at the first year that fails,
    // and the years before it stay written.
    return std::all_of(schedule.Years().begin(), schedule.Years().end(),
                       [section, source](const auto& year) {
                           return WriteScheduleYear(*section, year.first, year.second, source);
                       });
}

}  // namespace veltaro
