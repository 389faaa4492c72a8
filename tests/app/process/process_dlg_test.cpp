// The process manager window on Qt's offscreen platform, over made-up processes and over real
// child processes.
#include "app/process/process_dlg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include <QAccessible>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include "app/banner.h"
#include "app/icon_theme.h"
#include "app/process/process_tree_view.h"
#include "child_processes.h"
#include "desktop/file_manager.h"
#include "fake_process_source.h"
#include "platform/interface_language.h"
#include "process/proc_process_source.h"
#include "temp_folder.h"
#include "widget_test_support.h"

namespace veltaro {
namespace {

using testing::FakeProcessSource;

// The texts of `column`, in the order the list shows its rows.
QStringList Column(const QAbstractItemView* list, int column) {
    // Reads the list's own model row by row, so a sort applied to that model shows in the result.
    QStringList texts;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        texts << list->model()->index(row, column).data().toString();
    }
    return texts;
}

QStringList Headings(const QAbstractItemView* list) {
    QStringList headings;
    for (int column = 0; column < list->model()->columnCount(); ++column) {
        // Each column's horizontal header text, taken from the model.
        headings << list->model()->headerData(column, Qt::Horizontal).toString();
    }
    return headings;
}

// The row of `list` whose `column` reads `text`, when there is exactly one.
QModelIndex RowWithText(const QAbstractItemView* list, int column, const QString& text) {
    // A hit count of -1 returns every exact match. Both no match and several matches give an
    // invalid index, and the callers' isValid checks catch either case.
    const QModelIndexList rows = list->model()->match(list->model()->index(0, column),
                                                      Qt::DisplayRole, text, -1, Qt::MatchExactly);
    return rows.size() == 1 ? rows[0] : QModelIndex();
}

// What the user does with a click on a row's cell while holding Ctrl: selects the row and leaves
// the current row where it was.
void Select(QAbstractItemView* list, int row) {
    // ClearAndSelect with Rows replaces any earlier selection with the whole row. Going through
    // the selection model leaves the current index untouched.
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool NothingSelected(const QAbstractItemView* list) {
    return list->selectionModel()->selectedRows().isEmpty();
}

QString SelectedText(const QAbstractItemView* list, int column) {
    const QModelIndexList selected = list->selectionModel()->selectedRows(column);
    // Only the first selected row is read; the lists here select one row at a time.
    return selected.isEmpty() ? QString() : selected.front().data().toString();
}

// Answers the message boxes that show, in turn, with `buttons`, and keeps what they said. A box
// beyond those answers or without the answer's button is kept too, as unanswered, and closed
// (the window takes that as No or Cancel); so is one still open after `bound`. A wrong behaviour
// then fails the test's assertions instead of leaving it waiting on a box that nobody closes.
class MessageBoxAnswers : public QObject {
public:
    // `pause` lets the window's timer tick before each answer.
    explicit MessageBoxAnswers(std::vector<QMessageBox::StandardButton> buttons,
                               std::chrono::milliseconds pause = std::chrono::milliseconds(5),
                               std::chrono::milliseconds bound = std::chrono::seconds(10))
        : buttons_(std::move(buttons)) {
        // Every `pause`, the poll answers whichever message box is the active modal widget. A box
        // opened from a nested event loop is therefore still seen.
        connect(&poll_, &QTimer::timeout, this, &MessageBoxAnswers::Answer);
        poll_.start(pause);
        // A single shot, so the deadline closes at most one leftover box.
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, &MessageBoxAnswers::CloseWhatIsLeftOpen);
        deadline_.start(bound);
    }

    struct Shown {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        // False for a box that was rejected, or closed by the deadline.
        bool answered = true;
    };
    std::vector<Shown> Seen;
    // Runs while each box is open, before it is answered.
    std::function<void()> BeforeAnswer;

    // What the boxes said, for a failure's message.
    std::string Said() const {
        std::string said;
        for (const Shown& shown : Seen) {
            said +=
                (shown.answered ? "\n[answered] " : "\n[not answered] ") + shown.text.toStdString();
        }
        // An empty result means no box ever showed.
        return said.empty() ? "no message box" : said;
    }

private:
    static QMessageBox* OpenBox() {
        // Null when nothing modal is open, or when the modal widget is not a message box.
        return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    }

    void Answer() {
        QMessageBox* box = OpenBox();
        // A box that stayed open after its answer is skipped, so it is not recorded again on each
        // tick. The deadline closes it.
        if (box == nullptr || box == unclosed_) {
            return;
        }
        // The nth box gets the nth button. With {Yes, Ok}, the first box gets Yes, the second Ok,
        // and a third finds no answer and is rejected.
        const std::size_t turn = Seen.size();
        // button() is null when the box has no such button, which also counts as unanswered.
        QAbstractButton* answer = turn < buttons_.size() ? box->button(buttons_[turn]) : nullptr;
        // The box is recorded before it is answered. BeforeAnswer therefore sees Seen already
        // counting the open box.
        Seen.push_back({box->windowTitle(), box->text(), box->icon(), answer != nullptr});
        if (answer == nullptr) {
            box->reject();
            return;
        }
        if (BeforeAnswer) {
            BeforeAnswer();
        }
        // Clicking the button ends the box's own event loop, so the window's code carries on from
        // where it opened the box.
        answer->click();
        if (box->isVisible()) {
            // A QPointer, so this becomes null if the box is deleted before the deadline.
            unclosed_ = box;  // left to the deadline
        }
    }

    void CloseWhatIsLeftOpen() {
        if (QMessageBox* box = OpenBox()) {
            // The text gets a marker so that Said shows which box was left open.
            Seen.push_back({box->windowTitle(), box->text() + " (still open)", box->icon(), false});
            box->reject();
        }
    }

    std::vector<QMessageBox::StandardButton> buttons_;
    QPointer<QMessageBox> unclosed_;
    QTimer poll_;
    QTimer deadline_;
};

std::string ProcessName(int pid) {
    // Reads the real process table. A process it cannot describe gives an empty name.
    return ProcProcessSource().Describe(pid).value_or(ProcessDescription{}).name;
}

// The process's row as the list shows it.
QModelIndex RowOf(const CQuorvaneProcessDlg& window, int pid) {
    // The PID column holds PidCellText's padded form, for example "      30", so the search must
    // use that same text.
    return RowWithText(window.ProcessList, 1, QString::fromStdString(PidCellText(pid)));
}

// What the user does: right-clicks `list`, so that the menu opens over its selected row.
void OpenMenu(CQuorvaneProcessDlg& window, ProcessTreeView* list) {
    // OnRightClick prepares the menu for the list's selection. The menu is then hidden at once so
    // the test goes on, while its actions stay in place for Choose.
    window.OnRightClick(list);
    window.ContextMenu->hide();
}

// Then chooses an item of the menu: nothing happens when it is disabled.
void Choose(CQuorvaneProcessDlg& window, int command) {
    // Every action whose data matches the command is triggered. QAction::trigger does nothing on a
    // disabled action.
    for (QAction* action : window.ContextMenu->actions()) {
        if (action->data().toInt() == command) {
            action->trigger();
        }
    }
}

class ProcessDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::WidgetApplication(); }

    void SetUp() override {
        // Four processes arrive in this order. The one with pid 7 loses its description, so the
        // list shows three rows (30, 4, 1200) while the count line still reads 4.
        source.Add(30, "Zsh", {{"zsh", "/usr/bin/zsh"}, {"libc.so.6", "/lib/libc.so.6"}});
        source.Add(4, "init");
        source.Add(1200, "bash", {{"bash", "/usr/bin/bash"}});
        source.Add(7, "kthreadd");
        source.processes[7].description.reset();
    }

    FakeProcessSource source;
    // A connection by a name that was never connected, so no file manager ever answers.
    FileManager fileManager{QDBusConnection(QStringLiteral("no bus"))};
};

TEST_F(ProcessDlgTest, CaptionsHeadingsAndAccessibleNamesFollowTheLanguage) {
    const struct {
        int language;
        const char* title;
        const char* close;
        QStringList processHeadings;
        QStringList threadHeadings;
        const char* countLine;
    } cases[] = {
        {kLanguageEnglish,
         "Process Manager - Veltaro",
         "&Close",
         {"Process", "PID", "Path", "Create Time"},
         {"Thread ID", "Level"},
         "Process Count: 4"},
        {kLanguageChinese,
         "进程管理器 - Veltaro",
         "关闭(&C)",
         {"进程名", "进程ID", "目录", "创建时间"},
         {"线程ID", "级别"},
         "进程数量: 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh window for each language.
        CQuorvaneProcessDlg window(c.language, source, fileManager);
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(window.CloseButton->text(), QString::fromUtf8(c.close));
        EXPECT_EQ(Headings(window.ProcessList), c.processHeadings);
        EXPECT_EQ(Headings(window.ThreadList), c.threadHeadings);
        EXPECT_EQ(window.CountLine->text(), QString::fromUtf8(c.countLine));
        EXPECT_EQ(window.ModuleList->model()->columnCount(), 2);
        // PIDs are padded to eight characters: six spaces before "30", four before "1200".
        EXPECT_EQ(Column(window.ProcessList, 1), (QStringList{"      30", "       4", "    1200"}));
        EXPECT_FALSE(window.PageBanner->Address().isEmpty());
        // Every tree, button, label and banner needs an accessible name.
        for (const QWidget* control : window.findChildren<QWidget*>()) {
            if (qobject_cast<const QTreeView*>(control) ||
                qobject_cast<const QPushButton*>(control) || qobject_cast<const QLabel*>(control) ||
                qobject_cast<const Banner*>(control)) {
                EXPECT_FALSE(control->accessibleName().isEmpty())
                    << control->metaObject()->className();
            }
        }
        // isVisibleTo, because the window itself is not shown. Only the process list is up at
        // opening.
        EXPECT_TRUE(window.ProcessList->isVisibleTo(&window));
        EXPECT_FALSE(window.ModuleList->isVisibleTo(&window));
        EXPECT_FALSE(window.ThreadList->isVisibleTo(&window));
    }
}

TEST_F(ProcessDlgTest, TheLayoutRuleHoldsAtOpeningAndOnEveryResize) {
    CQuorvaneProcessDlg window(kLanguageEnglish, source, fileManager);
    const auto expectLayout = [&window] {
        const int width = window.width();
        const int height = window.height();
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // The banner is 101 high across the full width. The lists keep 10 at each side, start at
        // 110 and leave 40 below them. At a height of 422, the lists are 272 high, the count line
        // sits at y 387, and the button ends at 412.
        EXPECT_EQ(window.PageBanner->geometry(), QRect(0, 0, width, 101));
        for (const QTreeView* list : {window.ProcessList, window.ModuleList, window.ThreadList}) {
            EXPECT_EQ(list->geometry(), QRect(10, 110, width - 20, height - 150));
        }
        EXPECT_EQ(window.CountLine->pos(), QPoint(10, height - 35));
        EXPECT_EQ(window.CountLine->height(), 20);
        EXPECT_GE(window.CountLine->width(), 100);
        EXPECT_GE(window.CountLine->width(), window.CountLine->sizeHint().width()) << "not cut off";
        const QRect button = window.CloseButton->geometry();
        EXPECT_EQ(button.right() + 1, width - 10);
        EXPECT_EQ(button.bottom() + 1, height - 10);
    };
    expectLayout();
    // 425 x 260 dialog units, wider when the font needs it so that no column is cut off.
    EXPECT_GE(window.width(), 637);
    EXPECT_EQ(window.height(), 422);
    window.show();
    QApplication::processEvents();
    // The opening width is meant to fit every column without a horizontal scroll bar.
    EXPECT_FALSE(window.ProcessList->horizontalScrollBar()->isVisible());
    const QSize buttonSize = window.CloseButton->size();
    // Sizes both larger and smaller than the opening one, and one at the minimum height; the close
    // button never changes size.
    for (const QSize size : {QSize(900, 700), QSize(400, 300), QSize(1280, 260)}) {
        window.resize(size);
        window.show();
        QApplication::processEvents();
        expectLayout();
        EXPECT_EQ(window.CloseButton->size(), buttonSize);
    }
}

TEST_F(ProcessDlgTest, RightClicksAndTheMenuFollowTheSelectionAndTheListOnShow) {
    // Row 0 is Zsh, now with a path.
    source.processes[30].description->path = "/usr/bin/zsh";
    CQuorvaneProcessDlg window(kLanguageEnglish, source, fileManager);
    window.show();
    const auto states = [&window] {
        // The states the menu shows, by command: enabled, checked.
        std::map<int, std::pair<bool, bool>> result;
        // Emitting aboutToShow makes the window set each action's enabled and checked state
        // without the menu being shown.
        emit window.ContextMenu->aboutToShow();
        for (const QAction* action : window.ContextMenu->actions()) {
            if (!action->isSeparator()) {
                result[action->data().toInt()] = {action->isEnabled(), action->isChecked()};
            }
        }
        return result;
    };

    window.OnRightClick(window.ProcessList);
    // With nothing selected, a right click on the process list opens no menu.
    EXPECT_FALSE(window.ContextMenu->isVisible()) << "no row selected: no menu";
    EXPECT_EQ(states()[kShowModuleList], std::make_pair(false, false));
    EXPECT_EQ(states()[kShowProcessList], std::make_pair(true, true));

    Select(window.ProcessList, 0);
    window.OnRightClick(window.ProcessList);
    EXPECT_TRUE(window.ContextMenu->isVisible());
    window.ContextMenu->hide();
    // Of Zsh's two modules, only libc.so.6 is listed.
    EXPECT_EQ(Column(window.ModuleList, 0), QStringList{"libc.so.6"}) << "refilled for the row";
    EXPECT_EQ(states()[kShowModuleList], std::make_pair(true, false));
    EXPECT_EQ(states()[kAboutFile], std::make_pair(false, false));

    window.OnCommand(kShowModuleList);
    EXPECT_EQ(window.Shown(), ShownList::kModules);
    EXPECT_TRUE(window.ModuleList->isVisible());
    EXPECT_FALSE(window.ProcessList->isVisible());
    // In the module view, kill is disabled, and delete waits for a selected module.
    EXPECT_EQ(states()[kKillProcess], std::make_pair(false, false));
    EXPECT_EQ(states()[kDeleteFile], std::make_pair(false, false)) << "no module selected";
    Select(window.ModuleList, 0);
    EXPECT_EQ(states()[kDeleteFile], std::make_pair(true, false));
    EXPECT_EQ(states()[kShowModuleList], std::make_pair(true, true));

    window.OnCommand(kShowThreadList);
    EXPECT_TRUE(window.ThreadList->isVisible());
    // The thread view disables every command that acts on a process or a file.
    for (const int command : {kKillProcess, kDeleteFile, kBrowseFile, kFileProperty}) {
        EXPECT_FALSE(states()[command].first) << command;
    }
    window.OnRightClick(window.ThreadList);
    EXPECT_TRUE(window.ContextMenu->isVisible()) << "the other lists always have a menu";
    window.ContextMenu->hide();
}

TEST_F(ProcessDlgTest, SortsByHeaderAndKeepsOrderAndSelectionAcrossRefreshes) {
    CQuorvaneProcessDlg window(kLanguageEnglish, source, fileManager);
    // Rows are in arrival order (Zsh, init, bash), so row 1 is init.
    Select(window.ProcessList, 1);  // init
    window.ProcessList->header()->sectionClicked(0);
    // Ascending by name regardless of case. A second click on the same heading keeps that order
    // instead of reversing it.
    EXPECT_EQ(Column(window.ProcessList, 0), (QStringList{"bash", "init", "Zsh"}));
    window.ProcessList->header()->sectionClicked(0);
    EXPECT_EQ(Column(window.ProcessList, 0), (QStringList{"bash", "init", "Zsh"}));
    window.ProcessList->header()->sectionClicked(1);
    // By PID: 4, 30, 1200. The selection stays with init.
    EXPECT_EQ(Column(window.ProcessList, 0), (QStringList{"init", "Zsh", "bash"}));
    EXPECT_EQ(SelectedText(window.ProcessList, 0), "init");

    source.End(30);
    source.Add(99, "awk");
    window.show();  // a shown window refreshes at every tick
    window.OnTimer();
    // The refresh keeps the sorted rows in place, drops Zsh (pid 30), and appends awk (pid 99) at
    // the end instead of by PID. The count, 4, includes kthreadd and awk.
    EXPECT_EQ(Column(window.ProcessList, 0), (QStringList{"init", "bash", "awk"}));
    EXPECT_EQ(SelectedText(window.ProcessList, 0), "init");
    EXPECT_EQ(window.CountLine->text(), "Process Count: 4");
}

// A click sorts once: a list filled anew for another process shows its rows in the order they
// came, and the rebuild from nothing forgets the sort and the selection.
TEST_F(ProcessDlgTest, ASortLastsUntilTheListIsFilledAnew) {
    // The module list now holds libc.so.6 then ld.so.
    source.processes[30].modules.push_back({"ld.so", "/lib/ld.so"});
    CQuorvaneProcessDlg window(kLanguageEnglish, source, fileManager);
    window.FillModuleList(30);
    window.ModuleList->header()->sectionClicked(0);
    EXPECT_EQ(Column(window.ModuleList, 0), (QStringList{"ld.so", "libc.so.6"}));
    window.FillModuleList(30);
    // Filling the list again brings back the arrival order.
    EXPECT_EQ(Column(window.ModuleList, 0), (QStringList{"libc.so.6", "ld.so"}));

    Select(window.ProcessList, 1);
    window.ProcessList->header()->sectionClicked(0);
    ASSERT_EQ(Column(window.ProcessList, 0), (QStringList{"bash", "init", "Zsh"}));
    const QStringList listed{"Zsh", "init", "bash"};
    // The count of ticks is shared by every opening: the rebuild comes within 10002 ticks.
    for (int tick = 0; tick <= 10001 && Column(window.ProcessList, 0) != listed; ++tick) {
        window.OnTimer();
    }
    EXPECT_EQ(Column(window.ProcessList, 0), listed);
    // The rebuild also drops the selection made on init.
    EXPECT_TRUE(NothingSelected(window.ProcessList));
}

// Screen readers read each list as a table with its headings, whose rows follow the refresh.
TEST_F(ProcessDlgTest, ScreenReadersReadTheListAsATableThatFollowsTheRefresh) {
    CQuorvaneProcessDlg window(kLanguageEnglish, source, fileManager);
    window.show();
    QApplication::processEvents();
    // The window must be shown for the accessibility tree to describe it.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window.ProcessList);
    ASSERT_NE(list, nullptr);
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), "Process list");
    EXPECT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->columnDescription(1), "PID");
    // Three rows, because the process without a description has none.
    EXPECT_EQ(table->rowCount(), 3);

    source.End(4);
    window.OnTimer();
    QApplication::processEvents();
    // With init gone, bash moves up to row 1.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Name), "bash");
    EXPECT_EQ(table->cellAt(1, 1)->text(QAccessible::Name), "    1200");
}

TEST_F(ProcessDlgTest, KillAsksWithoutTitleNamingTheProcessAndEndsIt) {
    // A real child process, which the real process source lists.
    testing::HoldingChild child;
    const ProcProcessSource system;
    CQuorvaneProcessDlg window(kLanguageEnglish, system, fileManager);
    window.show();  // refreshes at every tick, also while a question is open
    const QModelIndex row = RowOf(window, child.Pid());
    ASSERT_TRUE(row.isValid());
    Select(window.ProcessList, row.row());
    OpenMenu(window, window.ProcessList);

    {
        MessageBoxAnswers no({QMessageBox::No});
        Choose(window, kKillProcess);
        // One box only: the kill question.
        ASSERT_EQ(no.Seen.size(), 1u) << no.Said();
        EXPECT_EQ(no.Seen[0].title, "");
        EXPECT_TRUE(no.Seen[0].text.startsWith("WARNING: Terminating a process"));
        const std::string named =
            "?\n\n" + ProcessName(child.Pid()) + " (PID " + std::to_string(child.Pid()) + ")";
        EXPECT_TRUE(no.Seen[0].text.endsWith(QString::fromStdString(named)))
            << no.Seen[0].text.toStdString();
        EXPECT_EQ(no.Seen[0].icon, QMessageBox::Warning);
        // Signal 0 only checks that the process still exists.
        EXPECT_EQ(::kill(child.Pid(), 0), 0) << "No ends nothing";
    }
    MessageBoxAnswers yes({QMessageBox::Yes});
    Choose(window, kKillProcess);
    EXPECT_TRUE(child.Reap());
}

// The chosen process ends while the menu is open, or while the question is: a refresh removes its
// row. No other row takes the selection, and the kill ends nothing and says so.
TEST_F(ProcessDlgTest, AProcessThatEndsUnderTheMenuTakesTheSelectionAlongAndNothingIsKilled) {
    // The same check runs for both moments at which the process can end.
    for (const bool whileAsked : {false, true}) {
        SCOPED_TRACE(whileAsked ? "while asked" : "while the menu is open");
        // Held by pointer, so that resetting it ends the child in the middle of the case.
        auto chosen = std::make_unique<testing::HoldingChild>();
        testing::HoldingChild next;  // listed right after it
        const int chosenPid = chosen->Pid();
        const std::string gone = ProcessName(chosenPid) + " (PID " + std::to_string(chosenPid) +
                                 ") is no longer running: nothing was done.";
        const ProcProcessSource system;
        CQuorvaneProcessDlg window(kLanguageEnglish, system, fileManager);
        window.show();
        ASSERT_TRUE(RowOf(window, chosenPid).isValid());
        // Unlike Select, this also moves the current index, as a click does.
        window.ProcessList->setCurrentIndex(RowOf(window, chosenPid));  // as a click selects
        OpenMenu(window, window.ProcessList);
        const auto endChosen = [&] {
            chosen.reset();
            window.OnTimer();
            EXPECT_FALSE(RowOf(window, chosenPid).isValid());
            EXPECT_TRUE(NothingSelected(window.ProcessList));
        };

        // Answered while asked: Yes to the question, then Ok to the note. Ended under the menu: no
        // question shows, only the note, which is answered with Ok.
        std::vector<QMessageBox::StandardButton> answers{QMessageBox::Ok};
        if (whileAsked) {
            answers.insert(answers.begin(), QMessageBox::Yes);
        } else {
            endChosen();
            ASSERT_TRUE(NothingSelected(window.ProcessList)) << "nothing to kill by";
        }
        MessageBoxAnswers shown(answers);
        // Runs while the first box, the question, is open, so the process ends before Yes is
        // clicked.
        shown.BeforeAnswer = [&] {
            if (shown.Seen.size() == 1 && whileAsked) {
                endChosen();
            }
        };
        Choose(window, kKillProcess);
        ASSERT_EQ(shown.Seen.size(), answers.size()) << shown.Said();
        for (const auto& box : shown.Seen) {
            ASSERT_TRUE(box.answered) << shown.Said();
        }
        EXPECT_EQ(shown.Seen.back().text.toStdString(), gone);
        EXPECT_EQ(shown.Seen.back().title, "Veltaro");
        // The next row, now in the ended row's place, must not be the one killed.
        EXPECT_EQ(::kill(next.Pid(), 0), 0) << "the next process lives on";

        emit window.ContextMenu->aboutToShow();
        for (const QAction* action : window.ContextMenu->actions()) {
            const int command = action->data().toInt();
            if (command == kKillProcess || command == kDeleteFile || command == kShowModuleList ||
                command == kShowThreadList) {
                EXPECT_FALSE(action->isEnabled()) << command << ": nothing is selected";
            }
        }
    }
}

TEST_F(ProcessDlgTest, AnIdTakenByAnotherProcessUnderTheMenuIsNotKilled) {
    testing::HoldingChild child;
    // The fake source lists a real child's pid, so a wrongly allowed kill would hit a living
    // process.
    source.Add(child.Pid(), "sleeper");
    CQuorvaneProcessDlg window(kLanguageEnglish, source, fileManager);
    Select(window.ProcessList, RowOf(window, child.Pid()).row());
    OpenMenu(window, window.ProcessList);
    // The same pid with another start time counts as another process, so the kill is refused.
    source.processes[child.Pid()].startTicks += 100;  // it ended, a later process took its id

    MessageBoxAnswers ok({QMessageBox::Ok});
    Choose(window, kKillProcess);
    ASSERT_EQ(ok.Seen.size(), 1u) << ok.Said();
    EXPECT_EQ(ok.Seen[0].text.toStdString(), "sleeper (PID " + std::to_string(child.Pid()) +
                                                 ") is no longer running: nothing was done.");
    EXPECT_EQ(::kill(child.Pid(), 0), 0);
}

TEST_F(ProcessDlgTest, DeletingAModuleNamesItsHoldersAndAFailureSpeaksChinese) {
    const testing::TempFolder folder;
    // The library is a plain 8192-byte file.
    const std::string library =
        testing::WriteText(folder.Path() / "plugin.so", std::string(8192, 'x'));
    // Both children are given the library's path, and both are expected among its holders.
    testing::HoldingChild first(library);
    testing::HoldingChild second(library);
    const ProcProcessSource system;
    CQuorvaneProcessDlg window(kLanguageEnglish, system, fileManager);
    // Filled directly for the first child, without a right click on the process list.
    window.FillModuleList(first.Pid());
    window.OnCommand(kShowModuleList);
    // The module row is found by its full path in column 1.
    const QModelIndex row = RowWithText(window.ModuleList, 1, QString::fromStdString(library));
    ASSERT_TRUE(row.isValid());
    Select(window.ModuleList, row.row());
    OpenMenu(window, window.ModuleList);

    {
        MessageBoxAnswers cancel({QMessageBox::Cancel});
        Choose(window, kDeleteFile);
        ASSERT_EQ(cancel.Seen.size(), 1u) << cancel.Said();
        EXPECT_EQ(cancel.Seen[0].title, "Delete File");
        // After ":\t" and a blank line come the holders' names, one per line, then the warning.
        const QString expectedNames = QString::fromStdString(
            ":\t\n\n" + ProcessName(first.Pid()) + "\n" + ProcessName(second.Pid()) +
            "\n\nWarning: don't recover if you delete.");
        EXPECT_TRUE(cancel.Seen[0].text.endsWith(expectedNames))
            << cancel.Seen[0].text.toStdString();
        EXPECT_TRUE(std::filesystem::exists(library)) << "Cancel deletes nothing";
    }
    {
        MessageBoxAnswers ok({QMessageBox::Ok});
        Choose(window, kDeleteFile);
        // Ok deletes the file, ends both holders and empties the module list.
        EXPECT_FALSE(std::filesystem::exists(library));
        EXPECT_TRUE(first.Reap());
        EXPECT_TRUE(second.Reap());
        EXPECT_EQ(window.ModuleList->model()->rowCount(), 0);
    }
    // A folder by the same name can't be deleted as a file. The program maps it here (it never
    // ends itself, so nothing else is ended).
    std::filesystem::create_directory(library);
    // This test's own process is listed as holding the folder. Its own entry is never ended, so
    // deletion goes ahead and then fails.
    source.Add(::getpid(), "veltaro", {{"veltaro", "/usr/bin/veltaro"}, {"plugin.so", library}});
    CQuorvaneProcessDlg ownWindow(kLanguageEnglish, source, fileManager);
    ownWindow.FillModuleList(::getpid());
    ownWindow.OnCommand(kShowModuleList);
    Select(ownWindow.ModuleList, 0);
    OpenMenu(ownWindow, ownWindow.ModuleList);
    // Ok to the question; the second box is the failure. It is in Chinese even though the window
    // is English.
    MessageBoxAnswers okThenFailure({QMessageBox::Ok, QMessageBox::Ok});
    Choose(ownWindow, kDeleteFile);
    ASSERT_EQ(okThenFailure.Seen.size(), 2u) << okThenFailure.Said();
    EXPECT_EQ(okThenFailure.Seen[1].title, "删除文件");
    EXPECT_EQ(okThenFailure.Seen[1].text, "删除文件失败!\t");
    EXPECT_EQ(okThenFailure.Seen[1].icon, QMessageBox::Critical);
}

TEST_F(ProcessDlgTest, TheProgramNeverNamesItselfAmongTheProcessesToEnd) {
    const std::string library = "/lib/libc.so.6";
    // This process also maps libc.so.6, alongside Zsh.
    source.Add(::getpid(), "veltaro", {{"veltaro", "/usr/bin/veltaro"}, {"libc.so.6", library}});
    CQuorvaneProcessDlg window(kLanguageEnglish, source, fileManager);
    window.FillModuleList(30);
    window.OnCommand(kShowModuleList);
    Select(window.ModuleList, 0);
    OpenMenu(window, window.ModuleList);

    MessageBoxAnswers cancel({QMessageBox::Cancel});
    Choose(window, kDeleteFile);
    ASSERT_EQ(cancel.Seen.size(), 1u) << cancel.Said();
    // Only Zsh is named among the holders; the program's own entry is left out.
    EXPECT_TRUE(cancel.Seen[0].text.contains("\n\nZsh\n\nWarning"))
        << cancel.Seen[0].text.toStdString();
}

TEST_F(ProcessDlgTest, ASecondOpeningWhileOpenDoesNothing) {
    // A global flag marks the manager as open, so RunProcessManager must return at once. The flag
    // is reset afterwards so that later tests see it closed.
    ProcessManagerOpen = true;
    RunProcessManager(kLanguageEnglish);  // would block in exec() if it opened
    EXPECT_TRUE(ProcessManagerOpen);
    ProcessManagerOpen = false;
}

// The process icons come from the theme: under a bare window manager Qt names none but hicolor,
// which has no executable icon, and GTK's default theme is taken where it is installed.
TEST(IconTheme, WithoutADesktopThemeTheGtkOneIsTakenWhereInstalled) {
    // The theme and search paths are global, so they are saved here and restored at the end.
    const QString theme = QIcon::themeName();
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const testing::TempFolder icons;
    // The only search path is an empty temporary folder, so no GTK theme is installed.
    QIcon::setThemeSearchPaths({QString::fromStdString(icons.Path().string())});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    UseGtkIconThemeWithoutADesktopOne();
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("hicolor")) << "not installed";

    std::filesystem::create_directories(icons.Path() / "Adwaita");
    // A minimal index.theme is enough for the folder to count as an installed theme.
    std::ofstream(icons.Path() / "Adwaita" / "index.theme") << "[Icon Theme]\nName=Adwaita\n";
    UseGtkIconThemeWithoutADesktopOne();
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("Adwaita"));

    // Any theme other than hicolor counts as the desktop's own.
    QIcon::setThemeName(QStringLiteral("breeze"));
    UseGtkIconThemeWithoutADesktopOne();
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("breeze")) << "the desktop's own theme stays";
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(theme);
}

}  // namespace
}  // namespace veltaro
