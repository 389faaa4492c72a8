#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/chime_notifier.h"
#include "desktop/tray_availability.h"
#include "platform/clock.h"
#include "platform/wall_clock_timer.h"
#include "tray/clock_picture.h"
#include "tray/clock_schedule.h"
#include "tray/tray_menu.h"

class QMenu;
class QSocketNotifier;
class QSystemTrayIcon;

namespace veltaro {

class CDurmetApp;
class CDurmetDlg;

// The program's face in the panel, on the UI thread: the clock icon and its tooltip, pushed only
// when they change; the menu, built from its table and updated in place when it opens or its state
// changes; the hourly chime. The icon is made once a tray exists, however late the panel starts,
// and the plug-ins are loaded.
class TrayHost : public QObject {
    Q_OBJECT

public:
    TrayHost(CDurmetDlg& window, CDurmetApp& app, const Clock& clock);
    ~TrayHost() override;

    void Start();
    // Every plug-in is loaded: the menu is whole and may be shown.
    void PluginsKnown();
    // Shows the texts, check marks and plug-in items again as they are now.
    void Refresh();
    // Removes the icon and any chime still shown; nothing of the tray runs afterwards.
    void Stop();
    // The wall clock was set or the time zone changed: shows the time anew and aims again.
    void ClockChanged();
    // A notice for the user, shown like the chime.
    void Notify(const QString& summary, const QString& body);

private:
    void ShowIconWhenReady();
    void UpdateMenu();
    void PublishPluginItems(const std::vector<MenuItem>& pluginItems);
    void ReportMissingTray();
    void OnClockTimer();
    void Aim(const ClockWake& wake);
    void ShowTime(std::int64_t atSeconds);
    void Chime(std::int64_t hourSeconds);
    void TrimMemory(bool topOfHour);
    void OnMenuAboutToShow();
    void OnMenuAboutToHide();
    void RenderMenu(const std::vector<MenuItem>& items);
    void FillMenu(QMenu& menu, const std::vector<MenuItem>& items);
    void AddCommand(QMenu& menu, const MenuItem& item);
    void UpdateMenuInPlace(QMenu& menu, const std::vector<MenuItem>& items,
                           const std::vector<MenuItem>& shown);
    void ApplyMenuBackground();

    CDurmetDlg& window_;
    CDurmetApp& app_;
    const Clock& clock_;
    TrayAvailability availability_;
    ChimeNotifier notifier_;
    WallClockTimer timer_;
    QSocketNotifier* timerNotifier_ = nullptr;
    std::int64_t aimedAt_ = 0;
    bool aimedAtTopOfHour_ = false;
    std::int64_t shownAt_ = 0;
    bool pluginsKnown_ = false;

    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* icon_ = nullptr;
    ClockPicture shownPicture_;
    QString shownToolTip_;
    std::vector<MenuItem> renderedMenu_;
    std::optional<std::string> publishedPluginItems_;
    QString menuBackground_;
};

}  // namespace veltaro
