#include "app/tray_host.h"

#include <malloc.h>
#include <unistd.h>

#include <QImage>
#include <QMenu>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "app/menu_pictures.h"
#include "app/session.h"
#include "platform/atomic_file.h"
#include "platform/problem_report.h"
#include "platform/process_memory.h"
#include "platform/xdg_folders.h"
#include "plugins/plugin_host.h"
#include "tray/clock_schedule.h"
#include "tray/command_ids.h"
#include "tray/plugin_item_list.h"
#include "tray/tray_texts.h"

namespace veltaro {
namespace {

// A panel starting with the session may take a moment; only then is a missing tray worth a word.
constexpr int kTrayGraceMs = 3000;

// The clock at every offered size: a panel picks the one for its slot and scale.
QIcon ClockIcon(const ClockPicture& picture) {
    QIcon icon;
    for (const int size : kTrayIconSizes) {
        const std::vector<std::uint32_t> pixels = ScaledClockPixels(picture, size);
        QImage image(size, size, QImage::Format_ARGB32);
        for (int y = 0; y < size; ++y) {
            std::memcpy(image.scanLine(y), pixels.data() + static_cast<std::ptrdiff_t>(y) * size,
                        static_cast<std::size_t>(size) * sizeof(std::uint32_t));
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// The same items in the same nesting: the menu can be updated in place, keeping every item's id
// for a panel that draws it from D-Bus. Captions, check marks and pictures may differ.
bool SameItems(const std::vector<MenuItem>& a, const std::vector<MenuItem>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const MenuItem& x, const MenuItem& y) {
            return x.kind == y.kind && x.command == y.command && SameItems(x.children, y.children);
        });
}

QIcon ItemIcon(const MenuItem& item) {
    if (item.picture.size() == kMenuPictureSize * kMenuPictureSize) {
        QImage image(kMenuPictureSize, kMenuPictureSize, QImage::Format_ARGB32);
        std::memcpy(image.bits(), item.picture.data(), item.picture.size() * sizeof(std::uint32_t));
        return QIcon(QPixmap::fromImage(image));
    }
    return QIcon(MenuPicture(item.bitmap));
}

void ShowItemState(QAction& action, const MenuItem& item) {
    // Like the old menus: a picture while unchecked, the check mark alone while checked.
    action.setCheckable(item.checked);
    action.setChecked(item.checked);
    action.setEnabled(item.enabled);
    action.setIcon(ItemIcon(item));
}

// Each change reaches a panel as one ItemsPropertiesUpdated: only what differs from `shown` is set
// (QAction ignores equal texts, states and check marks, but not an equal picture).
void ShowItemChanges(QAction& action, const MenuItem& item, const MenuItem& shown) {
    action.setText(QString::fromStdString(item.caption));
    action.setCheckable(item.checked);
    action.setChecked(item.checked);
    action.setEnabled(item.enabled);
    if (item.bitmap != shown.bitmap || item.picture != shown.picture) {
        action.setIcon(ItemIcon(item));
    }
}

}  // namespace

TrayHost::TrayHost(Setup setup)
    : session_(setup.session),
      plugins_(setup.plugins),
      runCommand_(std::move(setup.runCommand)),
      clock_(setup.clock),
      remindOnHour_(setup.remindOnHour),
      availability_(QDBusConnection::sessionBus()),
      notifier_(QDBusConnection::sessionBus(),
                [this](const QString& summary, const QString& body) {
                    if (icon_ != nullptr) {
                        icon_->showMessage(summary, body, QSystemTrayIcon::Information, 10000);
                    } else {
                        ReportProblemOnce("chime",
                                          "no notification service and no tray: the hourly chime "
                                          "can't be shown (veltaro-cli open chime-off turns it "
                                          "off)");
                    }
                }),
      menu_(std::make_unique<QMenu>()) {
    connect(menu_.get(), &QMenu::aboutToShow, this, &TrayHost::OnMenuAboutToShow);
    connect(menu_.get(), &QMenu::aboutToHide, this, &TrayHost::OnMenuAboutToHide);
}

TrayHost::~TrayHost() {
    Stop();
}

void TrayHost::Start() {
    if (timer_.IsOpen()) {
        timerNotifier_ = new QSocketNotifier(timer_.Descriptor(), QSocketNotifier::Read, this);
        connect(timerNotifier_, &QSocketNotifier::activated, this, &TrayHost::OnClockTimer);
    }
    const std::int64_t now = clock_.NowSeconds();
    ShowTime(now);
    Aim(FirstClockWake(now));
    UpdateMenu();
    connect(&availability_, &TrayAvailability::appeared, this, &TrayHost::ShowIconWhenReady);
    availability_.Start();
    QTimer::singleShot(kTrayGraceMs, this, &TrayHost::ReportMissingTray);
}

void TrayHost::Stop() {
    if (timerNotifier_ != nullptr) {
        timerNotifier_->setEnabled(false);
    }
    notifier_.CloseShown();
    delete icon_;
    icon_ = nullptr;
    if (publishedPluginItems_) {
        std::error_code ignored;
        std::filesystem::remove(PluginItemListPath(RuntimeDir(), ::getpid()), ignored);
        publishedPluginItems_.reset();
    }
}

void TrayHost::PluginsKnown() {
    pluginsKnown_ = true;
    UpdateMenu();
    ShowIconWhenReady();
}

// A panel lays out the menu it reads first: the icon waits for the plug-ins' items, so that its
// menu is whole from the start.
void TrayHost::ShowIconWhenReady() {
    if (icon_ != nullptr || !pluginsKnown_ || !availability_.HasAppeared()) {
        return;
    }
    icon_ = new QSystemTrayIcon(this);
    icon_->setIcon(ClockIcon(shownPicture_));
    icon_->setToolTip(shownToolTip_);
    icon_->setContextMenu(menu_.get());
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) {
                    runCommand_(kCommandShowMainWindow);
                }
            });
    icon_->show();
}

void TrayHost::ReportMissingTray() {
    if (!availability_.HasAppeared()) {
        ReportProblem(
            "no system tray yet; the clock icon appears when a panel with a tray starts. "
            "Meanwhile `veltaro-cli open` runs the tray menu's commands: the windows (show, "
            "calendar, process, remind, about, usage), the power commands (logoff, restart, "
            "shutdown, lock, hibernate, standby, monitor-off), the language (chinese, english), "
            "the chime (chime-on, chime-off) and exit; the desktop's launcher shows the main "
            "window.");
    }
}

void TrayHost::OnClockTimer() {
    switch (timer_.Read()) {
        case WallClockTimer::Outcome::Due: {
            const std::int64_t now = clock_.NowSeconds();
            // The aimed moment, not a clock read that may lag behind it, says what to show.
            const std::int64_t shown = std::max(now, aimedAt_);
            ShowTime(shown);
            if (aimedAtTopOfHour_ && remindOnHour_ && ChimeStillDue(aimedAt_, now)) {
                Chime(aimedAt_);
            }
            TrimMemory(aimedAtTopOfHour_);
            Aim(NextClockWake(shown));
            break;
        }
        case WallClockTimer::Outcome::ClockChanged:
            ClockChanged();
            break;
        case WallClockTimer::Outcome::NotYet:
            break;
    }
}

void TrayHost::ClockChanged() {
    const std::int64_t now = clock_.NowSeconds();
    ShowTime(now);
    Aim(NextClockWake(now));
}

void TrayHost::Aim(const ClockWake& wake) {
    aimedAt_ = wake.atSeconds;
    aimedAtTopOfHour_ = wake.topOfHour;
    timer_.Arm(aimedAt_);
}

void TrayHost::Refresh() {
    ShowTime(shownAt_);
    UpdateMenu();
}

void TrayHost::SetChime(bool on) {
    remindOnHour_ = on;
    Refresh();
}

void TrayHost::UpdateMenu() {
    const std::vector<MenuItem> pluginItems = plugins_.BuildMenuItems();
    PublishPluginItems(pluginItems);
    RenderMenu(BuildTrayMenu({session_.Language(), remindOnHour_}, pluginItems));
}

// For `veltaro-cli open plugins`: the list beside the instance socket, written when it changed.
void TrayHost::PublishPluginItems(const std::vector<MenuItem>& pluginItems) {
    const std::string text = PluginItemListText(ListPluginItems(pluginItems));
    if (text == publishedPluginItems_) {
        return;
    }
    if (ReplaceFileAtomically(PluginItemListPath(RuntimeDir(), ::getpid()), text, 0600)) {
        publishedPluginItems_ = text;
    }
}

void TrayHost::ShowTime(std::int64_t atSeconds) {
    shownAt_ = atSeconds;
    const std::tm local = LocalTime(atSeconds);
    const ClockPicture picture = DrawClockPicture(local.tm_hour, local.tm_min, local.tm_sec);
    const QString toolTip = QString::fromStdString(TrayToolTip(local, session_.Language()));
    const bool newPicture = picture != shownPicture_;
    const bool newToolTip = toolTip != shownToolTip_;
    shownPicture_ = picture;
    shownToolTip_ = toolTip;
    // Each push costs the panel a redraw: only what changed goes out.
    if (icon_ != nullptr && newPicture) {
        icon_->setIcon(ClockIcon(picture));
    }
    if (icon_ != nullptr && newToolTip) {
        icon_->setToolTip(toolTip);
    }
}

void TrayHost::Chime(std::int64_t hourSeconds) {
    const int hour = LocalTime(hourSeconds).tm_hour;
    notifier_.Show(QString::fromUtf8(kChimeSummary),
                   QString::fromStdString(ChimeText(hour, session_.Language())));
}

void TrayHost::Notify(const QString& summary, const QString& body) {
    notifier_.Show(summary, body);
}

void TrayHost::TrimMemory(bool topOfHour) {
    if (ShouldTrimMemory(ResidentBytes(), topOfHour, menuOpenCount_)) {
        ::malloc_trim(0);
    }
}

void TrayHost::OnMenuAboutToShow() {
    ++menuOpenCount_;
    // The update pass asks the plug-ins' names again; a panel already popping the menu up gets
    // only the items that changed.
    UpdateMenu();
    ApplyMenuBackground();
}

void TrayHost::OnMenuAboutToHide() {
    menuOpenCount_ = std::max(0, menuOpenCount_ - 1);
}

void TrayHost::RenderMenu(const std::vector<MenuItem>& items) {
    if (SameItems(items, renderedMenu_)) {
        UpdateMenuInPlace(*menu_, items, renderedMenu_);
    } else {
        menu_->clear();
        FillMenu(*menu_, items);
    }
    renderedMenu_ = items;
}

// Submenus are children of their menu: cleared with it, and styled with it.
void TrayHost::FillMenu(QMenu& menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        switch (item.kind) {
            case MenuItemKind::Separator:
                menu.addSeparator();
                break;
            case MenuItemKind::Submenu: {
                auto* submenu = new QMenu(QString::fromStdString(item.caption), &menu);
                submenu->setIcon(ItemIcon(item));
                menu.addMenu(submenu);
                FillMenu(*submenu, item.children);
                break;
            }
            case MenuItemKind::Command:
                AddCommand(menu, item);
                break;
        }
    }
}

void TrayHost::AddCommand(QMenu& menu, const MenuItem& item) {
    QAction* action = menu.addAction(QString::fromStdString(item.caption));
    ShowItemState(*action, item);
    const int command = item.command;
    // Queued: the command may end the program, and with it this menu, which must first finish
    // handling the click.
    connect(
        action, &QAction::triggered, this, [this, command] { runCommand_(command); },
        Qt::QueuedConnection);
    if (item.isDefault) {
        menu.setDefaultAction(action);
    }
}

void TrayHost::UpdateMenuInPlace(QMenu& menu, const std::vector<MenuItem>& items,
                                 const std::vector<MenuItem>& shown) {
    const QList<QAction*> actions = menu.actions();
    for (std::size_t index = 0; index < items.size(); ++index) {
        QAction& action = *actions[static_cast<qsizetype>(index)];
        const MenuItem& item = items[index];
        if (item.kind == MenuItemKind::Separator) {
            continue;
        }
        ShowItemChanges(action, item, shown[index]);
        if (item.kind == MenuItemKind::Submenu) {
            UpdateMenuInPlace(*action.menu(), item.children, shown[index].children);
        }
    }
}

// The picture behind the menu and its submenus (where Qt draws them; a panel that draws the menu
// from D-Bus shows its own).
void TrayHost::ApplyMenuBackground() {
    std::string background = session_.BackgroundPath();
    const QString path = MenuBackgroundPicture(background, session_.Folders().dataFolder);
    session_.SetBackgroundPath(std::move(background));
    if (path == menuBackground_) {
        return;
    }
    menuBackground_ = path;
    QString quoted = path;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""));
    menu_->setStyleSheet(
        path.isEmpty() ? QString()
                       : QStringLiteral("QMenu { background-image: url(\"%1\"); }").arg(quoted));
}

}  // namespace veltaro
