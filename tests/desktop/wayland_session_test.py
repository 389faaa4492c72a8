"""The real program in a headless sway session without a tray: Close Monitor goes through sway
and starts no Xwayland, and veltaro-cli reaches the tray menu's commands.

    wayland_session_test.py VELTARO VELTARO_CLI
"""

import os
import socket
import struct
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import DesktopSession, wait_for  # noqa: E402

PROGRAM, CLI = (os.path.abspath(path) for path in sys.argv[1:3])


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


class WaylandSessionTest(unittest.TestCase):
    def setUp(self):
        self.desktop = DesktopSession(wm="sway", notifications="mock")
        self.desktop.start()
        self.addCleanup(self.desktop.stop)
        self.sway = next(p for p in self.desktop._children if "sway" in p.args)
        self.sway_ipc = SwayIpcRecorder(self.desktop.swaysock,
                                        os.path.join(self.desktop.folder, "sway-recorder.sock"))
        self.addCleanup(self.sway_ipc.close)
        self.program = self.desktop.spawn([PROGRAM], log="veltaro", env={
            "QT_QPA_PLATFORM": "wayland",
            "SWAYSOCK": os.path.join(self.desktop.folder, "sway-recorder.sock")})
        socket = os.path.join(self.desktop.runtime_dir, "veltaro",
                              "%d.sock" % self.program.pid)
        wait_for(lambda: os.path.exists(socket), timeout=20, what="the program's socket")

    def cli(self, *arguments):
        return self.desktop.run([CLI, "open"] + list(arguments))

    def test_close_monitor_goes_through_sway_and_starts_no_xwayland(self):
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

    def test_the_command_line_reaches_the_power_commands(self):
        declined = self.desktop.run([CLI, "open", "standby"], timeout=30)
        self.assertNotEqual(declined.returncode, 0)
        self.assertIn("[y/N]", declined.stdout)
        self.assertEqual(self.cli("standby", "--yes").returncode, 0)
        wait_for(lambda: "Suspend False" in self.desktop.logind_calls(),
                 what="logind's Suspend call")
        self.assertEqual(self.desktop.logind_calls().count("Suspend False"), 1)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
