/*
 * Loads the holiday file and the remind plan file read-only for the subcommands, and turns a
 * failed load into one line of text. LoadOfficialSchedule runs the holiday load first and calls
 * OfficialScheduleOf after it, so a schedule is only built from a root that loaded.
 */
#include "cli/data_file_load.h"

#include "calendar/holidays.h"
#include "remind/remind_file.h"
#include "xml/data_document.h"

namespace veltaro {
namespace {

// `kind` names what the file should have been: "a holiday file".
std::string ProblemOf(const std::filesystem::path& file, const DataDocumentLoadResult& result,
                      std::string_view kind) {
    // Only the unreadable and damaged outcomes are problems; every other outcome gives "", which
    // callers take as success. For an unreadable file, the failure's reason follows the path, as
    // in "cannot read PATH: REASON".
    switch (result.outcome) {
        case DataDocumentLoad::kUnreadable:
            return "cannot read " + file.string() + ": " + result.failure->Reason();
        case DataDocumentLoad::kDamaged:
            return file.string() + " cannot be read as " + std::string(kind) +
                   " (not well-formed XML?)";
        default:
            return {};
    }
}

}  // namespace

std::string LoadHolidayFile(const CalendarContext& context, const std::filesystem::path& dataFolder,
                            CTessvarXmlParse& root) {
    const std::filesystem::path file = dataFolder / kHolidayFileName;
    // This is what a missing file reads as: the shipped copy at this path, else the built-in
    // default text.
    const DataDocumentContent fresh = {kDefaultHolidayFileText,
                                       context.shippedFolder / kHolidayFileName};
    return ProblemOf(file, LoadDataDocument(root, file, fresh, DataDocumentUse::kReadOnly, 0),
                     "a holiday file");
}

std::string LoadOfficialSchedule(const CalendarContext& context,
                                 const std::filesystem::path& dataFolder,
                                 OfficialSchedule& schedule) {
    CTessvarXmlParse root;
    std::string problem = LoadHolidayFile(context, dataFolder, root);
    // When the load fails, `schedule` is left untouched, so the caller's value stands.
    if (problem.empty()) {
        schedule = OfficialScheduleOf(context, root);
    }
    return problem;
}

OfficialSchedule OfficialScheduleOf(const CalendarContext& context,
                                    const CTessvarXmlParse& holidayRoot) {
    // Without a shipped folder (in tests) there is no shipped schedule.
    const std::filesystem::path shipped = context.shippedFolder.empty()
                                              ? std::filesystem::path()
                                              : context.shippedFolder / kHolidayFileName;
    return EffectiveOfficialSchedule(holidayRoot, shipped);
}

// Unlike the holiday file, no shipped copy is involved here: LoadRemindFile gets only the data
// folder.
std::string LoadRemindPlanFile(const std::filesystem::path& dataFolder, CTessvarXmlParse& root) {
    return ProblemOf(RemindFilePath(dataFolder),
                     LoadRemindFile(root, dataFolder, DataDocumentUse::kReadOnly, 0),
                     "a remind plan file");
}

}  // namespace veltaro
