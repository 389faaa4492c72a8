#pragma once

#include <filesystem>
#include <memory>
#include <vector>

namespace veltaro {

class CDurmetDlg;
class FileLock;
class InstanceServer;
class Session;
class SessionEndWatcher;

// The application object: prepares the process, hands over from a previous instance and creates
// the hidden main window. There is never more than one instance: a new one replaces the old.
class CDurmetApp {
public:
    CDurmetApp();
    ~CDurmetApp();
    CDurmetApp(const CDurmetApp&) = delete;
    CDurmetApp& operator=(const CDurmetApp&) = delete;

    // Runs the start-up steps; true when the event loop should run.
    bool InitInstance();

private:
    void OpenSession();
    std::vector<int> HandOverFromPreviousInstance();
    void AwaitEndOf(const std::vector<int>& previous);
    void ReadLanguage();
    void CreateMainWindow();
    void ListenForCommands();

    std::unique_ptr<Session> session_;
    std::unique_ptr<FileLock> instanceLock_;
    std::unique_ptr<CDurmetDlg> mainWindow_;
    std::unique_ptr<InstanceServer> instanceServer_;
    std::unique_ptr<SessionEndWatcher> sessionEndWatcher_;
};

}  // namespace veltaro
