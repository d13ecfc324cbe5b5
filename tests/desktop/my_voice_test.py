# SPDX-License-Identifier: GPL-3.0-or-later
"""The operator's voice keyer in the real window: a message recorded through "My voice" from the sound
system's capture device (SDL's disk driver reading a file as the microphone) and heard in the next run,
with the run's sound going to a file through the same driver."""
import array
import math
import sys

import desktop_support
from desktop_support import (DesktopTest, accessible_app, find_accessible, named, run, screenshot, wait_for,
                             with_settings)

SAMPLE_RATE = 24000
TONE_HZ = 440.0


def tone_share(samples):
    """The share of a stretch's energy at the test tone (Goertzel), 0 to about 1."""
    if not samples:
        return 0.0
    coefficient = 2 * math.cos(2 * math.pi * TONE_HZ / SAMPLE_RATE)
    s1 = s2 = 0.0
    for value in samples:
        s1, s2 = value + coefficient * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - coefficient * s1 * s2
    energy = sum(v * v for v in samples)
    return 2 * power / (len(samples) * energy) if energy else 0.0


class MyVoiceTest(DesktopTest):
    def test_a_recorded_cq_is_heard_in_the_next_run(self):
        import pyatspi
        microphone = desktop_support.ARTEFACTS / "my-voice-microphone.raw"
        quiet = [0] * (SAMPLE_RATE // 2)
        voice = [int(2500 * math.sin(2 * math.pi * TONE_HZ * k / SAMPLE_RATE)) for k in range(int(SAMPLE_RATE * 0.8))]
        microphone.write_bytes(array.array("h", quiet + voice + [0] * (SAMPLE_RATE * 30)).tobytes())
        sound = desktop_support.ARTEFACTS / "my-voice-device-output.raw"
        settings = '{"setting_station_callsign": "DL1ABC", "setting_contest_duration": 1}'
        voxtrel = self.start(prepare=with_settings(settings), VOXTREL_DISABLE_AUDIO="0", SDL_AUDIODRIVER="disk",
                             SDL_DISKAUDIOFILE=str(sound), SDL_DISKAUDIOFILEIN=str(microphone))
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log)
        window = wait_for(voxtrel.window, 10)
        app = accessible_app(voxtrel.process.pid)

        find_accessible(app, named("My voice", pyatspi.ROLE_PUSH_BUTTON)).queryAction().doAction(0)
        dialog = wait_for(lambda: find_accessible(app, named("My voice", pyatspi.ROLE_DIALOG)), 10)
        self.assertIsNotNone(dialog)
        record = find_accessible(dialog, named("Record CQ (with your call)", pyatspi.ROLE_TOGGLE_BUTTON))
        self.assertIsNotNone(record)
        self.assertIsNotNone(find_accessible(dialog, named("Record Spelling Z", pyatspi.ROLE_TOGGLE_BUTTON)))
        record.queryAction().doAction(0)
        # The meter rises with the voice and falls when it ends; then the recording is stopped.
        level = find_accessible(dialog, named("Level", pyatspi.ROLE_LEVEL_BAR))
        value = level.queryValue()
        self.assertTrue(wait_for(lambda: value.currentValue > 0.03, 10), "the meter moved with the voice")
        screenshot("my-voice-recording")
        self.assertTrue(wait_for(lambda: value.currentValue < 0.01, 10), "the voice ended")
        record.queryAction().doAction(0)
        self.assertTrue(voxtrel.wait_log('msg="own recording stored" id="cq"'), voxtrel.log)
        stored = next((voxtrel.home / "data").rglob("voice/cq.wav"))
        self.assertGreater(stored.stat().st_size, 44 + 2 * SAMPLE_RATE // 2)
        self.assertIsNotNone(wait_for(lambda: find_accessible(
            dialog, lambda node: (node.name or "").startswith("Recorded, 0.")), 5))
        screenshot("my-voice-recorded")

        # TU recorded by holding its function key (F3) while speaking.
        dialog_window = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "My voice").split(), 5)
        run("xdotool", "windowfocus", "--sync", dialog_window[-1])
        run("xdotool", "keydown", "F3")
        self.assertTrue(wait_for(lambda: value.currentValue > 0.03, 10), "recording while F3 is held")
        self.assertTrue(wait_for(lambda: value.currentValue < 0.01, 10))
        run("xdotool", "keyup", "F3")
        self.assertTrue(voxtrel.wait_log('msg="own recording stored" id="tu"'), voxtrel.log)
        find_accessible(dialog, named("Close", pyatspi.ROLE_PUSH_BUTTON)).queryAction().doAction(0)

        # A run: F1 sends his CQ, which is his recording.
        find_accessible(app, named("RUN", pyatspi.ROLE_PUSH_BUTTON)).queryAction().doAction(0)
        self.assertTrue(voxtrel.wait_log('msg="Training started"'), voxtrel.log)
        run("xdotool", "windowfocus", "--sync", window)
        before = sound.stat().st_size
        run("xdotool", "key", "F1")
        wait_for(lambda: sound.stat().st_size > before + 2 * 2 * SAMPLE_RATE, 10)
        heard = array.array("h")
        with sound.open("rb") as captured:
            captured.seek(before - before % 2)
            heard.frombytes(captured.read(2 * 2 * SAMPLE_RATE))
        tenth = SAMPLE_RATE // 10
        shares = [tone_share(heard[i:i + tenth]) for i in range(0, len(heard) - tenth, tenth)]
        self.assertGreater(max(shares), 0.8, "his recorded CQ went to the device")

    def test_a_fifo_and_a_huge_file_among_the_recordings_neither_hang_the_start_nor_the_run(self):
        import os
        import pyatspi

        def prepare(home):
            with_settings('{"setting_station_callsign": "DL1ABC", "setting_contest_duration": 1}')(home)
            voice = home / "data" / "com.voxtrel.app" / "voice"
            (voice / "spell").mkdir(parents=True)
            os.mkfifo(voice / "cq.wav")
            with (voice / "spell" / "A.wav").open("wb") as huge:
                huge.truncate(2 << 30)

        voxtrel = self.start(prepare=prepare)
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log)
        self.assertIn('reason="not a regular file"', voxtrel.log)
        self.assertIn('reason="larger than 24 MB"', voxtrel.log)
        ui = desktop_support.Window(self, voxtrel)
        ui.find_where(lambda node: "cq.wav: not a regular file" in (node.name or ""), timeout=10)
        screenshot("recordings-not-used")
        ui.press("RUN")
        self.assertTrue(voxtrel.wait_log('msg="Training started"'), voxtrel.log)
        ui.press("STOP")
        self.assertTrue(voxtrel.wait_log('msg="review shown"'), voxtrel.log)
        ui.press("Close", ui.find("Training review", pyatspi.ROLE_ALERT))

        # My voice reads them off the window's loop and shows each as not recorded.
        ui.press("My voice")
        dialog = ui.find("My voice", pyatspi.ROLE_DIALOG, timeout=10)
        ui.find("Generated voice", root=dialog, timeout=10)
        ui.find("Generated voice (file not used: not a regular file)", root=dialog)
        self.assertIsNone(find_accessible(dialog, named("Reading…")))
        screenshot("my-voice-with-hostile-recordings")

if __name__ == "__main__":
    desktop_support.main(sys.argv)
