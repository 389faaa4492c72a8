#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/local_date_time.h"

namespace veltaro {

class CTessvarXmlParse;

// The element and attribute names of the holiday file's schedule section, a child of the root
// beside `Holiday`, so that the festival lookups never see it.
inline constexpr std::string_view kScheduleElement = "OfficialSchedule";
inline constexpr std::string_view kScheduleSourceAttribute = "Source";  // section or Year
inline constexpr std::string_view kScheduleYearElement = "Year";
inline constexpr std::string_view kScheduleYearAttribute = "Value";
inline constexpr std::string_view kScheduleDayElement = "Day";
inline constexpr std::string_view kScheduleDateAttribute = "Date";
inline constexpr std::string_view kScheduleKindAttribute = "Kind";
inline constexpr std::string_view kScheduleDayOffKind = "Off";
inline constexpr std::string_view kScheduleWorkKind = "Work";

enum class ScheduleDayKind {
    DayOff,         // an official day off (休), weekends of the break included
    MakeUpWorkday,  // a weekend day that becomes a working day (班)
};

// One day the State Council's yearly notice names.
struct ScheduleDay {
    LocalDate date;
    ScheduleDayKind kind = ScheduleDayKind::DayOff;
    std::string chinese;  // the festival's names
    std::string english;

    friend bool operator==(const ScheduleDay&, const ScheduleDay&) = default;
};

// The year of the notice that sets a day: a December day of the New Year's Day break belongs to
// the next year's notice.
int NoticeYearOf(const LocalDate& date, std::string_view englishFestival);

// The official schedule, one notice per year.
class OfficialSchedule {
public:
    // Replaces the notice of `year`.
    void SetYear(int year, std::vector<ScheduleDay> days);
    // The notices of `preferred` replace those of the same years here; the other years stay.
    void OverlayWith(const OfficialSchedule& preferred);

    bool HasYear(int year) const { return years_.contains(year); }
    bool IsEmpty() const { return years_.empty(); }
    const std::map<int, std::vector<ScheduleDay>>& Years() const { return years_; }
    // The entry of `date`, or null for a day no notice names.
    const ScheduleDay* DayAt(const LocalDate& date) const;

private:
    std::map<int, std::vector<ScheduleDay>> years_;
};

// The empty schedule: working days are Monday to Friday.
const OfficialSchedule& NoOfficialSchedule();

// The schedule section of a loaded holiday file. A Year without a number, and a Day without an
// existing date or a known kind, are left out: the file is the user's to edit.
OfficialSchedule ReadOfficialSchedule(const CTessvarXmlParse& holidayRoot);

// The schedule the program uses: the one shipped in `shippedFile` (when readable), its years
// replaced by those of the user's holiday file.
OfficialSchedule EffectiveOfficialSchedule(const CTessvarXmlParse& userHolidayRoot,
                                           const std::filesystem::path& shippedFile);

// Writes every year of `schedule` into the section of a loaded holiday file, replacing the Year
// elements of those years and creating the section when there is none; each Year written names
// where it came from in `source` (the section's own Source names the shipped data). The rest of
// the file stays. False when the tree can't be changed.
bool WriteOfficialScheduleYears(CTessvarXmlParse& holidayRoot, const OfficialSchedule& schedule,
                                std::string_view source);

}  // namespace veltaro
