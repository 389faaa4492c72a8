"""The real program in real panels' trays: xfce4-panel's system tray (StatusNotifierItem) with
xfce4-notifyd on xfwm4, at 1x and 2x, lxqt-panel's with dunst on openbox, and waybar's with dunst
on headless sway. The menu the
panel holds when the user first right-clicks, after a start and after a language switch, is the
whole menu (read from the panel's own calls on the bus), the icon is offered at every size, the
chime reaches the real notification daemon, and screenshots of the menus and the trays are kept
for a look.

    panel_tray_test.py VELTARO VELTARO_CLI PLUGIN SCREENSHOT_FOLDER [LIBFAKETIME]
"""

import json
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dbus  # noqa: E402
from desktop_session import DesktopSession, wait_for  # noqa: E402

PROGRAM, CLI, PLUGIN, SHOTS = (os.path.abspath(path) for path in sys.argv[1:5])
FAKETIME = sys.argv[5] if len(sys.argv) > 5 else ""
HERE = os.path.dirname(os.path.abspath(__file__))
XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"
NOTIFYD = "/usr/lib/x86_64-linux-gnu/xfce4/notifyd/xfce4-notifyd"

# A panel along the top with only the system tray, as xfconf keeps it (without a configuration
# xfce4-panel asks the user which one to take).
PANEL_XML = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""

# With the countdown plug-in, whose items come from a search that runs after the start.
ENGLISH = ["_Calculagraph...", "_Perpetual Calendar...", "Process Manager...", "Remind Plan...",
           "", "Countdown", "", "History Today...", "Holiday Today...", "", "_Shutdown",
           "_Language", "", "Remind on the hour", "", "_About Veltaro..."]
CHINESE = ["计时器(_C)...", "万年历...", "进程管理器(_P)...", "提醒计划(_R)...", "", "倒计时", "",
           "历史上的今天...", "今日节日...", "", "关机(_S)", "语言(_L)", "", "整点报时(_H)", "",
           "关于Veltaro(_A)..."]
SHUTDOWN = 10  # its place; it holds the seven power commands, a separator and Exit
SHUTDOWN_ITEMS = 9


def labels(node):
    return [child[1].get("label", "") for child in node[2]]


def apply_properties(node, updated, removed):
    """An ItemsPropertiesUpdated signal applied to a layout node, as a panel applies it."""
    identifier, properties, children = node
    properties = dict(properties)
    properties.update(updated.get(identifier, {}))
    for key in removed.get(identifier, []):
        properties.pop(key, None)
    return [identifier, properties, [apply_properties(child, updated, removed)
                                     for child in children]]


class BusRecord:
    """The messages dbusmenu_monitor.py recorded."""

    def __init__(self, path):
        self.path = path

    def messages(self):
        # The monitor may be writing the last line right now: only whole lines are read.
        with open(self.path) as log:
            return [json.loads(line) for line in log if line.endswith("\n")]

    def host_view(self, panel, program, since):
        """What `panel` holds when it opens the program's menu after message `since`: the layout
        of its last GetLayout answer before the opening call (AboutToShow or AboutToShowGroup),
        with the property changes sent after it; and the number of LayoutUpdated signals since
        that answer (each one tells the panel that the menu it is popping up is out of date; Qt
        sends them while it handles the opening call, which xfce4-panel does not wait for)."""
        messages = self.messages()
        layout_calls = {m["serial"] for m in messages if m["type"] == "call"
                        and m["sender"] == panel and m["member"] == "GetLayout"
                        and m["args"][0] == 0}
        opening = next(index for index, m in enumerate(messages) if index >= since
                       and m["type"] == "call" and m["sender"] == panel
                       and m["member"] in ("AboutToShow", "AboutToShowGroup"))
        answered = max(index for index, m in enumerate(messages[:opening])
                       if m["type"] == "return" and m["sender"] == program
                       and m["reply_serial"] in layout_calls)
        layout = messages[answered]["args"][1]
        relayouts = 0
        for m in messages[answered:]:
            if m["type"] == "signal" and m["sender"] == program:
                if m["member"] == "LayoutUpdated":
                    relayouts += 1
                elif m["member"] == "ItemsPropertiesUpdated":
                    updated = {item[0]: item[1] for item in m["args"][0]}
                    removed = {item[0]: item[1] for item in m["args"][1]}
                    layout = apply_properties(layout, updated, removed)
        return layout, relayouts


def start_monitor(test):
    """The bus record of `test`'s desktop, kept until the test ends."""
    record = os.path.join(test.desktop.logs, "bus.jsonl")
    monitor = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "dbusmenu_monitor.py"),
                                test.desktop.session_address, record])
    test.addCleanup(monitor.wait)
    test.addCleanup(monitor.terminate)
    bus = BusRecord(record)
    wait_for(lambda: os.path.exists(record) and bus.messages(), what="the bus monitor")
    return bus


class XfcePanelTest(unittest.TestCase):
    scale = 1
    name = "xfce"
    reads_submenus_at_once = True

    def setUp(self):
        self.start_desktop()
        bus = self.desktop.session_bus()
        for name in ("org.kde.StatusNotifierWatcher", "org.freedesktop.Notifications"):
            wait_for(lambda: self.desktop.has_service(bus, name), timeout=20, what=name)
        self.panel = bus.get_name_owner("org.kde.StatusNotifierWatcher")

    def start_desktop(self):
        self.desktop = DesktopSession(wm="xfwm4", notifications=None)
        self.addCleanup(self.desktop.stop)  # also after a start that failed half-way
        self.desktop.start()
        self.bus = start_monitor(self)
        self.write_user_file(".config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml", PANEL_XML)
        scaled = {"GDK_SCALE": str(self.scale)}
        self.desktop.spawn([XFCONFD], log="xfconfd")
        self.desktop.spawn(["xfce4-panel"], log="panel", env=scaled)
        self.desktop.spawn([NOTIFYD], log="notifyd", env=scaled)

    def write_user_file(self, name, text):
        """A file in the desktop user's home, with its folders, owned by the user."""
        path = os.path.join(self.desktop.home, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)
        folder = path
        while folder != self.desktop.home:
            os.chown(folder, self.desktop.user.pw_uid, self.desktop.user.pw_gid)
            folder = os.path.dirname(folder)

    def start_program(self, prefix=(), env=None):
        # Each level the user's own: the program keeps its data in the folder above Plugin.
        for level in (".local", ".local/share", ".local/share/veltaro", ".local/share/veltaro/Plugin"):
            plugins = self.desktop._user_folder(os.path.join("home", level), 0o755)
        shutil.copy(PLUGIN, plugins)
        program_env = {"QT_QPA_PLATFORM": "xcb", "QT_SCALE_FACTOR": str(self.scale)}
        program_env.update(env or {})
        self.desktop.spawn(list(prefix) + [PROGRAM], log="veltaro", env=program_env)
        watcher = self.desktop.session_bus().get_object("org.kde.StatusNotifierWatcher",
                                                        "/StatusNotifierWatcher")
        items = wait_for(lambda: watcher.Get("org.kde.StatusNotifierWatcher",
                                             "RegisteredStatusNotifierItems",
                                             dbus_interface="org.freedesktop.DBus.Properties"),
                         timeout=20, what="the icon in the panel")
        self.program = str(items[0]).split("/")[0]
        # The panel shows the icon once it has read the menu.
        wait_for(lambda: any(m["type"] == "call" and m["member"] == "GetLayout"
                             and m["sender"] == self.panel for m in self.bus.messages()),
                 timeout=20, what="the panel to read the menu")

    def icon_position(self):
        """Where the icon sits: the tray is the panel's only plug-in, at its left end."""
        return 13 * self.scale, 13 * self.scale

    def right_click_menu(self, shot):
        """Right-clicks the icon as a user does; the panel's view of the menu it opens."""
        since = len(self.bus.messages())
        x, y = self.icon_position()
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "3"],
                       env={"DISPLAY": self.desktop.display}, check=True)
        wait_for(lambda: any(m["type"] == "call" and m["sender"] == self.panel
                             and m["member"] in ("AboutToShow", "AboutToShowGroup")
                             for m in self.bus.messages()[since:]), what="the menu to open")
        # The popup is drawn by now or within a moment; a wrong picture only costs a look. By the
        # time of the screenshot, the program has long handled the opening call.
        wait_for(lambda: self.desktop.screenshot(os.path.join(SHOTS, shot)), what="a screenshot")
        subprocess.run(["xdotool", "key", "Escape"], env={"DISPLAY": self.desktop.display})
        return self.bus.host_view(self.panel, self.program, since)

    def assert_whole(self, view, captions):
        layout, relayouts = view
        self.assertEqual(relayouts, 0, "the menu was laid out anew while it opened")
        self.assertEqual(labels(layout), captions)
        if self.reads_submenus_at_once:
            self.assertEqual(len(layout[2][SHUTDOWN][2]), SHUTDOWN_ITEMS)

    def test_the_first_menu_is_whole_after_a_start_and_after_a_language_switch(self):
        os.makedirs(SHOTS, exist_ok=True)
        self.start_program()
        self.assert_whole(self.right_click_menu("%s-menu-en-%dx.png" % (self.name, self.scale)),
                          ENGLISH)
        switched = self.desktop.run([CLI, "open", "chinese"])
        self.assertEqual(switched.returncode, 0, switched.stderr)
        self.assert_whole(self.right_click_menu("%s-menu-zh-%dx.png" % (self.name, self.scale)),
                          CHINESE)

    @unittest.skipUnless(FAKETIME, "libfaketime is not installed")
    def test_the_chime_reaches_the_real_notification_daemon(self):
        # Preloaded once the user is changed (setpriv runs as root).
        self.start_program(["env", "LD_PRELOAD=" + FAKETIME], {
            "FAKETIME": "@2026-03-14 08:59:58", "DONT_FAKE_MONOTONIC": "1"})
        notify = wait_for(lambda: [m for m in self.bus.messages() if m["type"] == "call"
                                   and m["member"] == "Notify"], what="the chime")[0]
        self.assertEqual(notify["args"][3:5], ["Veltaro", "Remind on the hour: Local Time 09:00...  "])
        daemon = self.desktop.session_bus().get_name_owner("org.freedesktop.Notifications")
        shown = wait_for(lambda: [m for m in self.bus.messages() if m["type"] == "return"
                                  and m["reply_serial"] == notify["serial"]
                                  and m["sender"] == daemon], what="the daemon's answer")[0]
        wait_for(lambda: [m for m in self.bus.messages() if m["type"] == "call"
                          and m["member"] == "CloseNotification" and m["args"] == shown["args"]],
                 timeout=15, what="the notification to be closed")


class LxqtPanelTest(XfcePanelTest):
    """lxqt-panel's status notifier on openbox, with dunst."""
    name = "lxqt"
    reads_submenus_at_once = False  # it asks for a submenu's items when that opens

    def start_desktop(self):
        self.desktop = DesktopSession(wm="openbox", notifications="dunst")
        self.addCleanup(self.desktop.stop)  # also after a start that failed half-way
        self.desktop.start()
        self.bus = start_monitor(self)
        self.write_user_file(".config/lxqt/panel.conf",
                             "[General]\npanels=panel1\n\n[panel1]\nplugins=statusnotifier\n"
                             "position=Top\npanelSize=26\niconSize=16\n\n"
                             "[statusnotifier]\ntype=statusnotifier\n")
        self.desktop.spawn(["lxqt-panel"], log="panel", env={"QT_QPA_PLATFORM": "xcb"})


def icon_sizes(bus, program):
    item = bus.get_object(program, "/StatusNotifierItem")
    pixmaps = item.Get("org.kde.StatusNotifierItem", "IconPixmap",
                       dbus_interface="org.freedesktop.DBus.Properties")
    return sorted(int(width) for width, height, _ in pixmaps if width == height)


class XfcePanelAtTwiceTheScaleTest(XfcePanelTest):
    scale = 2

    def test_the_tray_shows_a_full_size_clock(self):
        os.makedirs(SHOTS, exist_ok=True)
        self.start_program()
        self.desktop.screenshot(os.path.join(SHOTS, "xfce-tray-2x.png"))


class WaybarTest(unittest.TestCase):
    """waybar's tray on headless sway (the program on Qt's Wayland platform) with dunst."""

    def setUp(self):
        os.makedirs(SHOTS, exist_ok=True)
        self.desktop = DesktopSession(wm="sway", notifications="dunst")
        self.addCleanup(self.desktop.stop)  # also after a start that failed half-way
        self.desktop.start()
        self.bus = start_monitor(self)
        config = os.path.join(self.desktop.folder, "waybar.json")
        with open(config, "w") as out:
            json.dump({"layer": "top", "position": "top", "height": 26,
                       "modules-right": ["tray"], "tray": {"icon-size": 16}}, out)
        self.desktop.spawn(["waybar", "-c", config], log="waybar")
        wait_for(lambda: self.desktop.has_service(self.desktop.session_bus(),
                                                  "org.kde.StatusNotifierWatcher"),
                 timeout=20, what="waybar's tray")

    def test_the_icon_shows_at_every_size_with_a_whole_menu(self):
        plugins = os.path.join(self.desktop.home, ".local/share/veltaro/Plugin")
        os.makedirs(plugins)
        shutil.copy(PLUGIN, plugins)
        self.desktop.spawn([PROGRAM], log="veltaro", env={"QT_QPA_PLATFORM": "wayland"})
        bus = self.desktop.session_bus()
        watcher = bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
        items = wait_for(lambda: watcher.Get("org.kde.StatusNotifierWatcher",
                                             "RegisteredStatusNotifierItems",
                                             dbus_interface="org.freedesktop.DBus.Properties"),
                         timeout=20, what="the icon in waybar")
        program = str(items[0]).split("/")[0]
        self.assertEqual(icon_sizes(bus, program), [16, 22, 24, 32, 48])
        # waybar opens the menu on a click, which headless sway cannot give: the test opens it
        # as waybar does and reads what a panel would hold.
        since = len(self.bus.messages())
        menu = dbus.Interface(bus.get_object(program, "/MenuBar"), "com.canonical.dbusmenu")
        menu.GetLayout(0, -1, [])
        menu.AboutToShow(0)
        # Recorded in order: once the answer to AboutToShow is in, so is all it caused.
        wait_for(lambda: [m for m in self.bus.messages()[since:] if m["type"] == "return"
                          and m["sender"] == program and m["args"] == [False]],
                 what="the recorded opening")
        layout, relayouts = self.bus.host_view(bus.get_unique_name(), program, since)
        self.assertEqual(relayouts, 0)
        self.assertEqual(labels(layout), ENGLISH)
        self.desktop.screenshot(os.path.join(SHOTS, "waybar-tray.png"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
