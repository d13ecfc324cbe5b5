#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures the voice clip tree the way a contester would hear it, with an independent recogniser.

Usage: tools/check_voices.py [--voice-dir assets/voice] [--sets US JP ...]   (as root it installs what it needs from Debian)

For each set it reports:
  heard   how many of the 36 spelling clips (ICAO letters and digits) pocketsphinx, with the US English
          model and a grammar of just those 36 words, hears as the word they are;
  names   how many of the Name clips (one per first name of assets/names/first_names.txt) it hears as their
          name, with a grammar of just the names. Reported, with no goal: among some 200 short names the
          recogniser confuses many even in the synthesisers' own unprocessed output (Dan and Ben, Rob and Bob,
          Kim and Jim), so a goal would measure it more than the clips;
  loudness  the RMS level of the set's speech in dBFS (silence between words left out);
  pace    the seconds a caller of the set takes to spell six-character calls, clip after clip as the program
          joins them (the mean over a fixed list of calls);
  edges   how many of the set's clips (all kinds) start or end at speech level: the 20 ms just inside the
          5 ms fade within 6 dB of the clip's speech loudness, a click where clips are joined.
It exits non-zero when a set misses its goal: every spelling clip heard right for Global, US and UK, at least
33 of 36 for the later North American speakers (Ned, Sally), at least 30 of 36 for the accented sets; every set's loudness within 1 dB of every other's; 2.0 to 3.5 s for a call
(callers only; the operator does not spell callers' calls); no clip starting or ending at speech level.
A tool for whoever makes the clips, not a dependency of the program.
"""
import argparse
import array
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

from generate_voices import NAMES, edges_at_speech_level

ROOT = Path(__file__).resolve().parent.parent
PACKAGES = ["python3-pocketsphinx", "pocketsphinx-en-us", "sox"]
MODEL = Path("/usr/share/pocketsphinx/model/en-us")
ICAO = ["alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india", "juliet", "kilo", "lima",
        "mike", "november", "oscar", "papa", "quebec", "romeo", "sierra", "tango", "uniform", "victor", "whiskey",
        "x-ray", "yankee", "zulu"]
DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
CALLS = ["DL1ABC", "JA1XYZ", "UA9QRS", "VU2JKL", "K4MNOP", "G3WTFV", "W1AW", "EA8ZZ"]
from generate_voices import SETS as VOICE_SETS  # noqa: E402

SETS = list(VOICE_SETS)
# Every spelling clip heard right for the operator and the first native sets; nearly every one for the
# later native speakers; 30 of 36 for an accent.
GOALS = {name: 30 for name in SETS} | {"Global": 36, "US": 36, "UK": 36, "Ned": 33, "Sally": 33}
LOUDNESS_SPREAD_DB = 1.0
PACE = (2.0, 3.5)
SILENCE = 0.02  # below this fraction of full scale a 10 ms block is a pause


def ensure_tools():
    try:
        import pocketsphinx  # noqa: F401
        if shutil.which("sox") and MODEL.exists():
            return
    except ImportError:
        pass
    if os.geteuid() != 0:
        sys.exit("Install first: apt-get install " + " ".join(PACKAGES))
    subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", *PACKAGES], check=True,
                   env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})


def samples(path):
    with wave.open(str(path), "rb") as clip:
        data = array.array("h")
        data.frombytes(clip.readframes(clip.getnframes()))
        return data, clip.getframerate()


def speech_rms(paths):
    """The RMS of every 10 ms block above the pause threshold, over all the clips, in dBFS."""
    total, count = 0.0, 0
    for path in paths:
        data, rate = samples(path)
        block = rate // 100
        for start in range(0, len(data) - block + 1, block):
            chunk = data[start:start + block]
            energy = sum(s * s for s in chunk) / block
            if math.sqrt(energy) >= SILENCE * 32768:
                total += energy
                count += 1
    return 10 * math.log10(total / count / (32768 * 32768)) if count else float("-inf")


def duration(path):
    data, rate = samples(path)
    return len(data) / rate


def call_seconds(voice_set):
    letters = voice_set / "ICAO"
    digits = voice_set / "Number"
    spelled = []
    for call in CALLS:
        parts = [(digits / f"{c}.wav") if c.isdigit() else (letters / f"{c}.wav") for c in call]
        # Scaled to six characters, so every call counts alike.
        spelled.append(sum(duration(part) for part in parts) * 6 / len(call))
    return sum(spelled) / len(spelled)


class Recogniser:
    """Hears a clip as one of `words`, and nothing else."""

    def __init__(self, workdir, words, grammar_name):
        from pocketsphinx import Decoder
        dictionary = workdir / f"{grammar_name}.dict"
        entries = {}
        for line in (MODEL / "cmudict-en-us.dict").read_text().splitlines():
            word, _, phones = line.partition(" ")
            base = word.split("(")[0]
            if base in words:
                entries.setdefault(word, phones)
        dictionary.write_text("".join(f"{word} {phones}\n" for word, phones in entries.items()))
        missing = set(words) - {word.split("(")[0] for word in entries}
        if missing:
            sys.exit("Not in the recogniser's dictionary: " + " ".join(sorted(missing)))
        grammar = workdir / f"{grammar_name}.gram"
        grammar.write_text(f"#JSGF V1.0;\ngrammar {grammar_name};\npublic <word> = " + " | ".join(words) + " ;\n")
        config = Decoder.default_config()
        config.set_string("-hmm", str(MODEL / "en-us"))
        config.set_string("-dict", str(dictionary))
        config.set_string("-jsgf", str(grammar))
        config.set_string("-logfn", os.devnull)
        self.decoder = Decoder(config)
        self.workdir = workdir

    def hear(self, path):
        raw = self.workdir / "clip.raw"
        # Dither with a fixed seed: the same clip is always heard the same way, and the padding is not
        # digital silence, on which the recogniser stumbles.
        subprocess.run(["sox", "-R", str(path), "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw",
                        str(raw), "pad", "0.3", "0.3"], check=True)
        self.decoder.start_utt()
        self.decoder.process_raw(raw.read_bytes(), False, True)
        self.decoder.end_utt()
        hypothesis = self.decoder.hyp()
        return hypothesis.hypstr if hypothesis else ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voice-dir", type=Path, default=ROOT / "assets" / "voice")
    parser.add_argument("--sets", nargs="+", choices=SETS, default=SETS)
    options = parser.parse_args()
    ensure_tools()
    failures = []
    loudness = {}
    with tempfile.TemporaryDirectory() as temporary:
        recogniser = Recogniser(Path(temporary), ICAO + DIGITS, "spelling")
        names = [name.lower() for name in NAMES]
        name_recogniser = Recogniser(Path(temporary), names, "names")
        print(f"{'set':8} {'heard':>7} {'names':>9} {'loudness':>10} {'6-char call':>12} {'edges':>6}  misheard")
        for name in options.sets:
            voice_set = options.voice_dir / name
            clips = [(voice_set / "ICAO" / f"{letter}.wav", word) for letter, word in zip("ABCDEFGHIJKLMNOPQRSTUVWXYZ", ICAO)]
            clips += [(voice_set / "Number" / f"{digit}.wav", word) for digit, word in enumerate(DIGITS)]
            misheard = []
            for path, word in clips:
                heard = recogniser.hear(path)
                if heard != word:
                    misheard.append(f"{path.stem}→{heard or '-'}")
            right = len(clips) - len(misheard)
            misheard_names = []
            for first_name in names:
                heard = name_recogniser.hear(voice_set / "Name" / f"{first_name.upper()}.wav")
                if heard != first_name:
                    misheard_names.append(f"{first_name.upper()}→{heard.upper() or '-'}")
            names_right = len(names) - len(misheard_names)
            loudness[name] = speech_rms(path for path, _ in clips)
            pace = call_seconds(voice_set)
            edges = sum(1 for path in sorted(voice_set.glob("*/*.wav")) if any(edges_at_speech_level(samples(path)[0])))
            print(f"{name:8} {right:>4}/36 {names_right:>4}/{len(names):<4} {loudness[name]:>7.1f} dB {pace:>10.2f} s "
                  f"{edges:>6}  {' '.join(misheard + misheard_names)}")
            if edges:
                failures.append(f"{name}: {edges} clips start or end at speech level")
            if right < GOALS[name]:
                failures.append(f"{name}: {right} of 36 heard right, goal {GOALS[name]}")
            if name != "Global" and not PACE[0] <= pace <= PACE[1]:
                failures.append(f"{name}: a six-character call takes {pace:.2f} s, goal {PACE[0]}–{PACE[1]} s")
    spread = max(loudness.values()) - min(loudness.values())
    print(f"loudness spread: {spread:.1f} dB (goal: within {LOUDNESS_SPREAD_DB:.0f} dB)")
    if spread > LOUDNESS_SPREAD_DB:
        failures.append(f"loudness spread {spread:.1f} dB")
    for failure in failures:
        print("below the goal:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
