#!/usr/bin/env python3
"""Builds the voice clip tree assets/voice/<set>/<kind>/<NAME>.wav with open speech synthesisers.

Usage: tools/generate_voices.py [--sets US JP ...] [--kinds Name ...] [--output DIR]
       (as root it installs the synthesisers it needs from Debian; without --sets every set is made anew)
       --kinds makes only the clips of those kinds anew (each kind's directory replaced, every other clip
       left as it is, byte for byte): `--kinds Name` after a change to assets/names/first_names.txt.

Kinds: Common (phrases), Number (digits), ICAO (letters), Location and Alphabet (the callers' other ways of
spelling a letter), Name (a first name, as NAQP callers and the operator send it: one clip per name of
assets/names/first_names.txt, spoken as a word in ordinary capitalisation, "Bob"; not respelt for an
accent, and held to no recogniser goal, see tools/check_voices.py).

Sets and voices (each its own synthesiser voice, pitch and pace; an accent is written into the words,
and every respelling was kept only where tools/check_voices.py still hears the word):
  Global  the operator: flite, kal16 (US English, male)
  US      flite, rms (US English, male)
  UK      flite, awb (Scottish English, male), pitch lowered
  RU      festival, msu_ru_nsh_clunits (Russian, male), the English words in Cyrillic (names written
          in Cyrillic by in_cyrillic)
  IN      espeak-ng, en+m5 (English), Indian English spellings, pitch lowered, brisk
  JP      espeak-ng, en-us+m6 (US English), Japanese English spellings, pitch raised

Every clip is then resampled to 24,000 Hz mono 16-bit, freed of hum and DC offset (one voice has it),
trimmed of leading and trailing silence, sped up to an on-air pace, faded in and out over 5 ms, brought to
a speech loudness of -16 dBFS RMS (peaks softly held under -1 dBFS), eased in or out over a longer fade
where the voice still starts or ends at speech level (a click at every join otherwise), and written with a
plain 44-byte WAV header.

       tools/generate_voices.py --ease-edges [--output DIR]
       eases the edges of the clips already in the tree, without synthesising anything anew.
"""
import array
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "assets" / "voice"
PACKAGES = ["espeak-ng", "flite", "festival", "festvox-ru", "sox"]
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
SPEECH_RMS_DBFS = -16.0
SPEECH_THRESHOLD = 0.02
ALPHABET_LETTERS = "DEGHKOPST"
COMMON = ["CQ", "EXCH", "5_9", "ROGER_YOU_ARE_59", "NR", "TU_QRZ", "AGN", "BEFORE", "NO_COPY", "PORTABLE", "CALL"]
NAMES_FILE = ROOT / "assets" / "names" / "first_names.txt"


def first_names(path=NAMES_FILE):
    """The names of the list the program reads too (a '#' line is a comment), in its order."""
    lines = path.read_text(encoding="ascii").splitlines()
    return [line.strip() for line in lines if line.strip() and not line.startswith("#")]


NAMES = first_names()

ENGLISH = {
    "Number": "zero one two three four five six seven eight nine".split(),
    "ICAO": ["Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel", "India", "Juliet", "Kilo",
             "Lima", "Mike", "November", "Oscar", "Papa", "Kebeck", "Romeo", "Sierra", "Tango", "Uniform",
             "Victor", "Whiskey", "X ray", "Yankee", "Zulu"],
    "Location": ["America", "Boston", "Canada", "Denmark", "England", "France", "Germany", "Honolulu", "Italy",
                 "Japan", "Kilowatt", "London", "Mexico", "Norway", "Ontario", "Portugal", "Kebeck", "Radio",
                 "Santiago", "Tokyo", "United", "Victoria", "Washington", "X ray", "Yokohama", "Zanzibar"],
    "Alphabet": ["David", "Edward", "George", "Henry", "King", "Ocean", "Peter", "Sugar", "Tommy"],
    "Common": ["C Q contest", "five nine", "five nine", "roger, you are five nine", "your number?",
               "thank you, Q R Z?", "say again?", "worked before", "no copy", "portable", "your call?"],
    "Name": [name.capitalize() for name in NAMES],
}

RUSSIAN = {
    "Number": "зиро уан ту фри фор файв сикс сэвэн эйт найн".split(),
    "ICAO": ["альфа", "браво", "чарли", "дельта", "эко", "фокстрот", "гольф", "хотэл", "индия", "джульет", "кило",
             "лима", "майк", "новэмбэр", "оскар", "папа", "кебек", "ромео", "сьерра", "танго", "юниформ",
             "виктор", "виски", "экс рэй", "янки", "зулу"],
    "Location": ["америка", "бостон", "канада", "дэнмарк", "инглэнд", "франс", "джермани", "гонолулу", "итали",
                 "джапан", "киловат", "лондон", "мексико", "норвэй", "онтарио", "португал", "кебек", "рэйдио",
                 "сантьяго", "токио", "юнайтэд", "виктория", "вашингтон", "экс рэй", "йокогама", "занзибар"],
    "Alphabet": ["дэйвид", "эдвард", "джордж", "хэнри", "кинг", "оушен", "питер", "шугар", "томми"],
    "Common": ["си кью контэст", "файв найн", "файв найн", "роджер, ю ар файв найн", "ё намбер?",
               "сэнк ю, кью ар зэд?", "сэй эгэйн?", "уоркт бифор", "ноу копи", "портабл", "ё колл?"],
}

# English spelling to Cyrillic, tried longest first, so that the Russian voice says an English name about as
# an American would. Spelling rules are rough for names; CYRILLIC_NAMES holds the ones they get wrong.
CYRILLIC_SPELLINGS = [
    ("tch", "ч"), ("sh", "ш"), ("ch", "ч"), ("ph", "ф"), ("th", "т"), ("ck", "к"), ("qu", "кв"), ("gh", ""),
    ("ee", "и"), ("ea", "и"), ("ei", "и"), ("ew", "ю"), ("oo", "у"), ("ou", "ау"), ("ay", "эй"), ("ai", "эй"),
    ("ey", "эй"), ("oy", "ой"), ("oi", "ой"), ("aw", "о"), ("au", "о"), ("ow", "ау"), ("wh", "у"),
    ("ar", "ар"), ("or", "ор"), ("er", "эр"), ("ir", "ёр"), ("ur", "ёр"),
    ("ll", "лл"), ("ss", "сс"), ("nn", "нн"), ("rr", "рр"), ("tt", "тт"), ("dd", "дд"), ("bb", "бб"), ("mm", "мм"),
]
CYRILLIC_LETTERS = {
    "b": "б", "c": "к", "d": "д", "f": "ф", "g": "г", "h": "х", "j": "дж", "k": "к", "l": "л", "m": "м", "n": "н",
    "p": "п", "r": "р", "s": "с", "t": "т", "v": "в", "w": "у", "x": "кс", "z": "з",
    "a": "э", "e": "э", "i": "и", "o": "о", "u": "а", "y": "и",  # short vowels: Brad, Ben, Jim, Bob, Bud
}
# A vowel before one consonant and a final e: Dave, Steve, Mike, Rose, Luke.
CYRILLIC_LONG_VOWELS = {"a": "эй", "e": "и", "i": "ай", "o": "оу", "u": "ю", "y": "ай"}
CYRILLIC_NAMES = {
    "AARON": "эрон", "BERT": "бёрт", "BRIAN": "брайан", "CHARLES": "чарлз", "CHRIS": "крис", "DIANE": "дайэн",
    "DOUG": "даг", "DUANE": "дуэйн", "DWIGHT": "дуайт", "EARL": "ёрл", "GUY": "гай", "HANS": "ханс", "HERB": "хёрб",
    "IVAN": "иван", "JAMES": "джеймс", "JESSE": "джесси", "JOAN": "джоун", "JUAN": "хуан", "JUDY": "джуди",
    "JULIE": "джули", "KENJI": "кэндзи", "KLAUS": "клаус", "LEO": "лио", "LLOYD": "лойд", "LOU": "лу",
    "MARIO": "марио", "MILES": "майлз", "OWEN": "оуэн", "PIERRE": "пьер", "RAVI": "рави", "ROSE": "роуз",
    "RUTH": "рут", "RYAN": "райан", "SARAH": "сэра", "STU": "сту", "SUE": "су", "SUSAN": "сьюзан", "TARO": "таро",
    "TYLER": "тайлер", "WALT": "уолт", "WARREN": "уоррен", "YURI": "юрий",  # Ivan and Yuri said the Russian way
}


def in_cyrillic(name):
    """An English first name ("STEVE") as the Russian voice must read it to say it ("стив")."""
    if name in CYRILLIC_NAMES:
        return CYRILLIC_NAMES[name]
    word = name.lower()
    vowels = "aeiouy"
    out = []
    i = 0
    while i < len(word):
        rest = word[i:]
        if len(rest) == 3 and rest[0] in vowels and rest[1] not in vowels and rest[2] == "e":
            out.append(CYRILLIC_LONG_VOWELS[rest[0]] + ("с" if rest[1] == "c" else CYRILLIC_LETTERS[rest[1]]))
            break
        if i > 0 and rest in ("e", "y", "a"):  # silent e (Jesse), Andy, Linda
            out.append({"e": "", "y": "и", "a": "а"}[rest])
            break
        # An h after a vowel only lengthens it: Sarah, John.
        if rest[0] == "h" and i > 0 and word[i - 1] in vowels and (len(rest) == 1 or rest[1] not in vowels):
            i += 1
            continue
        if rest[0] in "cg" and len(rest) > 1 and rest[1] in "eiy":  # Vince, Gene
            out.append("с" if rest[0] == "c" else "дж")
            i += 1
            continue
        for spelling, sound in CYRILLIC_SPELLINGS:
            # A vowel and r before another vowel or r is no r-coloured vowel: Jerry, Carol, Mario.
            r_coloured = spelling.endswith("r") and spelling[0] in vowels
            if rest.startswith(spelling) and not (r_coloured and len(rest) > 2 and rest[2] in vowels + "r"):
                out.append(sound)
                i += len(spelling)
                break
        else:
            out.append(CYRILLIC_LETTERS[rest[0]])
            i += 1
    return "".join(out)


RUSSIAN["Name"] = [in_cyrillic(name) for name in NAMES]


def respelled(words, spellings):
    """The English words with some written as the accent says them. Each respelling was kept only where
    the recogniser of tools/check_voices.py still hears the word: the accent colours, it does not hide."""
    return {kind: [spellings.get(word, word) for word in texts] for kind, texts in words.items()}


# Japanese English: final vowels after consonants, r for l, long vowels.
JAPANESE_ENGLISH = respelled(ENGLISH, {
    "Charlie": "Chaarii", "Delta": "Deruta", "Echo": "Ekko", "Golf": "Golfu", "India": "Indiya", "Lima": "Rima",
    "Oscar": "Oscaa", "Papa": "Pahpa", "Romeo": "Romio", "Sierra": "Shierra", "Uniform": "Yunifoom",
    "Yankee": "Yankii", "zero": "zeero", "one": "wan", "seven": "sebun",
})

# Indian English: open vowels, v for w, t for th, j for z.
INDIAN_ENGLISH = respelled(ENGLISH, {
    "Whiskey": "Vhiskey", "three": "tree", "Foxtrot": "Foxtrat", "Papa": "Paapaa", "Sierra": "Seeyera",
    "Oscar": "Aaskar", "Charlie": "Chaarlee", "Delta": "Dalta", "Tango": "Taango", "Uniform": "Yooniform",
    "November": "Nowember", "Romeo": "Romiyo", "India": "Indiaa", "Juliet": "Jooliyet", "Kilo": "Keelo",
    "Lima": "Leema", "Echo": "Aeko", "Golf": "Gaalf", "Yankee": "Yaanki", "Zulu": "Julu", "nine": "nain",
    "six": "sicks", "two": "tu", "one": "vun", "Kebeck": "Quebec",
})

# The Russian voice reads Cyrillic; these spellings make it say the word the listener expects.
RUSSIAN = respelled(RUSSIAN, {
    "альфа": "алфа", "гольф": "голф", "хотэл": "хоутэл", "майк": "маайк", "кебек": "квебек", "экс рэй": "эксрэй",
    "фри": "сри", "сэвэн": "сэвн", "найн": "наайн", "чарли": "чаарли", "лима": "лиима",
})


# Set: (engine, voice, words, sox effects for pitch and pace).
SETS = {
    "Global": ("flite", "kal16", respelled(ENGLISH, {"Kebeck": "Quebec"}), ["tempo", "-s", "1.1"]),
    "US": ("flite", "rms", respelled(ENGLISH, {"Alpha": "Al fah"}), ["tempo", "-s", "1.05"]),
    "UK": ("flite", "awb", ENGLISH, ["pitch", "-150", "tempo", "-s", "1.0"]),
    "RU": ("festival", "msu_ru_nsh_clunits", RUSSIAN, ["tempo", "-s", "1.1"]),
    "IN": ("espeak-ng", "en+m5", INDIAN_ENGLISH, ["pitch", "-80", "tempo", "-s", "1.05"]),
    "JP": ("espeak-ng", "en-us+m6", JAPANESE_ENGLISH, ["pitch", "120", "tempo", "-s", "1.0"]),
}

# The operator needs only phrases, digits, ICAO letters and his own name.
GLOBAL_KINDS = ["Common", "Number", "ICAO", "Name"]
ACCENT_KINDS = ["Common", "Number", "ICAO", "Location", "Alphabet", "Name"]


def clip_names(kind):
    if kind == "Common":
        return COMMON
    if kind == "Number":
        return [str(d) for d in range(10)]
    if kind == "Alphabet":
        return list(ALPHABET_LETTERS)
    if kind == "Name":
        return NAMES
    return list(LETTERS)


def ensure_tools():
    missing = [tool for tool in ("espeak-ng", "flite", "festival", "sox") if shutil.which(tool) is None]
    voices = [Path("/usr/share/festival/voices/russian/msu_ru_nsh_clunits")]
    if not missing and all(v.exists() for v in voices):
        return
    if os.geteuid() != 0:
        sys.exit("Install first: apt-get install " + " ".join(PACKAGES))
    subprocess.run(["apt-get", "install", "-y", "-qq", *PACKAGES], check=True,
                   env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})


def scheme_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def synthesize(engine, voice, jobs, workdir):
    """jobs: list of (text, raw output path). Festival runs once per set to load its voice once."""
    if engine == "festival":
        script = workdir / "batch.scm"
        lines = [f"(voice_{voice})"]
        lines += [f"(utt.save.wave (utt.synth (Utterance Text {scheme_string(text)})) {scheme_string(str(out))})"
                  for text, out in jobs]
        script.write_text("\n".join(lines) + "\n", encoding="utf-8")
        subprocess.run(["festival", "-b", str(script)], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    else:
        for text, out in jobs:
            if engine == "flite":
                subprocess.run(["flite", "-voice", voice, "-t", text, "-o", str(out)], check=True)
            else:
                subprocess.run(["espeak-ng", "-v", voice, "-s", "165", "-w", str(out), text], check=True)
    for text, out in jobs:
        if not out.exists():
            sys.exit(f"{engine} {voice} made nothing for {text!r}")


def to_speech_loudness(frames):
    """Every clip at the same speech loudness (RMS of its 10 ms blocks above 2 % of full scale), so the
    sets match by loudness and not only by peak; the rare peaks that would pass -1 dBFS are rounded off."""
    samples = array.array("h")
    samples.frombytes(frames)
    block = 240
    energies = [sum(v * v for v in samples[i:i + block]) / block for i in range(0, len(samples) - block + 1, block)]
    speech = [e for e in energies if math.sqrt(e) >= SPEECH_THRESHOLD * 32768]
    if not speech:
        return frames
    gain = 10 ** (SPEECH_RMS_DBFS / 20) * 32768 / math.sqrt(sum(speech) / len(speech))
    ceiling = 10 ** (-1 / 20) * 32768
    shaped = array.array("h", (int(round(ceiling * math.tanh(v * gain / ceiling))) for v in samples))
    return shaped.tobytes()


EDGE_FADE_MS = 5
EDGE_WINDOW_MS = 20
EDGE_MARGIN_DB = 6.0
EASE_MS = [40, 60, 90, 120]
# Clips whose word the shortest mending fade spoils for the recogniser, with the fades (in, out) that keep it.
EASE_KEEPING_THE_WORD = {"JP/ICAO/L": (40, 120)}


def speech_level_db(samples, rate=24000):
    """The speech loudness of a clip: the mean energy of its 10 ms blocks above 2 % of full scale, in dBFS."""
    block = rate // 100
    energies = [sum(v * v for v in samples[i:i + block]) / block for i in range(0, len(samples) - block + 1, block)]
    speech = [e for e in energies if math.sqrt(e) >= SPEECH_THRESHOLD * 32768]
    return 10 * math.log10(sum(speech) / len(speech) / (32768 * 32768)) if speech else float("-inf")


def edges_at_speech_level(samples, rate=24000):
    """(starts, ends): whether the 20 ms just inside the 5 ms fade at each edge are within 6 dB of the clip's
    speech level, which is heard as a click where clips are joined."""
    fade = rate * EDGE_FADE_MS // 1000
    window = rate * EDGE_WINDOW_MS // 1000
    level = speech_level_db(samples, rate)

    def loud(chunk):
        energy = sum(v * v for v in chunk) / max(1, len(chunk))
        return energy > 0 and 10 * math.log10(energy / (32768 * 32768)) >= level - EDGE_MARGIN_DB

    return loud(samples[fade:fade + window]), loud(samples[len(samples) - fade - window:len(samples) - fade])


def faded(samples, at_start, ease_ms, rate=24000):
    """A copy with a rounded fade of `ease_ms` at the start or the end (at most two fifths of the clip)."""
    shaped = array.array("h", samples)
    length = min(rate * ease_ms // 1000, len(samples) * 2 // 5)
    for k in range(length):
        index = k if at_start else len(shaped) - 1 - k
        shaped[index] = int(round(shaped[index] * math.sin(math.pi / 2 * k / length) ** 2))
    return shaped


def eased(samples, rate=24000, clip=None):
    """The clip with a longer fade at each edge still at speech level: the shortest that mends it, or the
    ones that keep the word of `clip` ("<set>/<kind>/<name>")."""
    if clip in EASE_KEEPING_THE_WORD:
        ease_in, ease_out = EASE_KEEPING_THE_WORD[clip]
        return faded(faded(samples, True, ease_in, rate), False, ease_out, rate)
    shaped = array.array("h", samples)
    # Easing one edge moves the clip's speech level a little, which may bring the other edge to it: a
    # second round mends that.
    for _ in range(2):
        for edge, at_start in ((0, True), (1, False)):
            before = shaped
            for ease_ms in EASE_MS:
                if not edges_at_speech_level(shaped, rate)[edge]:
                    break
                shaped = faded(before, at_start, ease_ms, rate)
    return shaped


def write_clip(target, frames):
    """A 24 kHz mono 16-bit clip with a plain 44-byte header, replaced in one step."""
    target.parent.mkdir(parents=True, exist_ok=True)
    partial = target.with_suffix(".partial")
    with wave.open(str(partial), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(24000)
        out.writeframes(frames)
    partial.replace(target)


def ease_tree(output):
    mended = 0
    for path in sorted(output.glob("*/*/*.wav")):
        with wave.open(str(path), "rb") as clip:
            samples = array.array("h")
            samples.frombytes(clip.readframes(clip.getnframes()))
        if any(edges_at_speech_level(samples)):
            write_clip(path, eased(samples, clip=path.relative_to(output).with_suffix("").as_posix()).tobytes())
            mended += 1
    print(f"{mended} clips eased")


def finish(raw, target, effects):
    """Resample, trim, pace, fade and normalise one clip, then write it with a 44-byte header."""
    trimmed = raw.with_suffix(".trimmed.wav")
    shaped = raw.with_suffix(".shaped.wav")
    # A low threshold: the soft onset of a word ("Echo", "Golf") is part of the word.
    trim = ["silence", "1", "0.01", "0.2%", "reverse", "silence", "1", "0.01", "0.2%", "reverse"]
    # -R: sox dithers with a fixed seed, so that a clip made again from the same text is the same clip.
    subprocess.run(["sox", "-R", str(raw), "-r", "24000", "-c", "1", "-b", "16", str(trimmed),
                    "highpass", "80", "gain", "-n", "-3", *trim, *effects, "rate", "24000"], check=True)
    # A second pass: the fade-out needs the final length, which trimming leaves unknown to sox.
    subprocess.run(["sox", "-R", str(trimmed), str(shaped), "fade", "t", "0.005", "-0", "0.005"], check=True)
    with wave.open(str(shaped), "rb") as source:
        if (source.getnchannels(), source.getsampwidth(), source.getframerate()) != (1, 2, 24000):
            sys.exit(f"{shaped} is not 24 kHz mono 16-bit")
        frames = to_speech_loudness(source.readframes(source.getnframes()))
    if len(frames) < 2400:
        sys.exit(f"{target} is shorter than 50 ms: the synthesiser said nothing")
    samples = array.array("h")
    samples.frombytes(frames)
    clip = "/".join(target.with_suffix("").parts[-3:])
    write_clip(target, eased(samples, clip=clip).tobytes())


def main():
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--sets", nargs="+", choices=list(SETS), default=list(SETS))
    parser.add_argument("--kinds", nargs="+", choices=ACCENT_KINDS)
    parser.add_argument("--output", type=Path, default=OUTPUT)
    parser.add_argument("--ease-edges", action="store_true")
    options = parser.parse_args()
    if options.ease_edges:
        ease_tree(options.output)
        return
    ensure_tools()

    def kinds_of(voice_set):
        kinds = GLOBAL_KINDS if voice_set == "Global" else ACCENT_KINDS
        return [kind for kind in kinds if options.kinds is None or kind in options.kinds]

    # A set made whole is made anew; with --kinds only those kinds' directories are, so that names dropped
    # from the list lose their clips and nothing else is touched.
    for voice_set in options.sets:
        stale = [options.output / voice_set] if options.kinds is None else \
            [options.output / voice_set / kind for kind in kinds_of(voice_set)]
        for directory in stale:
            if directory.exists():
                shutil.rmtree(directory)
    with tempfile.TemporaryDirectory() as temporary:
        workdir = Path(temporary)
        for voice_set in options.sets:
            engine, voice, words, effects = SETS[voice_set]
            kinds = kinds_of(voice_set)
            jobs = []
            targets = []
            for kind in kinds:
                for name, text in zip(clip_names(kind), words[kind]):
                    raw = workdir / f"{voice_set}-{kind}-{name}.raw.wav"
                    jobs.append((text, raw))
                    targets.append((raw, options.output / voice_set / kind / f"{name}.wav"))
            synthesize(engine, voice, jobs, workdir)
            for raw, target in targets:
                finish(raw, target, effects)
            print(f"{voice_set}: {len(targets)} clips ({engine} {voice})")


if __name__ == "__main__":
    main()
