/*
 * Holds what the running program shares, and writes it to the settings at exit.
 */
#include "app/session.h"

#include "platform/problem_report.h"

namespace veltaro {

Session::Session(std::unique_ptr<SettingsStore> settings, SessionFolders folders, int language,
                 std::string backgroundPath)
    : settings_(std::move(settings)),
      folders_(std::move(folders)),
      language_(language),
      backgroundPath_(std::move(backgroundPath)) {}

bool Session::StoredChime() const {
    // A missing RemindOnHour reads as 1, so the chime stays on until it has been saved as 0; any
    // nonzero value counts as on.
    return settings_->ReadDword("RemindOnHour").value_or(1) != 0;
}

void Session::SaveAtExit(bool chimeOn) const {
    ReportIfUnsaved(
        settings_->Write({{"HWND", DwordSetting(0)},
                          {"Background", StringSetting(backgroundPath_)},
                          {"Language", DwordSetting(static_cast<std::uint32_t>(language_))},
                          {"RemindOnHour", DwordSetting(chimeOn ? 1 : 0)}}));
}

void ReportIfUnsaved(bool saved) {
    if (!saved) {
        // The report is keyed "settings", so repeated failures give a single message.
        ReportProblemOnce("settings", "cannot save the settings in " +
                                          DefaultSettingsPath().string() +
                                          "; the program runs on without saving them");
    }
}

}  // namespace veltaro
