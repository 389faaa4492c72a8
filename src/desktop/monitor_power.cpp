#include "desktop/monitor_power.h"

#include <QDBusVariant>
#include <cstdlib>

#include "desktop/pending_call.h"
#include "global_shortcut_proxy.h"
#include "platform/display_session.h"
#include "platform/sway_ipc.h"
#include "properties_proxy.h"

// After Qt: Xlib defines macros (None, Bool, ...) that Qt's headers use as names.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace veltaro {
namespace {

// Switches the X11 display's monitors off through DPMS; false when there is no X11 display or it
// offers no DPMS (Xvfb, Wayland sessions).
bool TurnX11MonitorsOff() {
    if (std::getenv("DISPLAY") == nullptr) {
        return false;
    }
    // A connection of its own: the call works whatever toolkit platform the program runs on.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    int eventBase = 0;
    int errorBase = 0;
    const bool capable =
        DPMSQueryExtension(display, &eventBase, &errorBase) && DPMSCapable(display);
    if (capable) {
        DPMSEnable(display);
        DPMSForceLevel(display, DPMSModeOff);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return capable;
}

// GNOME: power-save mode 3 is "off".
bool TurnMutterMonitorsOff(const QDBusConnection& sessionBus) {
    const QString displayConfig = QStringLiteral("org.gnome.Mutter.DisplayConfig");
    PropertiesProxy properties(displayConfig, QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
                               sessionBus);
    properties.setTimeout(kDesktopCallTimeoutMs);
    return sessionBus.isConnected() &&
           Answered(
               properties.Set(displayConfig, QStringLiteral("PowerSaveMode"), QDBusVariant(3)));
}

// KDE Plasma: PowerDevil's global action "Turn Off Screen", as its key binding runs it.
bool TurnKdeMonitorsOff(const QDBusConnection& sessionBus) {
    GlobalShortcutProxy powerDevil(QStringLiteral("org.kde.kglobalaccel"),
                                   QStringLiteral("/component/org_kde_powerdevil"), sessionBus);
    powerDevil.setTimeout(kDesktopCallTimeoutMs);
    return sessionBus.isConnected() &&
           Answered(powerDevil.invokeShortcut(QStringLiteral("Turn Off Screen")));
}

}  // namespace

// X11 is asked only in an X11 session: in a Wayland one, opening DISPLAY starts an Xwayland
// server that has no DPMS anyway.
bool TurnMonitorsOff(const QDBusConnection& sessionBus) {
    // Without a display session there is nothing to switch off. (Xlib's `None` macro hides that
    // value's name here.)
    const DisplaySession session = CurrentDisplaySession();
    if (session == DisplaySession::X11) {
        return TurnX11MonitorsOff() || TurnMutterMonitorsOff(sessionBus) ||
               TurnKdeMonitorsOff(sessionBus);
    }
    if (session == DisplaySession::Wayland) {
        return TurnSwayOutputsOff() || TurnMutterMonitorsOff(sessionBus) ||
               TurnKdeMonitorsOff(sessionBus);
    }
    return false;
}

}  // namespace veltaro
