"""The real `veltaro` and `veltaro-cli` inside a DesktopSession: a private copy of both in a folder
of the desktop's user (the program keeps its data beside itself there), started as that user."""

import os
import shutil
import signal
import time
from xml.sax.saxutils import escape

from desktop_session import DesktopError, wait_for

TIME_ZONE = "Asia/Shanghai"
LOCALES = {"en": "en_US.UTF-8", "zh": "zh_CN.UTF-8"}


class VeltaroProgram:
    def __init__(self, desktop, bin_dir, language="en", platform=None):
        """platform: Qt's platform plug-in; by default "wayland" under sway (give "xcb" for
        Xwayland) and "xcb" under X11."""
        self.desktop = desktop
        self.language = language
        self.platform = platform or ("wayland" if desktop.wayland else "xcb")
        self.folder = desktop._user_folder("program", 0o755)
        for name in ("veltaro", "veltaro-cli", "Holiday.xml", "activation_token_print"):
            source = os.path.join(bin_dir, name)
            if os.path.exists(source):
                shutil.copy(source, self.folder)
                if os.getuid() == 0:
                    os.chown(os.path.join(self.folder, name), desktop.user.pw_uid,
                             desktop.user.pw_gid)
        self.process = None

    def environment(self, extra=None):
        env = {"TZ": TIME_ZONE, "LANG": LOCALES[self.language], "LC_ALL": None,
               "QT_QPA_PLATFORM": self.platform}
        env.update(extra or {})
        return env

    def start(self, extra_env=None):
        """Starts the resident program and waits until it answers on its instance socket."""
        self.process = self.desktop.spawn([os.path.join(self.folder, "veltaro")],
                                          env=self.environment(extra_env), log="veltaro")
        sockets = os.path.join(self.desktop.runtime_dir, "veltaro")
        wait_for(lambda: self.process.poll() is not None or os.path.exists(
            os.path.join(sockets, "%d.sock" % self.process.pid)), timeout=30,
            what="the program's start")
        if self.process.poll() is not None:
            raise DesktopError("veltaro ended at its start:\n" + self.desktop.log_text("veltaro"))
        return self.process

    def cli(self, *arguments, env=None):
        """Runs veltaro-cli as the desktop's user; its CompletedProcess."""
        return self.desktop.run([os.path.join(self.folder, "veltaro-cli")] + list(arguments),
                                env=self.environment(env))

    def stop(self):
        """Ends the program as the session's end does (SIGTERM); its exit status."""
        if self.process is None or self.process.poll() is not None:
            return self.process.returncode if self.process else None
        os.kill(self.process.pid, signal.SIGTERM)
        try:
            return self.process.wait(timeout=20)
        finally:
            self.desktop.end(self.process)

    def write_plan_due_in(self, seconds, action, message="due now"):
        """A date plan with `action` (2 Shutdown, 3 Restart, 6 Standby...) due `seconds` ahead."""
        os.environ["TZ"] = TIME_ZONE
        time.tzset()
        due = time.localtime(time.time() + seconds)
        item = ('<Item Lunar="0" Year="%d" Month="%d" Day="%d" Action="%d" ID="0" Hour="%d" '
                'Minute="%d" Second="%d">%s</Item>' % (due.tm_year, due.tm_mon, due.tm_mday,
                                                       action, due.tm_hour, due.tm_min,
                                                       due.tm_sec, escape(message)))
        path = os.path.join(self.folder, "RemindInfo.xml")
        with open(path, "w") as out:
            out.write("<Quorvane><RemindList><DateType>%s</DateType><WeeklyType></WeeklyType>"
                      "</RemindList></Quorvane>" % item)
        if os.getuid() == 0:
            os.chown(path, self.desktop.user.pw_uid, self.desktop.user.pw_gid)
