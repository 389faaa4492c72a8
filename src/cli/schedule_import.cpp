/*
 * Imports official schedule years from a JSON file into the data folder's holiday file.
 * ReadJsonFile resolves the path, reads at most 4 MiB and parses the content. Only after that is
 * the holiday file loaded, the years written into its tree, and the tree saved. Each failure
 * returns at once with a problem text, and `imported` is filled only after a successful save.
 */
#include "cli/schedule_import.h"

#include <optional>
#include <system_error>

#include "calendar/holidays.h"
#include "calendar/schedule_json.h"
#include "cli/data_file_load.h"
#include "platform/regular_file.h"
#include "xml/tessvar_xml_parse.h"

namespace veltaro {
namespace {

// The package's file with every year since 2004 is about 40 KiB.
constexpr std::size_t kMaxJsonBytes = 4 * 1024 * 1024;

// The user names the file, so a symbolic link to it is followed.
std::optional<OfficialSchedule> ReadJsonFile(const std::filesystem::path& jsonFile,
                                             std::string& problem) {
    std::error_code error;
    // canonical fails for a missing file or a dangling link, so that error is reported before
    // anything is read.
    const std::filesystem::path target = std::filesystem::canonical(jsonFile, error);
    if (error) {
        problem = "cannot read " + jsonFile.string() + ": " + error.message();
        return std::nullopt;
    }
    // A file larger than kMaxJsonBytes is reported as a failure here rather than read in part.
    const RegularFileContent content = ReadRegularFile(target, kMaxJsonBytes);
    if (content.failure) {
        problem = "cannot read " + jsonFile.string() + ": " + content.failure->Reason();
        return std::nullopt;
    }
    std::optional<OfficialSchedule> schedule = ReadScheduleJson(content.bytes, problem);
    if (!schedule) {
        // The parser's problem gets the file name in front, so the message names which file was
        // bad.
        problem = jsonFile.string() + " " + problem;
    }
    return schedule;
}

}  // namespace

ScheduleImportResult ImportScheduleJson(const CalendarContext& context,
                                        const std::filesystem::path& dataFolder,
                                        const std::filesystem::path& jsonFile) {
    ScheduleImportResult result;
    std::optional<OfficialSchedule> schedule = ReadJsonFile(jsonFile, result.problem);
    if (!schedule) {
        return result;
    }
    CTessvarXmlParse root;
    // The holiday file is loaded only once the JSON has parsed, so a bad JSON file never touches
    // it.
    if (result.problem = LoadHolidayFile(context, dataFolder, root); !result.problem.empty()) {
        result.problem += "; nothing imported";
        return result;
    }
    const std::filesystem::path holidayFile = dataFolder / kHolidayFileName;
    // Save is skipped when the years can't be written into the tree, and both failures give the
    // same message.
    if (!WriteOfficialScheduleYears(root, *schedule, "imported from " + jsonFile.string()) ||
        !root.Save(holidayFile.string())) {
        result.problem = "cannot write " + holidayFile.string() + "; nothing imported";
        return result;
    }
    result.imported = std::move(*schedule);
    return result;
}

}  // namespace veltaro
