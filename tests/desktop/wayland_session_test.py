"""The real program in headless Wayland sessions without a tray (sway, and weston, which has
none at all): Close Monitor goes through sway and starts no Xwayland, veltaro-cli reaches the tray
menu's commands, the desktop entry's main action shows the main window, and a chime nobody can
show is reported.

    wayland_session_test.py VELTARO VELTARO_CLI DESKTOP_ENTRY TEST_PLUGIN [LIBFAKETIME]
"""

import os
import shutil
import socket
import struct
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import DesktopSession, wait_for  # noqa: E402

PROGRAM, CLI, ENTRY, TEST_PLUGIN = (os.path.abspath(path) for path in sys.argv[1:5])
FAKETIME = sys.argv[5] if len(sys.argv) > 5 else ""


def entry_exec(entry, group="Desktop Entry"):
    """The Exec line of `group` in the desktop entry, split as a launcher does (no quoting)."""
    current = None
    for line in open(entry, encoding="utf-8"):
        line = line.strip()
        if line.startswith("["):
            current = line[1:-1]
        elif current == group and line.startswith("Exec="):
            return line[len("Exec="):].split()
    return None


def children_named(parent, name):
    """The ids of the processes called `name` whose parent is `parent`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                text = stat.read()
        except OSError:
            continue
        comm = text[text.index("(") + 1:text.rindex(")")]
        ppid = int(text[text.rindex(")") + 2:].split()[1])
        if comm == name and ppid == parent:
            found.append(int(entry))
    return found


class SwayIpcRecorder:
    """A socket in front of sway's IPC socket that passes every message on and keeps each
    RUN_COMMAND with sway's reply: what the program asked and what sway answered. (The headless
    backend accepts `dpms off` but cannot show it in its outputs.)"""

    HEADER = struct.Struct("=6sII")

    def __init__(self, sway_socket, path):
        self.sway_socket = sway_socket
        self.commands = []
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(path)
        os.chmod(path, 0o777)
        self.server.listen(4)
        threading.Thread(target=self._serve, daemon=True).start()

    def close(self):
        self.server.close()

    @classmethod
    def _message(cls, connection):
        header = connection.recv(cls.HEADER.size, socket.MSG_WAITALL)
        if len(header) < cls.HEADER.size:
            return None
        _, length, kind = cls.HEADER.unpack(header)
        payload = connection.recv(length, socket.MSG_WAITALL) if length else b""
        return kind, header + payload, payload.decode()

    def _serve(self):
        while True:
            try:
                client, _ = self.server.accept()
            except OSError:
                return
            with client, socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as sway:
                sway.connect(self.sway_socket)
                while True:
                    request = self._message(client)
                    if request is None:
                        break
                    sway.sendall(request[1])
                    reply = self._message(sway)
                    client.sendall(reply[1])
                    if request[0] == 0:
                        self.commands.append((request[2], reply[2]))


class WaylandSession(unittest.TestCase):
    """A headless session of the compositor `wm` with the program's launch environment."""
    notifications = "mock"

    def setUp(self):
        self.desktop = DesktopSession(wm=self.wm, notifications=self.notifications)
        self.addCleanup(self.desktop.stop)  # also after a start that failed half-way
        self.desktop.start()
        # The program as the session starts it: Qt's Wayland platform, no tray anywhere.
        self.session_env = {"QT_QPA_PLATFORM": "wayland",
                            "PATH": os.path.dirname(CLI) + ":" + os.environ.get("PATH", "")}

    def start_program(self, prefix=(), env=None):
        program = self.desktop.spawn(list(prefix) + [PROGRAM], log="veltaro",
                                     env=dict(self.session_env, **(env or {})))
        socket_path = os.path.join(self.desktop.runtime_dir, "veltaro", "%d.sock" % program.pid)
        wait_for(lambda: os.path.exists(socket_path), timeout=20, what="the program's socket")
        return program

    def cli(self, *arguments):
        return self.desktop.run([CLI, "open"] + list(arguments), env=self.session_env)

    def launch(self, argv):
        launcher = self.desktop.spawn(argv, env=self.session_env, log="launcher", keep=False)
        return launcher.wait(timeout=60)


class SwaySession(WaylandSession):
    wm = "sway"

    def setUp(self):
        super().setUp()
        self.sway = next(p for p in self.desktop._children if "sway" in p.args)
        recorder_socket = os.path.join(self.desktop.folder, "sway-recorder.sock")
        self.sway_ipc = SwayIpcRecorder(self.desktop.swaysock, recorder_socket)
        self.addCleanup(self.sway_ipc.close)
        self.session_env["SWAYSOCK"] = recorder_socket


class TraylessCommands:
    """What veltaro-cli reaches in a session without a tray, the same under every compositor."""

    def test_the_command_line_reaches_the_power_commands(self):
        self.start_program()
        declined = self.cli("standby")
        self.assertNotEqual(declined.returncode, 0)
        self.assertIn("[y/N]", declined.stdout)
        self.assertEqual(self.cli("standby", "--yes").returncode, 0)
        wait_for(lambda: "Suspend False" in self.desktop.logind_calls(),
                 what="logind's Suspend call")
        self.assertEqual(self.desktop.logind_calls().count("Suspend False"), 1)

        # Without a tray, stderr says how the commands are reached.
        missing = wait_for(lambda: "no system tray" in self.desktop.log_text("veltaro")
                           and self.desktop.log_text("veltaro"), what="the missing tray's word")
        for command in ("veltaro-cli open", "monitor-off", "chime-off", "english"):
            self.assertIn(command, missing)

    def test_the_command_line_lists_and_runs_plugin_items(self):
        plugins = os.path.join(self.desktop.home, ".local/share/veltaro/Plugin")
        os.makedirs(plugins)
        shutil.copy(TEST_PLUGIN, plugins)
        calls = os.path.join(self.desktop.logs, "plugin-calls.log")
        self.start_program(env={"VELTARO_TEST_PLUGIN_LOG": calls})
        listed = wait_for(lambda: self.cli("plugins").stdout, what="the plug-in items")
        self.assertEqual(listed, "18000\tsingle\n")
        self.assertEqual(self.cli("plugin", "single").returncode, 0)
        self.assertEqual(self.cli("plugin", "18000").returncode, 0)
        wait_for(lambda: open(calls).read().count("single Execute 0") == 2,
                 what="the plug-in to run twice")
        unknown = self.cli("plugin", "double")
        self.assertEqual(unknown.returncode, 2)
        self.assertIn("veltaro-cli open plugins", unknown.stderr)


class WaylandSessionTest(TraylessCommands, SwaySession):

    def test_close_monitor_goes_through_sway_and_starts_no_xwayland(self):
        self.start_program()
        result = self.cli("monitor-off", "--yes")
        self.assertEqual(result.returncode, 0, result.stderr)
        wait_for(lambda: self.sway_ipc.commands, what="a sway command")
        # sway 1.7 refuses `power` and takes `dpms`; a newer sway takes `power` at once.
        command, reply = self.sway_ipc.commands[-1]
        self.assertIn(command, ("output * power off", "output * dpms off"))
        self.assertIn('"success": true', reply)
        self.assertLessEqual(len(self.sway_ipc.commands), 2)
        self.assertEqual(children_named(self.sway.pid, "Xwayland"), [],
                         "Close Monitor started Xwayland")
        self.assertNotIn("monitor off", self.desktop.log_text("veltaro"))

    def test_the_desktop_entrys_main_action_starts_the_program_and_shows_its_window(self):
        launch = entry_exec(ENTRY)
        self.assertEqual(launch, entry_exec(ENTRY, "Desktop Action main"))
        # Nothing runs yet: the entry starts the program, which shows its main window. (Run as a
        # launcher does: the program started keeps the launcher's output open.)
        self.assertEqual(self.launch(launch), 0, self.desktop.log_text("launcher"))
        window = wait_for(lambda: self.desktop.sway_windows_named("^Veltaro$"),
                          what="the main window")
        self.assertEqual(window[0]["shell"], "xdg_shell")
        pid = window[0]["pid"]
        # Closed, then launched again: the same program shows it again, nothing restarts.
        self.desktop.swaymsg("[pid=%d] kill" % pid)
        wait_for(lambda: not self.desktop.sway_windows_named("^Veltaro$"), what="the window to close")
        self.assertEqual(self.launch(launch), 0, self.desktop.log_text("launcher"))
        window = wait_for(lambda: self.desktop.sway_windows_named("^Veltaro$"),
                          what="the main window again")
        self.assertEqual(window[0]["pid"], pid)


class WestonSessionTest(TraylessCommands, WaylandSession):
    """weston: no tray, no StatusNotifierWatcher, no IPC; windows are seen in its protocol log."""
    wm = "weston"

    def main_windows(self):
        return [window for window in self.desktop.weston_toplevels()
                if window["title"] == "Veltaro" and window["mapped"]]

    def programs(self):
        sockets = os.listdir(os.path.join(self.desktop.runtime_dir, "veltaro"))
        return [name for name in sockets if name.endswith(".sock")]

    def test_the_desktop_entrys_main_action_starts_the_program_and_shows_its_window(self):
        self.assertFalse(self.desktop.has_service(self.desktop.session_bus(),
                                                  "org.kde.StatusNotifierWatcher"))
        launch = entry_exec(ENTRY, "Desktop Action main")
        self.assertEqual(self.launch(launch), 0, self.desktop.log_text("launcher"))
        window = wait_for(self.main_windows, timeout=20, what="the main window")
        self.assertEqual(len(self.programs()), 1, self.programs())
        # Launched again: the running program shows its window, no second one starts.
        self.assertEqual(self.launch(launch), 0, self.desktop.log_text("launcher"))
        self.assertEqual(len(self.programs()), 1, self.programs())
        self.assertEqual(self.main_windows(), window)


@unittest.skipUnless(FAKETIME, "libfaketime is not installed")
class WithoutNotificationsTest(SwaySession):
    """No notification service and no tray: the chime is reported once instead of lost."""
    notifications = None

    def test_a_chime_nobody_can_show_is_reported_once(self):
        # Preloaded only once the user is changed: in setpriv, still root, the library would make
        # its shared memory root's and out of the program's reach.
        self.start_program(["env", "LD_PRELOAD=" + FAKETIME], {
            "FAKETIME": "@2026-03-14 08:59:57", "DONT_FAKE_MONOTONIC": "1"})
        wait_for(lambda: "hourly chime" in self.desktop.log_text("veltaro"),
                 what="the chime's report")
        self.assertEqual(self.desktop.log_text("veltaro").count("hourly chime"), 1)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
