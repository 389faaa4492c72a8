#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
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

class PluginHost;
class Session;

// The program's face in the panel, on the UI thread: the clock icon and its tooltip, pushed only
// when they change; the menu, built from its table and updated in place when it opens or its state
// changes; the hourly chime, whose flag lives here. The icon is made once a tray exists, however
// late the panel starts, and the plug-ins are loaded.
class TrayHost : public QObject {
    Q_OBJECT

public:
    struct Setup {
        // The language, the folders and the menu's background picture (kept when the menu falls
        // back to the data folder's).
        Session& session;
        // Their items in the menu.
        PluginHost& plugins;
        // Carries out a command of the menu or the icon's click, by number.
        std::function<void(int)> runCommand;
        const Clock& clock;
        // The hourly chime at the start.
        bool remindOnHour = true;
    };

    explicit TrayHost(Setup setup);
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
    // The hourly chime; read from any thread (the exit's save).
    bool RemindOnHour() const { return remindOnHour_; }
    // Turns the chime on or off and shows its check mark so.
    void SetChime(bool on);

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

    Session& session_;
    PluginHost& plugins_;
    std::function<void(int)> runCommand_;
    const Clock& clock_;
    std::atomic<bool> remindOnHour_;
    // Menus open at the moment; memory is not trimmed meanwhile.
    int menuOpenCount_ = 0;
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
