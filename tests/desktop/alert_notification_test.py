"""A due reminder's alert in the real program, as the desktop sees it: besides its window, a
critical, resident notification with the actions Execute and Cancel whose body counts down; an
answer from the notification does what the window's buttons do, and the notification goes when the
alert ends. Checked against dbusmock's notification double and against the real dunst behind a
fullscreen window on sway; without any notification service the window alone still runs the
action when nobody answers."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import DesktopSession, wait_for  # noqa: E402
from veltaro_program import VeltaroProgram  # noqa: E402

BIN_DIR = os.environ.get("VELTARO_BIN_DIR", "build/default/bin")
SCREENSHOTS = os.environ.get("VELTARO_SCREENSHOT_DIR")
STANDBY = 6
ALERT_TITLE = {"en": "^Remind Active - Veltaro$", "zh": "^提醒激活 - Veltaro$"}
ACTION_LABELS = {"en": ["Execute", "Execute", "Cancel", "Cancel"],
                 "zh": ["Execute", "执行", "Cancel", "取消"]}


def alert_notifications(desktop):
    return [call for call in desktop.notify_calls() if call["actions"]]


class AlertNotificationTest(unittest.TestCase):
    def run_alert(self, desktop, language="en", answer=None, tick_ms=250):
        """A Standby plan comes due; `answer` ("Execute", "Cancel" or None) is given from the
        notification once it is shown. Returns the notification id (0 without one)."""
        program = VeltaroProgram(desktop, BIN_DIR, language)
        program.write_plan_due_in(4, STANDBY, "Save <all> & go")
        program.start({"VELTARO_TEST_ALERT_TICK_MS": str(tick_ms)})
        self.addCleanup(program.stop)
        notification_id = 0
        if desktop.notifications is not None:
            wait_for(lambda: desktop.notification_ids() and alert_notifications(desktop),
                     timeout=20, what="the alert's notification")
            notification_id = desktop.notification_ids()[0]
            if SCREENSHOTS:
                os.makedirs(SCREENSHOTS, exist_ok=True)
                desktop.screenshot(os.path.join(SCREENSHOTS, "alert-%s-%s-%s.png" % (
                    desktop.wm, desktop.notifications, language)))
            if answer is not None:
                self.assertTrue(desktop.invoke_notification_action(notification_id, answer))
        # The alert has ended once its window is gone (or the action arrived).
        wait_for(lambda: desktop.logind_calls() or desktop.closed_notifications()
                 or (answer is None and desktop.notifications is None
                     and self.alert_seen(desktop, language) and
                     not self.alert_window_shown(desktop, language)),
                 timeout=30, what="the alert's end")
        self.assertEqual(program.stop(), 0)
        # Any call the program made before its end has reached the double after this one.
        desktop.system_bus().get_object("org.freedesktop.login1", "/org/freedesktop/login1") \
            .CanSuspend(dbus_interface="org.freedesktop.login1.Manager")
        return notification_id

    def alert_window_shown(self, desktop, language):
        shown = bool(desktop.sway_windows_named(ALERT_TITLE[language]) if desktop.wayland
                     else desktop.x11_windows_named(ALERT_TITLE[language]))
        if shown:
            self._seen = True
        return shown

    def alert_seen(self, desktop, language):
        return getattr(self, "_seen", False) or self.alert_window_shown(desktop, language)

    def check_notification(self, desktop, notification_id, language):
        calls = alert_notifications(desktop)
        first = calls[0]
        self.assertEqual(first["replaces_id"], 0)
        self.assertEqual(first["hints"]["urgency"], 2)
        self.assertIs(first["hints"]["resident"], True)
        self.assertEqual(first["timeout"], 0)
        self.assertEqual(first["actions"], ACTION_LABELS[language])
        self.assertEqual(first["summary"], ALERT_TITLE[language].strip("^$"))
        for line in ("Time:", "Action: Standby", "Execute(30)") if language == "en" else (
                "时间:", "功能: 待机", "执行(30)"):
            self.assertIn(line, first["body"])
        # Every later one replaces it in place, counting down.
        # The user's message is text, not markup.
        self.assertIn("Save &lt;all&gt; &amp; go", first["body"])
        for later in calls[1:]:
            self.assertEqual(later["replaces_id"], notification_id)
        self.assertIn(desktop.notify_calls()[0]["body"].count("\n"), (5, 6))
        self.assertIn(notification_id, desktop.closed_notifications())

    def test_an_answer_from_the_notification_does_what_the_buttons_do(self):
        cases = [("Cancel", [], "en"), ("Execute", ["Suspend False"], "en"),
                 ("Cancel", [], "zh")]
        for answer, calls, language in cases:
            with self.subTest(answer=answer, language=language), \
                    DesktopSession(wm="openbox", notifications="mock") as desktop:
                notification_id = self.run_alert(desktop, language, answer, tick_ms=400)
                self.assertEqual(desktop.logind_calls(), calls)
                self.check_notification(desktop, notification_id, language)

    def test_nobody_answers_the_countdown_runs_the_action_and_closes_the_notification(self):
        with DesktopSession(wm="openbox", notifications="mock") as desktop:
            notification_id = self.run_alert(desktop, "en", None, tick_ms=100)
            self.assertEqual(desktop.logind_calls(), ["Suspend False"])
            self.check_notification(desktop, notification_id, "en")
            bodies = [call["body"].rsplit("\n", 1)[-1] for call in alert_notifications(desktop)]
            self.assertEqual(bodies[0], "Execute(30)")
            self.assertGreater(len(bodies), 2, bodies)

    # On sway a fullscreen window hides every other window, the alert's too; dunst draws critical
    # notifications above it, and its own menu of the notification's actions answers the alert.
    def test_behind_a_fullscreen_window_dunst_shows_it_and_its_actions_answer_the_alert(self):
        for answer, calls in (("Cancel", []), ("Execute", ["Suspend False"])):
            with self.subTest(answer=answer), DesktopSession(
                    wm="sway", notifications="dunst", dunst_menu_choice=answer) as desktop:
                desktop.spawn(["xlogo"], log="xlogo")
                cover = wait_for(lambda: desktop.window_named("^xlogo$"), what="xlogo")
                desktop.swaymsg("[con_id=%d] fullscreen enable" % cover["id"])
                wait_for(lambda: desktop.sway_windows_named("^xlogo$")[0]["fullscreen"],
                         what="the fullscreen window")
                notification_id = self.run_alert(desktop, "en", answer, tick_ms=500)
                self.assertEqual(desktop.logind_calls(), calls)
                self.check_notification(desktop, notification_id, "en")

    # The session's end closes an open alert unanswered: no action, and no notification left
    # behind offering one.
    def test_an_exit_while_the_alert_is_open_closes_its_notification(self):
        with DesktopSession(wm="openbox", notifications="mock") as desktop:
            program = VeltaroProgram(desktop, BIN_DIR, "en")
            program.write_plan_due_in(3, STANDBY)
            program.start({"VELTARO_TEST_ALERT_TICK_MS": "1000"})
            wait_for(lambda: desktop.notification_ids(), timeout=20, what="the notification")
            self.assertEqual(program.stop(), 0)
            wait_for(lambda: desktop.notification_ids()[0] in desktop.closed_notifications(),
                     what="the notification to close")
            self.assertEqual(desktop.logind_calls(), [])

    def test_without_a_notification_service_the_window_alone_runs_the_action(self):
        with DesktopSession(wm="openbox", notifications=None) as desktop:
            self.run_alert(desktop, "en", None, tick_ms=100)
            self.assertEqual(desktop.logind_calls(), ["Suspend False"])
            # One attempt that nobody answered, not one each tick.
            self.assertLessEqual(len(desktop.notify_calls()), 1)
            self.assertEqual(desktop.notification_ids(), [])


if __name__ == "__main__":
    unittest.main()
