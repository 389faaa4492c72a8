// A JSON file of official days off handed to the holiday import: whatever reads as a schedule
// and can be written into a holiday file must read back from it as the same schedule.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calendar/official_schedule.h"
#include "calendar/schedule_json.h"
#include "xml/tessvar_xml_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const std::optional<veltaro::OfficialSchedule> schedule =
        veltaro::ReadScheduleJson(text, problem);
    if (!schedule) {
        return 0;
    }
    veltaro::CTessvarXmlParse root;
    if (!root.LoadXml("<Quorvane><Holiday/></Quorvane>")) {
        std::abort();
    }
    // Names XML can't hold (control characters) are refused, and the import then writes nothing.
    if (!veltaro::WriteOfficialScheduleYears(root, *schedule, "fuzz")) {
        return 0;
    }
    if (veltaro::ReadOfficialSchedule(root).Years() != schedule->Years()) {
        std::abort();  // a day that does not survive the holiday file
    }
    return 0;
}
