#pragma once

#include <QDBusConnection>

namespace veltaro {

// Switches the monitors off with what the session offers, in turn: in an X11 session X11 DPMS,
// then GNOME's and KDE's calls on `sessionBus`; in a Wayland one sway's IPC, then GNOME's and
// KDE's. False when none of them did it.
bool TurnMonitorsOff(const QDBusConnection& sessionBus);

}  // namespace veltaro
