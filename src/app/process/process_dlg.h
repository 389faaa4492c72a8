#pragma once

#include <QDialog>
#include <QTimer>

#include "app/process/list_table_model.h"
#include "process/process_actions.h"
#include "process/process_list.h"
#include "process/process_menu.h"

class QLabel;
class QMenu;
class QPushButton;

namespace veltaro {

class Banner;
class FileManager;
class ProcessSource;
class ProcessTableModel;
class ProcessTreeView;

// Set while the process manager is open: the menu and `veltaro-cli open process` open it once.
extern bool ProcessManagerOpen;

// Opens the process manager modally over the running system, unless it is open already.
void RunProcessManager(int language);

// The process manager: the banner, one of three lists (the processes, the modules and the
// threads of the process last clicked), the count line and Close. A 31 ms timer keeps the process
// list current without touching the rows that stay; the context menu acts on the row selected
// when it opened. The lists' models hold their rows; the window keeps none of its own.
class CQuorvaneProcessDlg : public QDialog {
    Q_OBJECT

    // Before the views over them.
    ProcessTableModel* const processRows_;
    ModuleTableModel* const moduleRows_;
    ThreadTableModel* const threadRows_;

public:
    // `source` and `fileManager` outlive the window.
    CQuorvaneProcessDlg(int language, const ProcessSource& source, FileManager& fileManager,
                        QWidget* parent = nullptr);

    // The handlers, by what causes them.
    void OnTimer();
    void OnProcessClicked(const QModelIndex& index);
    void OnRightClick(ProcessTreeView* list);
    void OnCommand(int command);
    void FillModuleList(int pid);
    void FillThreadList(int pid);
    ShownList Shown() const { return shown_; }

    Banner* const PageBanner;
    ProcessTreeView* const ProcessList;
    ProcessTreeView* const ModuleList;
    ProcessTreeView* const ThreadList;
    QLabel* const CountLine;
    QPushButton* const CloseButton;
    QMenu* const ContextMenu;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetUpLists();
    void BuildContextMenu();
    void OnMenuOpening();
    void ArrangeControls();
    void ShowCountLine(const QString& text);
    void RefreshProcesses();
    void RebuildProcesses();
    void FillDetailsOf(int processRow);
    void ShowList(ShownList list);
    // The file of the selected row of the list the file actions work on (the process list when
    // shown, else the module list); empty without one.
    QString SelectedFilePath() const;
    void KillChosenProcess();
    void DeleteChosenFile();
    void BrowseChosenFile();
    void ShowChosenFileProperties();
    // False, after saying so, when the chosen process ended or its id went to another one.
    bool ChosenProcessStillRuns();
    void SayChosenProcessIsGone();
    std::vector<ListedProcess> ListedProcesses() const;

    const int language_;
    const ProcessSource& source_;
    FileManager& fileManager_;
    ProcessListMemory listMemory_;
    ShownList shown_ = ShownList::kProcesses;
    // What the menu's actions act on, taken when it opens: the refreshes go on while it and the
    // questions are open, and may remove rows or give an id to another process.
    struct MenuChoice {
        std::optional<ListedProcess> process;
        QString path;  // the file row's: the process's executable or the module
    } menuChoice_;
    QTimer timer_;
};

}  // namespace veltaro
