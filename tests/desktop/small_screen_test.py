# SPDX-License-Identifier: GPL-3.0-or-later
"""The window on a 1024 x 768 screen, as a second evening on a small laptop: it opens inside the screen, an
assisted call that fills the check window leaves its width as it was, the wheel scrolls the settings past
their drop-downs and slider without changing one, an exchange as long as a Sweepstakes one is seen whole, and
the window opens again at the size and place it was closed at. (ctest runs this file on a screen of that
size, through VOXTREL_TEST_SCREEN.)"""
import json
import signal
import sys

import desktop_support
from desktop_support import DesktopTest, Window, run, screenshot, stored, wait_for, with_settings

SCREEN = (1024, 768)
ASSISTED = {
    "setting_station_callsign": "DL1ABC",
    "setting_contest_duration": 5,
    "setting_contest_id": "CQ-WW-SSB",
    "setting_difficulty": "standard",
    "setting_assisted": True,
    "setting_question_seed": 3,
    "setting_lock_question_seed": True,
}


class SmallScreenTest(DesktopTest):
    def extents(self, ui, node):
        return node.queryComponent().getExtents(ui.pyatspi.DESKTOP_COORDS)

    def frame(self, ui):
        node = desktop_support.find_accessible(ui.app, lambda n: n.getRole() == ui.pyatspi.ROLE_FRAME)
        box = self.extents(ui, node)
        return box.x, box.y, box.width, box.height

    def assert_inside_the_screen(self, frame):
        x, y, width, height = frame
        self.assertTrue(x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1], frame)

    def test_the_window_fits_the_screen_and_keeps_its_size_and_place(self):
        import pyatspi
        voxtrel = self.start(prepare=with_settings(json.dumps(ASSISTED)))
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log[-3000:])
        ui = Window(self, voxtrel)
        run("xdotool", "windowfocus", "--sync", ui.window)
        self.assertTrue(wait_for(lambda: self.frame(ui)[2] == SCREEN[0], 5), self.frame(ui))
        opened = self.frame(ui)
        self.assert_inside_the_screen(opened)
        screenshot("small-screen-opened")

        # The settings column scrolls with the wheel, and over its drop-downs and slider the wheel scrolls it on
        # past them: none changes.
        before = stored(voxtrel)
        name = self.extents(ui, ui.find("Name", pyatspi.ROLE_COMBO_BOX))
        column = self.extents(ui, ui.find("Contest", pyatspi.ROLE_LABEL).parent.parent)
        seen_until = self.extents(ui, ui.find("00:00:00")).y

        def wheel(control, button):
            """One notch over the control's middle; True once the column has moved it."""
            box = self.extents(ui, control)
            run("xdotool", "mousemove", "--sync", str(box.x + box.width // 2), str(box.y + box.height // 2))
            run("xdotool", "click", button)
            return wait_for(lambda: self.extents(ui, control).y != box.y, 5)

        for label, role in (("Training mode", pyatspi.ROLE_COMBO_BOX), ("Difficulty", pyatspi.ROLE_COMBO_BOX),
                            ("Volume", pyatspi.ROLE_SLIDER)):
            with self.subTest(label):
                control = ui.find(label, role)
                # Brought into sight by the wheel over the column, as a person scrolls down to it.
                for _ in range(40):
                    box = self.extents(ui, control)
                    if box.y > name.y and box.y + box.height < seen_until:
                        break
                    run("xdotool", "mousemove", "--sync", str(column.x + column.width // 2), str(name.y))
                    run("xdotool", "click", "5")
                    wait_for(lambda: self.extents(ui, control).y != box.y, 2)
                self.assertLess(self.extents(ui, control).y + self.extents(ui, control).height, seen_until)
                self.assertTrue(wheel(control, "5"), "the wheel over it scrolls the column on")
                self.assertTrue(wheel(control, "4"), "and back")
        screenshot("small-screen-wheel")
        self.assertEqual(stored(voxtrel), before, "no setting changed")

        # An assisted call that fills the check window: the window keeps its width.
        ui.press("RUN")
        self.assertTrue(voxtrel.wait_log('msg="Answer served"'), voxtrel.log[-3000:])
        panel = ui.find("Check window")
        ui.field("Call").queryComponent().grabFocus()
        run("xdotool", "type", "--delay", "40", "k1")
        self.assertTrue(wait_for(lambda: panel.childCount >= 10, 5), panel.childCount)
        screenshot("small-screen-check-window")
        self.assertEqual(self.frame(ui), opened)
        # It scrolls within its place in the band, beside the score column.
        self.assertLessEqual(self.extents(ui, panel.parent).x + self.extents(ui, panel.parent).width,
                             self.extents(ui, ui.find("STOP", pyatspi.ROLE_PUSH_BUTTON)).x)
        ui.press("STOP")
        ui.press("Close", ui.find("Training review", pyatspi.ROLE_ALERT))

        # As many characters as a Sweepstakes exchange has ("582 A 13 CT") are seen whole: the last one lies
        # inside the field.
        exchange = ui.find_where(lambda n: desktop_support.named("Exchange", pyatspi.ROLE_TEXT)(n)
                                 and n.getState().contains(pyatspi.STATE_EDITABLE))
        exchange.queryComponent().grabFocus()
        typed = "58201385999"
        run("xdotool", "type", "--delay", "30", typed)
        self.assertTrue(wait_for(lambda: ui.text_of(exchange) == typed, 5), ui.text_of(exchange))
        field = self.extents(ui, exchange)
        last = exchange.queryText().getCharacterExtents(len(typed) - 1, pyatspi.DESKTOP_COORDS)
        self.assertLessEqual(last[0] + last[2], field.x + field.width, (last, field.x, field.width))
        screenshot("small-screen-exchange")

        # Sized and moved by hand, then closed: the next start opens it so.
        run("xdotool", "windowsize", "--sync", ui.window, "1024", "700")
        run("xdotool", "windowmove", "--sync", ui.window, "0", "40")
        self.assertTrue(wait_for(lambda: self.frame(ui)[1:] == (40, 1024, 700), 5), self.frame(ui))
        voxtrel.process.send_signal(signal.SIGTERM)
        self.assertEqual(voxtrel.process.wait(timeout=10), 0)
        kept = stored(voxtrel)
        self.assertEqual((kept.get("setting_window_y"), kept.get("setting_window_width"),
                          kept.get("setting_window_height"), kept.get("setting_window_maximized")),
                         (40, 1024, 700, False))
        again = self.start(home=voxtrel.home)
        reopened = Window(self, again)
        self.assertTrue(wait_for(lambda: self.frame(reopened) == (0, 40, 1024, 700), 5), self.frame(reopened))
        screenshot("small-screen-reopened")


if __name__ == "__main__":
    desktop_support.main(sys.argv)
