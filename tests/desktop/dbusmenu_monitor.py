"""Records what a panel, a notification service and a program say on a bus about the program's
com.canonical.dbusmenu menu and its notifications: one JSON line per message (calls, signals and
every method return), arguments decoded, so that a test can read the panel's own view of the menu.

    dbusmenu_monitor.py BUS_ADDRESS LOG
"""

import json
import signal
import sys

import dbus
import dbus.bus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

KINDS = {1: "call", 2: "return", 3: "error", 4: "signal"}


def plain(value):
    if isinstance(value, (bytes, bytearray, dbus.ByteArray)):
        return None
    if isinstance(value, dict):
        return {str(key): plain(item) for key, item in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(item) for item in value]
    if isinstance(value, bool):
        return bool(value)
    if isinstance(value, int):
        return int(value)
    if isinstance(value, float):
        return float(value)
    return str(value)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(sys.argv[1])
    log = open(sys.argv[2], "a")

    def record(_, message):
        try:
            arguments = plain(message.get_args_list())
        except Exception:  # an argument dbus-python cannot decode: keep the message itself
            arguments = None
        log.write(json.dumps({"type": KINDS.get(message.get_type(), "?"),
                              "member": message.get_member(), "serial": message.get_serial(),
                              "reply_serial": message.get_reply_serial(),
                              "sender": message.get_sender(), "args": arguments}) + "\n")
        log.flush()

    bus.add_message_filter(record)
    bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus",
                      "org.freedesktop.DBus.Monitoring", "BecomeMonitor", "asu",
                      (["interface='com.canonical.dbusmenu'",
                        "interface='org.freedesktop.Notifications'", "type='method_return'"], 0))
    log.write(json.dumps({"type": "ready"}) + "\n")
    log.flush()
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()


if __name__ == "__main__":
    main()
