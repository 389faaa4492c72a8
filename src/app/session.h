#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/settings_store.h"

namespace veltaro {

// Where the program and its files are; fixed at the start.
struct SessionFolders {
    // The program's folder, with its trailing '/'.
    std::string programDirectory;
    // Where the data files live: programDirectory, or the user's data folder when that is
    // read-only.
    std::filesystem::path dataFolder;
    // The settings' folder; the plug-in state files live beside the settings.
    std::filesystem::path configFolder;
};

// What the parts of the running program share: the interface language, the folders, the settings
// store and the tray menu's background picture. The start-up makes it and hands it to the main
// window, which hands on what each part needs. UI thread, except the exit's save.
class Session {
public:
    Session(std::unique_ptr<SettingsStore> settings, SessionFolders folders, int language,
            std::string backgroundPath);

    SettingsStore& Settings() const { return *settings_; }
    const SessionFolders& Folders() const { return folders_; }

    // The interface language: 4 selects Chinese, anything else English. The reference follows
    // the language commands.
    const int& Language() const { return language_; }
    void SetLanguage(int language) { language_ = language; }

    // The tray menu's background picture; saved at exit.
    const std::string& BackgroundPath() const { return backgroundPath_; }
    void SetBackgroundPath(std::string path) { backgroundPath_ = std::move(path); }

    // The hourly chime as the settings hold it: on unless stored off.
    bool StoredChime() const;
    // The exit's one write: no instance runs any more, and the language, the background and
    // `chimeOn` as they are now.
    void SaveAtExit(bool chimeOn) const;

private:
    std::unique_ptr<SettingsStore> settings_;
    SessionFolders folders_;
    int language_;
    std::string backgroundPath_;
};

// Says once on stderr that the settings could not be saved, when `saved` is false.
void ReportIfUnsaved(bool saved);

}  // namespace veltaro
