/*
 * Runs the process manager as a modal dialog, opened at most once at a time through a global flag.
 * The constructor builds the three table models, the views over them and the context menu, sizes
 * the window to its columns, fills the process list and starts a 31 ms timer. On each tick a
 * shared counter decides whether to empty the process list and its memory, refresh it, or do both.
 * Clicking or right-clicking a process fills the module and thread lists for its pid. When the
 * menu opens, it copies the selected process and file path into `menuChoice_`, and the kill,
 * delete, browse and properties commands act on that copy.
 */
#include "app/process/process_dlg.h"

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "app/app_icon.h"
#include "app/banner.h"
#include "app/dialog_units.h"
#include "app/process/file_properties_dlg.h"
#include "app/process/process_table_model.h"
#include "app/process/process_tree_view.h"
#include "app/tool_window.h"
#include "desktop/file_manager.h"
#include "platform/interface_language.h"
#include "process/proc_process_source.h"
#include "process/process_actions.h"
#include "process/process_texts.h"
#include "web/page_address.h"

namespace veltaro {

// Set by `RunProcessManager` just before `exec` and cleared once `exec` returns.
bool ProcessManagerOpen = false;

namespace {

// Each timeout advances the shared counter by one tick.
constexpr int kTimerPeriodMs = 31;
// The arrangement's own pixels: the lists start below the banner, the count line and Close sit
// along the bottom edge.
constexpr int kListLeft = 10;
constexpr int kListTop = 110;
// With these values the lists end 40 px above the bottom edge and the count line fills 20 px
// starting 35 px above it: at a height of 500 the lists span 110 to 460 and the count line spans
// 465 to 485.
constexpr int kListBottomGap = 40;
constexpr int kCountLineWidth = 100;
constexpr int kCountLineHeight = 20;
constexpr int kCountLineBottomGap = 35;
constexpr int kButtonGap = 10;
// Small enough for any screen, large enough that every control keeps a place.
constexpr QSize kMinimumSize(320, 240);

// The timer's count, shared by every opening: it decides when the list is rebuilt.
RefreshCounter& SharedRefreshCounter() {
    // A function-local static is created on the first call and kept until the program ends, so a
    // later opening goes on from the count the last one reached.
    static RefreshCounter counter;
    return counter;
}

QString FromUtf8(const char* text) {
    return QString::fromUtf8(text);
}

// Takes the caption by value and strips every '&', so "&Close" would give the accessible name
// "Close".
QString WithoutMnemonic(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// `N` is deduced from the array, so every heading of the array becomes a label, in order.
template <std::size_t N>
QStringList Headings(const char* const (&headings)[N]) {
    QStringList labels;
    for (const char* heading : headings) {
        labels << FromUtf8(heading);
    }
    return labels;
}

// The columns' widths are those of the arrangement, or what a typical cell needs in the
// desktop's font when that is more, so that times and numbers are not cut off.
void SetColumnWidths(ProcessTreeView* list,
                     std::initializer_list<std::pair<int, const char*>> columns) {
    // Added to the measured text so that a cell exactly as wide as its text still has room around
    // it.
    constexpr int kCellPadding = 16;
    int column = 0;
    // Columns are numbered by their place in the list, from 0. For example, {60, " 99999999"} with
    // text 70 px wide gives max(60, 86) = 86. An empty typical cell measures 0, which leaves the
    // arrangement's width.
    for (const auto& [width, typicalCell] : columns) {
        const int needed = list->fontMetrics().horizontalAdvance(FromUtf8(typicalCell));
        list->setColumnWidth(column++, std::max(width, needed + kCellPadding));
    }
}

// The window width at which every column of `list` shows without a horizontal scroll bar.
int WidthShowingEveryColumn(const ProcessTreeView* list) {
    int columns = 0;
    for (int column = 0; column < list->header()->count(); ++column) {
        columns += list->columnWidth(column);
    }
    // The vertical scroll bar is always counted, so the columns still fit when the list grows long
    // enough to show it.
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // Example: columns 120 + 60 + 290 + 120 = 590, a 1 px frame on each side, a 16 px scroll bar
    // and margins of 10 px on each side give 628.
    return columns + 2 * list->frameWidth() + scrollBar + 2 * kListLeft;
}

}  // namespace

void RunProcessManager(int language) {
    // A second request brings the window that is already open forward instead of opening another
    // one.
    if (ProcessManagerOpen) {
        BringOpenWindowForward<CQuorvaneProcessDlg>();
        return;
    }
    ProcessManagerOpen = true;
    // The source and the file manager live in this frame and are declared before the window, so
    // they are destroyed after it, as the constructor requires.
    const ProcProcessSource source;
    FileManager fileManager(QDBusConnection::sessionBus());
    CQuorvaneProcessDlg window(language, source, fileManager, ToolWindowParent());
    // Blocks until the dialog is closed. Only then is the flag cleared.
    window.exec();
    ProcessManagerOpen = false;
}

// The models are initialised before the views because the view initialisers dereference them, and
// members are initialised in declaration order.
CQuorvaneProcessDlg::CQuorvaneProcessDlg(int language, const ProcessSource& source,
                                         FileManager& fileManager, QWidget* parent)
    : QDialog(parent),
      processRows_(
          new ProcessTableModel(Headings(ProcessTextsFor(language).processHeadings), this)),
      moduleRows_(new ModuleTableModel(Headings(ProcessTextsFor(language).moduleHeadings), this)),
      threadRows_(new ThreadTableModel(Headings(ProcessTextsFor(language).threadHeadings), this)),
      PageBanner(new Banner(this)),
      ProcessList(new ProcessTreeView(*processRows_,
                                      FromUtf8(ProcessTextsFor(language).listNames[0]), this)),
      ModuleList(new ProcessTreeView(*moduleRows_, FromUtf8(ProcessTextsFor(language).listNames[1]),
                                     this)),
      ThreadList(new ProcessTreeView(*threadRows_, FromUtf8(ProcessTextsFor(language).listNames[2]),
                                     this)),
      CountLine(new QLabel(this)),
      CloseButton(new QPushButton(this)),
      ContextMenu(new QMenu(this)),
      language_(language),
      source_(source),
      fileManager_(fileManager) {
    const ProcessTexts& texts = ProcessTextsFor(language);
    // A dialog of the main window, resizable, with minimise and maximise boxes.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowIcon(AppIcon());
    setWindowTitle(FromUtf8(texts.windowTitle));
    PageBanner->Navigate(ProcessPageAddress(language), language);
    CloseButton->setText(FromUtf8(texts.closeButton));
    CloseButton->setAccessibleName(WithoutMnemonic(CloseButton->text()));
    // The default button: Enter closes the window.
    CloseButton->setDefault(true);
    // At least 50 by 14 dialog units, or the button's own size hint when that is larger.
    CloseButton->resize(
        CloseButton->sizeHint().expandedTo({DialogUnitsToPixelsX(50), DialogUnitsToPixelsY(14)}));
    // Reject ends `exec` in `RunProcessManager`.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    SetUpLists();
    BuildContextMenu();

    setMinimumSize(kMinimumSize);
    // Wider than the arrangement's size when the desktop's font needs it for the creation time.
    resize(std::max(DialogUnitsToPixelsX(425), WidthShowingEveryColumn(ProcessList)),
           DialogUnitsToPixelsY(260));
    // Centres the window on the primary screen when there is one. Otherwise the window keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    // Places the controls for the first size. Later sizes are handled in `resizeEvent`.
    ArrangeControls();

    // Fills the list at once instead of waiting for the first tick 31 ms later.
    RefreshProcesses();
    connect(&timer_, &QTimer::timeout, this, &CQuorvaneProcessDlg::OnTimer);
    timer_.start(kTimerPeriodMs);
    // Opens on the process list, with the module and thread lists hidden.
    ShowList(ShownList::kProcesses);
}

void CQuorvaneProcessDlg::SetUpLists() {
    SetColumnWidths(ProcessList,
                    {{120, ""}, {60, " 99999999"}, {290, ""}, {120, "2000/00/00 00:00:00"}});
    SetColumnWidths(ModuleList, {{120, ""}, {380, ""}});
    SetColumnWidths(ThreadList, {{120, "0x00000000"}, {120, ""}});
    // Each list's request passes that list, so `OnRightClick` can tell the process list from the
    // other two.
    for (ProcessTreeView* list : {ProcessList, ModuleList, ThreadList}) {
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list] { OnRightClick(list); });
    }
    connect(ProcessList, &QAbstractItemView::clicked, this, &CQuorvaneProcessDlg::OnProcessClicked);
    // The model announces each new count text, and the window shows it.
    connect(processRows_, &ProcessTableModel::CountLineChanged, this,
            &CQuorvaneProcessDlg::ShowCountLine);
}

void CQuorvaneProcessDlg::BuildContextMenu() {
    // The menu's captions come from each item's Chinese or English text, chosen once at build
    // time.
    const bool chinese = ShowsChineseTexts(language_);
    for (const ProcessMenuItem& item : ProcessMenuItems()) {
        // An item with command 0 becomes a separator, not an action.
        if (item.command == 0) {
            ContextMenu->addSeparator();
            continue;
        }
        QAction* action = ContextMenu->addAction(FromUtf8(chinese ? item.chinese : item.english));
        // The command is stored in the action so that `OnMenuOpening` can read it back to work out
        // the action's state.
        action->setData(item.command);
        // Only the list items carry a check mark.
        action->setCheckable(item.command == kShowProcessList || item.command == kShowModuleList ||
                             item.command == kShowThreadList);
        connect(action, &QAction::triggered, this,
                [this, command = item.command] { OnCommand(command); });
    }
    // Runs before every showing, so the enabled and checked states follow the current selection
    // and list.
    connect(ContextMenu, &QMenu::aboutToShow, this, &CQuorvaneProcessDlg::OnMenuOpening);
}

void CQuorvaneProcessDlg::OnMenuOpening() {
    const int process = ProcessList->SelectedRow();
    // Cleared first, so that opening with no selected process leaves no process from an earlier
    // opening.
    menuChoice_.process.reset();
    if (process >= 0) {
        menuChoice_.process = processRows_->ListedAt(process);
    }
    menuChoice_.path = SelectedFilePath();
    const MenuSelection selected{process >= 0, ModuleList->SelectedRow() >= 0};
    for (QAction* action : ContextMenu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        // The state comes from the item's command, the list shown and which lists have a selected
        // row.
        const ProcessMenuItemState state =
            StateOfProcessMenuItem(action->data().toInt(), shown_, selected);
        action->setEnabled(state.enabled);
        action->setChecked(state.checked);
    }
}

void CQuorvaneProcessDlg::resizeEvent(QResizeEvent* event) {
    // The base class handles the event first, then the controls are placed for the new size.
    QDialog::resizeEvent(event);
    ArrangeControls();
}

void CQuorvaneProcessDlg::ArrangeControls() {
    const int width = this->width();
    const int height = this->height();
    PageBanner->setGeometry(0, 0, width, kStretchedBannerHeight);
    // The three lists share one rectangle, and `ShowList` leaves only one of them visible.
    for (ProcessTreeView* list : {ProcessList, ModuleList, ThreadList}) {
        list->setGeometry(kListLeft, kListTop, width - 2 * kListLeft,
                          height - kListTop - kListBottomGap);
    }
    // As wide as its text needs when that is more, so the count is never cut off.
    CountLine->setGeometry(kListLeft, height - kCountLineBottomGap,
                           std::max(kCountLineWidth, CountLine->sizeHint().width()),
                           kCountLineHeight);
    // Bottom-right corner, with a 10 px gap to both edges.
    CloseButton->move(width - CloseButton->width() - kButtonGap,
                      height - CloseButton->height() - kButtonGap);
}

void CQuorvaneProcessDlg::OnTimer() {
    // The counter is told whether the window can be seen, that is, visible and not minimised.
    const RefreshCounter::Tick tick = SharedRefreshCounter().Next(isVisible() && !isMinimized());
    // Rebuilding comes before refreshing, so a tick that asks for both empties the list and then
    // fills it again in one pass.
    if (tick.rebuild) {
        RebuildProcesses();
    }
    if (tick.refresh) {
        RefreshProcesses();
    }
}

void CQuorvaneProcessDlg::ShowCountLine(const QString& text) {
    // The width is measured before and after the new text, so the controls are rearranged only
    // when the count line's width changes.
    const int countWidth = CountLine->sizeHint().width();
    CountLine->setText(text);
    CountLine->setAccessibleName(text);
    if (CountLine->sizeHint().width() != countWidth) {
        ArrangeControls();
    }
}

void CQuorvaneProcessDlg::RefreshProcesses() {
    // `listMemory_` carries what the last refresh left behind into the next one.
    RefreshProcessList(*processRows_, source_, language_, listMemory_);
}

void CQuorvaneProcessDlg::RebuildProcesses() {
    // An emptied model and empty memory make the next refresh list every process again. The views'
    // proxies also return to the order the rows came in.
    processRows_->Reset({});
    listMemory_ = {};
}

void CQuorvaneProcessDlg::OnProcessClicked(const QModelIndex& index) {
    // `RowOf` maps the sorted view's index to the model's row, or to -1 when the index is invalid.
    FillDetailsOf(ProcessList->RowOf(index));
}

void CQuorvaneProcessDlg::FillDetailsOf(int processRow) {
    // A negative row, meaning nothing was clicked, leaves the module and thread lists as they are.
    if (processRow >= 0) {
        const int pid = processRows_->PidAt(static_cast<std::size_t>(processRow));
        FillModuleList(pid);
        FillThreadList(pid);
    }
}

void CQuorvaneProcessDlg::OnRightClick(ProcessTreeView* list) {
    if (list == ProcessList) {
        // On the process list, a right-click with no selected row shows no menu. With a selection,
        // the details are filled first, so that the module list matches the process the menu will
        // act on.
        const int selected = ProcessList->SelectedRow();
        if (selected < 0) {
            return;
        }
        FillDetailsOf(selected);
    }
    // Opens at the cursor. `aboutToShow` then runs `OnMenuOpening`, which copies the current
    // selection.
    ContextMenu->popup(QCursor::pos());
}

void CQuorvaneProcessDlg::FillModuleList(int pid) {
    // A model reset replaces every module row, and the module view's proxy shows them in the order
    // they came.
    moduleRows_->Reset(ModuleRowsOf(source_, pid));
}

void CQuorvaneProcessDlg::FillThreadList(int pid) {
    threadRows_->Reset(source_.Threads(pid));
}

void CQuorvaneProcessDlg::OnCommand(int command) {
    switch (command) {
        case kKillProcess:
            KillChosenProcess();
            break;
        case kDeleteFile:
            DeleteChosenFile();
            break;
        case kBrowseFile:
            BrowseChosenFile();
            break;
        case kFileProperty:
            ShowChosenFileProperties();
            break;
        case kShowProcessList:
            ShowList(ShownList::kProcesses);
            break;
        case kShowModuleList:
            ShowList(ShownList::kModules);
            break;
        case kShowThreadList:
            ShowList(ShownList::kThreads);
            break;
        // Any command without a case, such as one added to the menu but not handled here, does
        // nothing.
        default:
            break;
    }
}

void CQuorvaneProcessDlg::ShowList(ShownList list) {
    // `shown_` is also read by the menu states and by every file action.
    shown_ = list;
    ProcessList->setVisible(list == ShownList::kProcesses);
    ModuleList->setVisible(list == ShownList::kModules);
    ThreadList->setVisible(list == ShownList::kThreads);
}

QString CQuorvaneProcessDlg::SelectedFilePath() const {
    // The process list is used only while it is shown. Any other list reads the module list's
    // selection, and the file actions return early when the thread list is shown.
    if (shown_ == ShownList::kProcesses) {
        const int row = ProcessList->SelectedRow();
        return row < 0 ? QString() : QString::fromStdString(processRows_->At(row).row.path);
    }
    const int row = ModuleList->SelectedRow();
    return row < 0 ? QString() : QString::fromStdString(moduleRows_->At(row).path);
}

std::vector<ListedProcess> CQuorvaneProcessDlg::ListedProcesses() const {
    std::vector<ListedProcess> listed;
    // Follows the view's order, so the processes are listed as the user currently sees them
    // sorted.
    for (const int row : ProcessList->RowsInShownOrder()) {
        listed.push_back(processRows_->ListedAt(row));
    }
    return listed;
}

bool CQuorvaneProcessDlg::ChosenProcessStillRuns() {
    // Dereferences `menuChoice_.process` without a check: callers return early before this call
    // when no process was chosen.
    if (StillRuns(menuChoice_.process->identity, source_)) {
        return true;
    }
    SayChosenProcessIsGone();
    return false;
}

void CQuorvaneProcessDlg::SayChosenProcessIsGone() {
    QMessageBox gone(QMessageBox::Information, QStringLiteral("Veltaro"),
                     QString::fromStdString(ProcessGoneText(*menuChoice_.process, language_)),
                     QMessageBox::Ok, this);
    gone.exec();
}

void CQuorvaneProcessDlg::KillChosenProcess() {
    // A kill needs the process list shown, a chosen process, and that process still running. If
    // the process has ended, the user has already been told.
    if (shown_ != ShownList::kProcesses || !menuChoice_.process || !ChosenProcessStillRuns()) {
        return;
    }
    const ProcessTexts& texts = ProcessTextsFor(language_);
    QMessageBox question(QMessageBox::Warning, QString(),
                         QString::fromStdString(KillQuestion(*menuChoice_.process, language_)),
                         QMessageBox::Yes | QMessageBox::No, this);
    // Any answer other than Yes, including closing the box, cancels the kill.
    if (question.exec() != QMessageBox::Yes) {
        return;
    }
    switch (EndProcess(menuChoice_.process->identity, source_)) {
        case EndOutcome::kEnded:
            break;
        case EndOutcome::kGone:
            SayChosenProcessIsGone();
            break;
        case EndOutcome::kRefused: {
            QMessageBox failure(QMessageBox::Information, QStringLiteral("Veltaro"),
                                FromUtf8(texts.killFailed), QMessageBox::Ok, this);
            failure.exec();
            break;
        }
    }
}

void CQuorvaneProcessDlg::DeleteChosenFile() {
    // Deletion needs a path, and is never offered for the thread list.
    if (menuChoice_.path.isEmpty() || shown_ == ShownList::kThreads) {
        return;
    }
    std::optional<ListedProcess> chosen;
    // From the process list, the chosen process must still run and is passed on. From the module
    // list, `chosen` stays empty.
    if (shown_ == ShownList::kProcesses) {
        if (!menuChoice_.process || !ChosenProcessStillRuns()) {
            return;
        }
        chosen = menuChoice_.process;
    }
    const std::string path = menuChoice_.path.toStdString();
    // The program never ends itself: that would abort the deletion it is carrying out, and an
    // unlinked file stays usable by whoever still maps it.
    std::vector<ListedProcess> listed = ListedProcesses();
    std::erase_if(listed,
                  [](const ListedProcess& process) { return process.identity.pid == ::getpid(); });
    // Works out which processes must end before the file goes, from the path, the chosen process
    // and the other listed ones.
    const std::vector<FileHolder> holders = HoldersToEnd(path, chosen, listed, source_);

    const ProcessTexts& texts = ProcessTextsFor(language_);
    QMessageBox question(QMessageBox::Warning, FromUtf8(texts.deleteTitle),
                         QString::fromStdString(DeleteQuestion(holders, language_)),
                         QMessageBox::Ok | QMessageBox::Cancel, this);
    if (question.exec() != QMessageBox::Ok) {
        return;
    }
    // After a successful deletion the module list is emptied, since it may name the deleted file.
    if (DeleteFileAfterEnding(path, holders, source_)) {
        moduleRows_->Reset({});
        return;
    }
    QMessageBox failure(QMessageBox::Critical, FromUtf8(kDeleteFailedTitle),
                        FromUtf8(kDeleteFailedText), QMessageBox::Ok, this);
    failure.exec();
}

void CQuorvaneProcessDlg::BrowseChosenFile() {
    if (!menuChoice_.path.isEmpty() && shown_ != ShownList::kThreads) {
        fileManager_.ShowItem(menuChoice_.path);
    }
}

void CQuorvaneProcessDlg::ShowChosenFileProperties() {
    // A copy, so that the callback keeps this path even if a later menu opening replaces
    // `menuChoice_`.
    const QString path = menuChoice_.path;
    if (path.isEmpty() || shown_ == ShownList::kThreads) {
        return;
    }
    // `QPointer` becomes null if the window is destroyed before the file manager answers, and the
    // callback then does nothing.
    fileManager_.ShowItemProperties(path, [self = QPointer(this), path] {
        if (self == nullptr) {
            return;
        }
        const std::vector<FileHolder> users =
            HoldersToEnd(path.toStdString(), std::nullopt, self->ListedProcesses(), self->source_);
        // A child of the window, shown without blocking, and deleted when closed because of
        // `WA_DeleteOnClose`.
        auto* properties = new FilePropertiesDlg(path, users, self->language_, self);
        properties->setAttribute(Qt::WA_DeleteOnClose);
        properties->show();
    });
}

}  // namespace veltaro
