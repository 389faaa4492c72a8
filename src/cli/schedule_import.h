#pragma once

#include <filesystem>
#include <string>

#include "calendar/official_schedule.h"
#include "cli/calendar_commands.h"

namespace veltaro {

// What an import did: the years written, or the problem, in which case no file was changed.
struct ScheduleImportResult {
    std::string problem;
    OfficialSchedule imported;
};

// Reads `jsonFile` (the npm package chinese-days's format, see ReadScheduleJson) and writes its
// years into the holiday file of `dataFolder`, replacing the same years there and keeping
// everything else. A missing holiday file starts from the shipped one. A holiday file that can't
// be read or parsed is left alone, and so is everything when the JSON is bad.
ScheduleImportResult ImportScheduleJson(const CalendarContext& context,
                                        const std::filesystem::path& dataFolder,
                                        const std::filesystem::path& jsonFile);

}  // namespace veltaro
