"""The program's tool windows on real window managers (xfwm4, openbox, sway), seen from outside:
each opens above the main window (hidden or shown) with the keyboard, at a fixed size where its
template has one (so sway floats it), and the command that opened it brings it forward again after
another window covered it. With VELTARO_SCREENSHOT_DIR set, a screenshot of every window on every
window manager in English and Chinese is kept there."""

import os
import re
import subprocess
import sys
import unittest

import dbus

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import DesktopSession, wait_for  # noqa: E402
from veltaro_program import VeltaroProgram  # noqa: E402

BIN_DIR = os.environ.get("VELTARO_BIN_DIR", "build/default/bin")
SCREENSHOTS = os.environ.get("VELTARO_SCREENSHOT_DIR")
SNI_WATCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "sni_watcher.py")
MAIN_TITLE = "^Veltaro$"
# The `open` command, the window's title in English and Chinese, and whether its size is fixed.
TOOLS = [
    ("calendar", "Perpetual Calendar - Veltaro", "万年历 - Veltaro", True),
    ("process", "Process Manager - Veltaro", "进程管理器 - Veltaro", False),
    ("remind", "Remind Plan - Veltaro", "提醒计划 - Veltaro", True),
    ("about", "About Veltaro 6.0", "关于 Veltaro 6.0", True),
    ("usage", "Usage - Veltaro", "使用统计 - Veltaro", False),
]
# Each window manager with the platform plug-in the program runs on there.
WINDOW_MANAGERS = (("xfwm4", "xcb"), ("openbox", "xcb"), ("sway", "wayland"), ("sway", "xcb"))


def read_text(path):
    if not os.path.exists(path):
        return ""
    with open(path) as text:
        return text.read()


def title_pattern(title):
    return "^%s$" % title.replace(".", "\\.")


class WindowManagerTest(unittest.TestCase):
    def open_tool(self, desktop, program, command, title):
        self.assertEqual(program.cli("open", command).returncode, 0)
        return wait_for(lambda: desktop.window_named(title_pattern(title)), timeout=15,
                        what=title)

    def wait_on_top(self, desktop, window, what):
        try:
            wait_for(lambda: desktop.is_on_top(window["id"]), timeout=10, what=what)
        except Exception:
            self.fail("%s: not on top with the keyboard; windows bottom to top: %s"
                      % (what, desktop.windows()))

    def wait_focused(self, desktop, window, what):
        """sway (1.7) answers an activation request, the program's own through xdg-activation
        with the token the command line got or Xwayland's _NET_ACTIVE_WINDOW, with the keyboard
        (as configured: by default it only marks the window urgent); it does not raise a floating
        window for it, so the window may stay under the one that covered it."""
        try:
            wait_for(lambda: any(listed["id"] == window["id"] and listed["focused"]
                                 for listed in desktop.windows()), timeout=10, what=what)
        except Exception:
            self.fail("%s: no keyboard; windows bottom to top: %s" % (what, desktop.windows()))

    def close(self, desktop, window):
        desktop.close_window(window["id"])
        wait_for(lambda: all(listed["id"] != window["id"] for listed in desktop.windows()),
                 timeout=10, what="the window to close")

    def keep_screenshot(self, desktop, language, command):
        if SCREENSHOTS:
            os.makedirs(SCREENSHOTS, exist_ok=True)
            desktop.screenshot(os.path.join(SCREENSHOTS, "%s-%s-%s-%s.png" % (
                desktop.wm, self.platform, language, command)))

    def check_size(self, desktop, window, fixed, main_shown):
        what = "%s on %s" % (window["title"], desktop.wm)
        if desktop.wayland:
            # sway floats a dialog with a (shown) parent and any window of a fixed size.
            if fixed or main_shown:
                self.assertTrue(window["floating"], what + " is tiled")
        elif fixed:
            self.assertTrue(window["fixed"], what + " can be resized")

    def test_tool_windows_open_on_top_with_the_keyboard_and_come_forward_again(self):
        for wm, platform in WINDOW_MANAGERS:
            for language in ("en", "zh"):
                with self.subTest(wm=wm, platform=platform, language=language), \
                        DesktopSession(wm=wm, notifications=None) as desktop:
                    self.check_tool_windows(desktop, platform, language,
                                            cover=language == "en")

    def check_tool_windows(self, desktop, platform, language, cover):
        self.platform = platform
        program = VeltaroProgram(desktop, BIN_DIR, language, platform)
        program.start()
        self.addCleanup(program.stop)
        # With the main window hidden.
        command, english, chinese, fixed = TOOLS[0]
        window = self.open_tool(desktop, program, command, english if language == "en" else chinese)
        self.wait_on_top(desktop, window, "%s, main window hidden, on %s" % (command, desktop.wm))
        self.check_size(desktop, window, fixed, main_shown=False)
        # The main window is disabled while the tool window is modal: asked for, it must not
        # take the front or the keyboard from it.
        self.assertEqual(program.cli("open", "show").returncode, 0)
        self.wait_on_top(desktop, window, "%s after the main window was asked for, on %s"
                         % (command, desktop.wm))
        self.close(desktop, window)

        self.assertEqual(program.cli("open", "show").returncode, 0)
        main = wait_for(lambda: desktop.window_named(MAIN_TITLE), what="the main window")
        self.keep_screenshot(desktop, language, "main")
        other = None
        if cover:
            other = desktop.spawn(["xlogo"], log="xlogo")
            cover_window = wait_for(lambda: desktop.window_named("^xlogo$"), what="xlogo")
            if desktop.wayland:
                desktop.swaymsg("[con_id=%d] floating enable" % cover_window["id"])
        for command, english, chinese, fixed in TOOLS:
            title = english if language == "en" else chinese
            window = self.open_tool(desktop, program, command, title)
            what = "%s on %s" % (command, desktop.wm)
            self.wait_on_top(desktop, window, what)
            self.check_size(desktop, window, fixed, main_shown=True)
            self.keep_screenshot(desktop, language, command)
            if cover:
                # Another program's window takes the front; the same command brings it back.
                desktop.focus_window(cover_window["id"])
                wait_for(lambda: not desktop.is_on_top(window["id"]), what="the cover")
                if not desktop.wayland:
                    # As if the user had just typed into it (say a terminal, before running
                    # the command): only a request at least as recent takes the focus from it.
                    desktop.x11_mark_user_input(cover_window["id"])
                self.assertEqual(program.cli("open", command).returncode, 0)
                if desktop.wayland:
                    self.wait_focused(desktop, window, what + ", opened again")
                else:
                    self.wait_on_top(desktop, window, what + ", opened again")
                self.assertEqual(
                    len([listed for listed in desktop.windows()
                         if listed["title"] == title]), 1, "a second window opened")
            self.close(desktop, window)
        self.assertIsNotNone(main)
        if other is not None:
            desktop.end(other)

    def test_tray_activation_with_a_token_gives_the_open_window_the_keyboard_on_sway(self):
        # A panel hands the tray item a token (ProvideXdgActivationToken) before Activate.
        with DesktopSession(wm="sway", notifications=None) as desktop:
            watcher_log = os.path.join(desktop.folder, "sni-watcher.log")
            watcher = subprocess.Popen(
                ["/usr/bin/python3", SNI_WATCHER, watcher_log],
                env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=desktop.session_address))
            self.addCleanup(watcher.wait)
            self.addCleanup(watcher.terminate)
            wait_for(lambda: desktop.session_bus().name_has_owner(
                "org.kde.StatusNotifierWatcher"), what="the tray watcher")
            program = VeltaroProgram(desktop, BIN_DIR, "en", "wayland")
            program.start()
            self.addCleanup(program.stop)
            item = wait_for(lambda: re.search(r"^register (\S+)$", read_text(watcher_log), re.M),
                            what="the tray item").group(1)
            command, title = TOOLS[0][0], TOOLS[0][1]
            window = self.open_tool(desktop, program, command, title)
            other = desktop.spawn(["xlogo"], log="xlogo")
            cover = wait_for(lambda: desktop.window_named("^xlogo$"), what="xlogo")
            desktop.swaymsg("[con_id=%d] floating enable" % cover["id"])
            desktop.focus_window(cover["id"])
            wait_for(lambda: not desktop.is_on_top(window["id"]), what="the cover")
            token = desktop.run([os.path.join(program.folder, "activation_token_print")])
            self.assertEqual(token.returncode, 0, token.stderr)
            tray_item = dbus.Interface(
                desktop.session_bus().get_object(item, "/StatusNotifierItem"),
                "org.kde.StatusNotifierItem")
            tray_item.ProvideXdgActivationToken(token.stdout.strip())
            tray_item.Activate(0, 0)
            self.wait_focused(desktop, window, "calendar after a tray click")
            desktop.end(other)


if __name__ == "__main__":
    unittest.main()
