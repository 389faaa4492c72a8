"""A private, headless desktop for tests of the real program on real desktop parts.

One `DesktopSession` is an X server (Xvfb) with an X11 window manager, a headless sway
compositor (with Xwayland) or a headless weston (no Xwayland, no tray, no IPC), plus a session bus
and a "system" bus of its own, logind's double (python3-dbusmock) on that system bus and a
notification service (the real dunst or dbusmock's double). Nothing touches the machine's own
display or buses. Programs of the desktop run as an ordinary user (`nobody` when the tests run as
root: sway refuses root) with a runtime folder and a home of their own.

    with DesktopSession(wm="xfwm4", notifications="dunst") as desktop:
        program = desktop.spawn(["veltaro"])
        desktop.wait_for(lambda: desktop.x11_windows_named("Veltaro"))

Run with /usr/bin/python3 (python3-dbus, python3-dbusmock). Every window manager, panel or daemon is
chosen by arguments or started with `spawn`, so panel and tray tests use the same session.
"""

import json
import os
import pwd
import re
import shutil
import signal
import subprocess
import tempfile
import time

import dbus

X11_MANAGERS = {
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
    "openbox": ["openbox", "--sm-disable"],
}
WAYLAND_MANAGERS = ("sway", "weston")
WESTON_SOCKET = "veltaro-weston"
# A client's request in weston's protocol log: client, interface, object number, method, arguments.
WESTON_REQUEST = re.compile(r"\[proto\] client (\S+) rq (\w+)@(\d+)\.(\w+)\((.*)\)$")
NOTIFICATION_SERVICE = "org.freedesktop.Notifications"
LOGIND_SERVICE = "org.freedesktop.login1"
SESSION_PATH = "/org/freedesktop/login1/session/c1"


class DesktopError(RuntimeError):
    pass


def read_lines(path):
    if not os.path.exists(path):
        return []
    with open(path, errors="replace") as source:
        return source.readlines()


def wait_for(condition, timeout=10.0, interval=0.05, what="the condition"):
    """Polls `condition` until it gives something true; that value, or DesktopError on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise DesktopError("timed out waiting for " + what)
        time.sleep(interval)


class DesktopSession:
    """wm: "xfwm4", "openbox", "sway", "weston" or None (a bare X server).
    notifications: "dunst" (the real daemon), "mock" (dbusmock's double) or None (no service).
    logind: start logind's double with a session of the desktop's user.
    size: the screen in pixels. user: who runs the desktop's programs when the tests run as root.
    """

    def __init__(self, wm="openbox", notifications="mock", logind=True, size=(1280, 800),
                 user="nobody", dunst_menu_choice="Cancel"):
        if wm is not None and wm not in X11_MANAGERS and wm not in WAYLAND_MANAGERS:
            raise ValueError("unknown window manager " + str(wm))
        self.wm = wm
        self.wayland = wm in WAYLAND_MANAGERS
        self.notifications = notifications
        self.logind = logind
        self.size = size
        self.dunst_menu_choice = dunst_menu_choice
        self.user = pwd.getpwnam(user) if os.getuid() == 0 else pwd.getpwuid(os.getuid())
        self.env = {}
        self._children = []
        self.folder = None
        self.display = None
        self.wayland_display = None
        self.swaysock = None

    # ---- setting up ----------------------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="veltaro-desktop-")
        os.chmod(self.folder, 0o755)
        self.home = self._user_folder("home", 0o755)
        self.runtime_dir = self._user_folder("runtime", 0o700)
        self.logs = self._user_folder("logs", 0o777)
        self.session_address = self._start_bus("session")
        self.system_address = self._start_bus("system")
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "USER": self.user.pw_name,
            "LOGNAME": self.user.pw_name,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "DBUS_SESSION_BUS_ADDRESS": self.session_address,
            "DBUS_SYSTEM_BUS_ADDRESS": self.system_address,
            "LANG": "C.UTF-8",
            "NO_AT_BRIDGE": "1",
        }
        if self.logind:
            self._start_logind()
        if self.wm == "sway":
            self._start_sway()
        elif self.wm == "weston":
            self._start_weston()
        else:
            self._start_x_server()
            if self.wm is not None:
                self._start_x11_manager()
        if self.notifications == "dunst":
            self._start_dunst()
        elif self.notifications == "mock":
            self._start_mock("--session", "notification_daemon", "notifications")
            wait_for(lambda: self.has_service(self.session_bus(), NOTIFICATION_SERVICE),
                     what="the notification double")
        elif self.notifications is not None:
            raise ValueError("unknown notification service " + str(self.notifications))
        self._start_notification_monitor()

    def stop(self):
        for child in reversed(self._children):
            self._end(child)
        self._children.clear()
        for bus in ("_session_bus", "_system_bus"):
            connection = self.__dict__.pop(bus, None)
            if connection is not None:
                connection.close()
        if self.folder and not os.environ.get("VELTARO_KEEP_DESKTOP"):
            shutil.rmtree(self.folder, ignore_errors=True)

    def _user_folder(self, name, mode):
        path = os.path.join(self.folder, name)
        os.makedirs(path, exist_ok=True)
        os.chmod(path, mode)
        if os.getuid() == 0:
            os.chown(path, self.user.pw_uid, self.user.pw_gid)
        return path

    def _start_bus(self, kind):
        socket = os.path.join(self.folder, kind + "-bus.sock")
        config = os.path.join(self.folder, kind + "-bus.conf")
        # No service folders: nothing starts on its own, so the test decides what runs.
        with open(config, "w") as out:
            out.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration '
                      '1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                      "<busconfig><type>%s</type><listen>unix:path=%s</listen>"
                      "<auth>EXTERNAL</auth><policy context=\"default\">"
                      '<allow user="*"/><allow own="*"/><allow send_destination="*"/>'
                      '<allow eavesdrop="true"/></policy></busconfig>\n' % (kind, socket))
        self._keep(self._popen(["dbus-daemon", "--nofork", "--config-file=" + config],
                               kind + "-bus"))
        wait_for(lambda: os.path.exists(socket), what="the %s bus" % kind)
        os.chmod(socket, 0o777)
        return "unix:path=" + socket

    def _start_mock(self, bus_flag, template, name):
        log = os.path.join(self.logs, name + ".log")
        env = dict(self.env)
        bus = "DBUS_SYSTEM_BUS_ADDRESS" if bus_flag == "--system" else "DBUS_SESSION_BUS_ADDRESS"
        env[bus] = self.env[bus]
        self._keep(self._popen(["/usr/bin/python3", "-m", "dbusmock", bus_flag, "-t", template,
                                "-l", log], name, env=env))
        return log

    def _start_logind(self):
        self.logind_log = self._start_mock("--system", "logind", "logind")
        bus = self.system_bus()
        wait_for(lambda: self.has_service(bus, LOGIND_SERVICE), what="logind's double")
        mock = dbus.Interface(bus.get_object(LOGIND_SERVICE, "/org/freedesktop/login1"),
                              "org.freedesktop.DBus.Mock")
        mock.AddSession("c1", "seat0", dbus.UInt32(self.user.pw_uid), self.user.pw_name, True)
        mock.AddMethod("org.freedesktop.login1.Manager", "GetSessionByPID", "u", "o",
                       'ret = dbus.ObjectPath("%s")' % SESSION_PATH)
        # What the set-up itself made the double log is no call of a program.
        self._logind_setup_lines = len(read_lines(self.logind_log))

    def _start_x_server(self):
        read_end, write_end = os.pipe()
        width, height = self.size
        self._keep(self._popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-ac", "-screen", "0",
             "%dx%dx24" % (width, height)], "xvfb", pass_fds=(write_end,)))
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise DesktopError("Xvfb did not start")
        self.display = ":" + number
        self.env["DISPLAY"] = self.display
        self.env["XDG_SESSION_TYPE"] = "x11"

    def _start_x11_manager(self):
        self.spawn(X11_MANAGERS[self.wm], log="wm")
        wait_for(lambda: "window id #" in self.xprop_root("_NET_SUPPORTING_WM_CHECK"),
                 timeout=20, what=self.wm)

    def _start_sway(self):
        config = os.path.join(self.folder, "sway.conf")
        sway_env = os.path.join(self.runtime_dir, "sway.env")
        width, height = self.size
        with open(config, "w") as out:
            out.write("output HEADLESS-1 resolution %dx%d\n" % (width, height))
            out.write("xwayland enable\nfocus_follows_mouse no\n")
            # sway's default only marks a window urgent when a program asks to bring it forward
            # (with an activation token, or through Xwayland); a user who wants such windows to
            # come forward, as on X11, sets this.
            out.write("focus_on_window_activation smart\n")
            out.write("default_border normal\ndefault_floating_border normal\n")
            # The compositor's own environment (WAYLAND_DISPLAY, SWAYSOCK, DISPLAY) for the test.
            out.write("exec env > %s.part && mv %s.part %s\n" % (sway_env, sway_env, sway_env))
        self.spawn(["sway", "-c", config], log="sway",
                   env={"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
                        "WLR_RENDERER": "pixman", "XDG_SESSION_TYPE": "wayland"})
        wait_for(lambda: os.path.exists(sway_env), timeout=20, what="sway")
        compositor = dict(line.rstrip("\n").split("=", 1) for line in read_lines(sway_env)
                          if "=" in line)
        self.swaysock = compositor["SWAYSOCK"]
        self.display = compositor.get("DISPLAY")
        self._use_compositor(compositor["WAYLAND_DISPLAY"], {"SWAYSOCK": self.swaysock})
        if self.display:
            self.env["DISPLAY"] = self.display

    def _start_weston(self):
        # weston has no IPC: its protocol log ("proto" scope) is how tests see its windows.
        self.weston_log = os.path.join(self.logs, "weston.log")
        width, height = self.size
        self.spawn(["weston", "--backend=headless-backend.so", "--socket=" + WESTON_SOCKET,
                    "--width=%d" % width, "--height=%d" % height, "--no-config", "--idle-time=0",
                    "--log=" + self.weston_log, "--logger-scopes=log,proto"], log="weston")
        wait_for(lambda: os.path.exists(os.path.join(self.runtime_dir, WESTON_SOCKET)),
                 timeout=20, what="weston")
        self._use_compositor(WESTON_SOCKET, {})

    def _use_compositor(self, wayland_display, extra):
        """The session's programs talk to the Wayland compositor `wayland_display`."""
        self.wayland_display = wayland_display
        self.env.update({"WAYLAND_DISPLAY": wayland_display, "XDG_SESSION_TYPE": "wayland",
                         "XDG_CURRENT_DESKTOP": self.wm}, **extra)

    def _start_dunst(self):
        config = os.path.join(self.folder, "dunstrc")
        menu = os.path.join(self.folder, "dunst-menu")
        # dunst's context menu runs a dmenu-like program with one line per action; this one
        # picks the line holding `dunst_menu_choice`, as a user picking it would.
        with open(menu, "w") as out:
            out.write("#!/bin/sh\ngrep -m1 -F \"$VELTARO_DUNST_CHOICE\"\n")
        os.chmod(menu, 0o755)
        with open(config, "w") as out:
            out.write("[global]\n    font = Monospace 9\n    dmenu = %s\n" % menu)
            out.write("    layer = overlay\n    show_indicators = yes\n")
            out.write("[urgency_critical]\n    timeout = 0\n")
        self.spawn(["dunst", "-config", config], log="dunst",
                   env={"VELTARO_DUNST_CHOICE": self.dunst_menu_choice})
        wait_for(lambda: self.has_service(self.session_bus(), NOTIFICATION_SERVICE),
                 timeout=15, what="dunst")

    def _start_notification_monitor(self):
        """Records every Notify, CloseNotification and notification signal on the session bus."""
        self.notification_log = os.path.join(self.logs, "notifications.json")
        with open(self.notification_log, "w") as messages:
            self._keep(self._popen(
                ["busctl", "--address=" + self.session_address, "monitor", "--json=short",
                 "--match=interface='org.freedesktop.Notifications'",
                 "--match=type='method_return'"], "monitor", stdout=messages))
        time.sleep(0.2)  # busctl has no ready signal; its first message would be missed otherwise

    # ---- children ------------------------------------------------------------------------

    def _popen(self, argv, log, stdout=None, **options):
        """Starts a child whose error output (and output, unless given) goes to logs/<log>.err."""
        with open(os.path.join(self.logs, log + ".err"), "a") as errors:
            return subprocess.Popen(argv, stdout=stdout or errors, stderr=errors, **options)

    def _keep(self, process):
        self._children.append(process)
        return process

    def _end(self, process):
        if process.poll() is None:
            try:
                if getattr(process, "own_group", False):
                    os.killpg(process.pid, signal.SIGTERM)
                else:
                    process.terminate()
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def user_command(self, argv):
        """`argv` as run by the desktop's user."""
        if os.getuid() == 0 and self.user.pw_uid != 0:
            return ["setpriv", "--reuid=%d" % self.user.pw_uid, "--regid=%d" % self.user.pw_gid,
                    "--clear-groups", "--"] + list(argv)
        return list(argv)

    def environment(self, changes=None):
        env = dict(self.env)
        for key, value in (changes or {}).items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        return env

    def spawn(self, argv, env=None, log=None, keep=True):
        """Starts `argv` as the desktop's user inside the session (its own process group);
        stopped with the session when `keep`. Output goes to logs/<log>.err."""
        process = self._popen(self.user_command(argv), log or os.path.basename(argv[0]),
                              env=self.environment(env), cwd=self.home, start_new_session=True)
        process.own_group = True
        return self._keep(process) if keep else process

    def end(self, process):
        """Ends a process started by `spawn`."""
        self._end(process)
        if process in self._children:
            self._children.remove(process)

    def run(self, argv, env=None, timeout=30, check=False):
        """Runs `argv` as the desktop's user to its end; the CompletedProcess (text output)."""
        return subprocess.run(self.user_command(argv), env=self.environment(env), cwd=self.home,
                              capture_output=True, text=True, timeout=timeout, check=check)

    def log_text(self, name):
        return "".join(read_lines(os.path.join(self.logs, name + ".err")))

    # ---- buses ---------------------------------------------------------------------------

    def session_bus(self):
        if "_session_bus" not in self.__dict__:
            self._session_bus = dbus.bus.BusConnection(self.session_address)
        return self._session_bus

    def system_bus(self):
        if "_system_bus" not in self.__dict__:
            self._system_bus = dbus.bus.BusConnection(self.system_address)
        return self._system_bus

    @staticmethod
    def has_service(bus, name):
        try:
            return bool(bus.name_has_owner(name))
        except dbus.DBusException:
            return False

    def logind_calls(self):
        """The power calls logind's double received, e.g. ["Suspend False"] (no look-ups)."""
        calls = []
        if not self.logind or not os.path.exists(self.logind_log):
            return calls
        for line in read_lines(self.logind_log)[self._logind_setup_lines:]:
            call = line.strip().split(" ", 1)[-1]
            if not call.startswith(("emit ", "Get", "Can", "Inhibit")):
                calls.append(call)
        return calls

    def notification_messages(self):
        """Every notification message seen on the session bus, as busctl's JSON objects."""
        messages = []
        for line in read_lines(self.notification_log):
            try:
                messages.append(json.loads(line))
            except ValueError:
                pass
        return messages

    def notify_calls(self):
        """The Notify calls: dicts with summary, body, actions, hints, replaces_id, serial."""
        calls = []
        for message in self.notification_messages():
            if message.get("type") == "method_call" and message.get("member") == "Notify":
                data = message["payload"]["data"]
                calls.append({"app_name": data[0], "replaces_id": data[1], "icon": data[2],
                              "summary": data[3], "body": data[4], "actions": data[5],
                              "hints": {key: value.get("data") for key, value in data[6].items()},
                              "timeout": data[7],
                              "serial": (message.get("sender"), message.get("cookie"))})
        return calls

    def notification_ids(self):
        """The ids the service answered to Notify calls, in order."""
        serials = {call["serial"] for call in self.notify_calls()}
        return [message["payload"]["data"][0] for message in self.notification_messages()
                if message.get("type") == "method_return"
                and (message.get("destination"), message.get("reply_cookie")) in serials]

    def closed_notifications(self):
        """The ids closed by CloseNotification calls."""
        return [message["payload"]["data"][0] for message in self.notification_messages()
                if message.get("type") == "method_call"
                and message.get("member") == "CloseNotification"]

    def invoke_notification_action(self, notification_id, key):
        """The user picks action `key` of a shown notification: through dunst's own context menu
        with the real daemon (the key must be the session's `dunst_menu_choice`), as the
        double's ActionInvoked signal otherwise."""
        if self.notifications == "dunst":
            return self.run(["dunstctl", "context"]).returncode == 0
        mock = dbus.Interface(self.session_bus().get_object(
            NOTIFICATION_SERVICE, "/org/freedesktop/Notifications"), "org.freedesktop.DBus.Mock")
        mock.EmitSignal("org.freedesktop.Notifications", "ActionInvoked", "us",
                        [dbus.UInt32(notification_id), key])
        return True

    # ---- looking at windows --------------------------------------------------------------

    def xprop_root(self, name):
        result = subprocess.run(["xprop", "-root", "-display", self.display, name],
                                capture_output=True, text=True)
        return result.stdout

    def xprop(self, window, name):
        result = subprocess.run(["xprop", "-display", self.display, "-id", str(window), name],
                                capture_output=True, text=True)
        return result.stdout

    def x11_stacking(self):
        """Managed windows from bottom to top (_NET_CLIENT_LIST_STACKING; xfwm4 leaves it out
        while it manages a single window, so then _NET_CLIENT_LIST)."""
        for name in ("_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST"):
            windows = re.findall(r"0x[0-9a-f]+", self.xprop_root(name))
            if windows:
                return [int(window, 16) for window in windows]
        return []

    def x11_active_window(self):
        found = re.findall(r"0x[0-9a-f]+", self.xprop_root("_NET_ACTIVE_WINDOW"))
        return int(found[0], 16) if found else 0

    def x11_focus(self):
        """The window with the keyboard focus (the client window, not the frame)."""
        result = subprocess.run(["xdotool", "getwindowfocus"], env={"DISPLAY": self.display},
                                capture_output=True, text=True)
        return int(result.stdout.strip() or 0)

    def x11_server_time(self):
        """The X server's time now, as stamped on a property change (what a key press into a
        window would carry)."""
        helper = os.path.join(os.path.dirname(os.path.abspath(__file__)), "x11_server_time.py")
        result = subprocess.run(["/usr/bin/python3", helper, self.display], capture_output=True,
                                text=True, timeout=10)
        return int(result.stdout.strip())

    def x11_mark_user_input(self, window):
        """Sets a window's _NET_WM_USER_TIME to now, as a toolkit does when the user types into
        it: window managers then refuse to let another program take the focus from it with an
        older time."""
        subprocess.run(["xprop", "-display", self.display, "-id", str(window), "-f",
                        "_NET_WM_USER_TIME", "32c", "-set", "_NET_WM_USER_TIME",
                        str(self.x11_server_time())], check=True, timeout=10)

    def x11_title(self, window):
        for name in ("_NET_WM_NAME", "WM_NAME"):
            match = re.search(r'= "(.*)"', self.xprop(window, name))
            if match:
                return match.group(1)
        return ""

    def x11_windows_named(self, pattern):
        """The managed windows whose title matches the regular expression, bottom to top."""
        return [window for window in self.x11_stacking()
                if re.search(pattern, self.x11_title(window))]

    def x11_geometry(self, window):
        """(width, height) of a client window."""
        result = subprocess.run(["xwininfo", "-display", self.display, "-id", str(window)],
                                capture_output=True, text=True).stdout
        width = re.search(r"Width: (\d+)", result)
        height = re.search(r"Height: (\d+)", result)
        return (int(width.group(1)), int(height.group(1))) if width and height else None

    def sway_tree(self):
        result = self.run(["swaymsg", "-t", "get_tree", "-r"])
        return json.loads(result.stdout) if result.returncode == 0 else {}

    def sway_windows(self):
        """Every window of sway's tree: dicts with name, floating, focused, visible, rect,
        fullscreen, pid, app_id, shell ("xdg_shell" or "xwayland"), urgent; floating ones last, in their
        stacking order (top last)."""
        windows = []

        def walk(node, floating):
            if node.get("type") in ("con", "floating_con") and node.get("name") is not None \
                    and not node.get("nodes") and not node.get("floating_nodes"):
                windows.append({"name": node.get("name"), "floating": floating,
                                "focused": node.get("focused"), "visible": node.get("visible"),
                                "rect": node.get("rect"), "pid": node.get("pid"),
                                "fullscreen": node.get("fullscreen_mode", 0) != 0,
                                "app_id": node.get("app_id"), "shell": node.get("shell"),
                                "urgent": node.get("urgent"), "id": node.get("id")})
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)

        walk(self.sway_tree(), False)
        return windows

    def sway_windows_named(self, pattern):
        return [window for window in self.sway_windows() if re.search(pattern, window["name"])]

    def weston_toplevels(self):
        """The xdg-shell toplevels weston was asked for, from its protocol log: dicts with client
        (weston's id of the connection), title and mapped (a buffer was committed to its surface),
        in the order they were made; destroyed ones left out."""
        surfaces, toplevels = {}, {}
        for line in read_lines(self.weston_log):
            request = WESTON_REQUEST.search(line)
            if not request:
                continue
            client, interface, number, method, arguments = request.groups()
            target = (client, interface + "@" + number)
            new = re.search(r"new id (\w+@\d+)", arguments)
            if method == "get_xdg_surface":
                surfaces[(client, new.group(1))] = arguments.rsplit(", ", 1)[1]
            elif method == "get_toplevel":
                toplevels[(client, new.group(1))] = {
                    "client": client, "title": "", "mapped": False, "attached": False,
                    "surface": surfaces.get(target)}
            elif method == "set_title" and target in toplevels:
                toplevels[target]["title"] = arguments.strip('"')
            elif method == "destroy":
                toplevels.pop(target, None)
            elif interface == "wl_surface":
                for toplevel in toplevels.values():
                    if (toplevel["client"], toplevel["surface"]) == target:
                        if method == "attach":
                            toplevel["attached"] = not arguments.startswith("nil")
                        elif method == "commit":
                            toplevel["mapped"] = toplevel["attached"]
        return [{key: toplevel[key] for key in ("client", "title", "mapped")}
                for toplevel in toplevels.values()]

    def swaymsg(self, command):
        return self.run(["swaymsg", command])

    def windows(self):
        """The desktop's windows from bottom to top, the same under X11 and sway: dicts with id,
        title, focused, floating, width, height and fixed (minimum size == maximum size; None
        where the compositor does not tell)."""
        if self.wayland:
            return [{"id": window["id"], "title": window["name"], "focused": window["focused"],
                     "floating": window["floating"], "width": window["rect"]["width"],
                     "height": window["rect"]["height"], "fixed": None}
                    for window in self.sway_windows()]
        active = self.x11_active_window()
        listed = []
        for window in self.x11_stacking():
            size = self.x11_geometry(window) or (0, 0)
            hints = self.xprop(window, "WM_NORMAL_HINTS")
            smallest = re.search(r"minimum size: (\d+) by (\d+)", hints)
            largest = re.search(r"maximum size: (\d+) by (\d+)", hints)
            listed.append({"id": window, "title": self.x11_title(window),
                           "focused": window == active, "floating": True, "width": size[0],
                           "height": size[1],
                           "fixed": bool(smallest and largest
                                         and smallest.groups() == largest.groups())})
        return listed

    def window_named(self, pattern):
        """The topmost window whose title matches, or None."""
        found = [window for window in self.windows() if re.search(pattern, window["title"])]
        return found[-1] if found else None

    def is_on_top(self, window_id):
        """Whether the window is the focused one and above every other the user sees."""
        listed = self.windows()
        if self.wayland:
            # Floating windows are drawn above tiled ones, the focused one last among them.
            listed = [window for window in listed if window["floating"]] or listed
        return bool(listed) and listed[-1]["id"] == window_id and listed[-1]["focused"]

    def focus_window(self, window_id):
        """Gives a window the focus as a click on it would."""
        if self.wayland:
            return self.swaymsg("[con_id=%d] focus" % window_id).returncode == 0
        return subprocess.run(["xdotool", "windowactivate", "--sync", str(window_id)],
                              env={"DISPLAY": self.display}, capture_output=True,
                              timeout=10).returncode == 0

    def close_window(self, window_id):
        """Asks a window to close, as its close box does."""
        if self.wayland:
            return self.swaymsg("[con_id=%d] kill" % window_id).returncode == 0
        return subprocess.run(["xdotool", "windowfocus", "--sync", str(window_id), "key",
                               "--clearmodifiers", "Escape"], env={"DISPLAY": self.display},
                              capture_output=True, timeout=10).returncode == 0

    def screenshot(self, path):
        """The whole screen as a PNG at `path` (grim under sway, import under X11)."""
        if self.wayland:
            shot = os.path.join(self.logs, "grim.png")
            result = self.run(["grim", shot])
            if result.returncode == 0:
                shutil.copyfile(shot, path)
        else:
            result = subprocess.run(["import", "-display", self.display, "-window", "root", path],
                                    capture_output=True, text=True)
        return result.returncode == 0
