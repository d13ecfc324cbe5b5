#!/usr/bin/env python3
"""Builds the voice clip tree assets/voice/<set>/<kind>/<NAME>.wav with open speech synthesisers.

Usage: tools/generate_voices.py [--sets US JP ...] [--output DIR]
       (as root it installs the synthesisers it needs from Debian; without --sets every set is made anew)

Sets and voices (each accent is its own synthesiser voice, pitch and pace; where the synthesiser speaks
the accent's language, the English words are written in that language's script so they come out with
its pronunciation):
  Global  the operator: festival, cmu_us_slt_arctic_hts (US English, female)
  US      flite, rms (US English, male)
  UK      flite, awb (Scottish English, male), pitch lowered
  RU      festival, msu_ru_nsh_clunits (Russian, male), words in Cyrillic
  IN      festival, hindi_NSK_diphone (Hindi, male), words in Devanagari
  JP      espeak-ng, ja (Japanese), words in katakana, higher pitch

Every clip is then resampled to 24,000 Hz mono 16-bit, freed of hum and DC offset (one voice has it), trimmed of leading and trailing silence, sped
up to an on-air pace, faded in and out over 5 ms, normalised to peaks of -3 dBFS and written with a
plain 44-byte WAV header.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "assets" / "voice"
PACKAGES = ["espeak-ng", "flite", "festival", "festvox-us-slt-hts", "festvox-ru", "festvox-hi-nsk", "sox"]
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
ALPHABET_LETTERS = "DEGHKOPST"
COMMON = ["CQ", "EXCH", "5_9", "ROGER_YOU_ARE_59", "NR", "TU_QRZ", "AGN", "BEFORE", "NO_COPY", "PORTABLE"]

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
               "thank you, Q R Z?", "say again?", "worked before", "no copy", "portable"],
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
               "сэнк ю, кью ар зэд?", "сэй эгэйн?", "уоркт бифор", "ноу копи", "портабл"],
}

# Devanagari without nukta signs, which the Hindi diphone voice cannot take.
HINDI = {
    "Number": ["जीरो", "वन", "टू", "थ्री", "फोर", "फाइव", "सिक्स", "सेवन", "एट", "नाइन"],
    "ICAO": ["अल्फा", "ब्रावो", "चार्ली", "डेल्टा", "इको", "फॉक्सट्रॉट", "गोल्फ", "होटल", "इंडिया", "जूलियट", "किलो",
             "लीमा", "माइक", "नवंबर", "ऑस्कर", "पापा", "क्यूबेक", "रोमियो", "सिएरा", "टैंगो", "यूनिफॉर्म", "विक्टर",
             "व्हिस्की", "एक्स रे", "यैंकी", "जूलू"],
    "Location": ["अमेरिका", "बोस्टन", "कनाडा", "डेनमार्क", "इंग्लैंड", "फ्रांस", "जर्मनी", "होनोलूलू", "इटली", "जापान",
                 "किलोवाट", "लंदन", "मेक्सिको", "नॉर्वे", "ओंटारियो", "पुर्तगाल", "क्यूबेक", "रेडियो", "सैंटियागो",
                 "टोक्यो", "यूनाइटेड", "विक्टोरिया", "वॉशिंगटन", "एक्स रे", "योकोहामा", "जांजीबार"],
    "Alphabet": ["डेविड", "एडवर्ड", "जॉर्ज", "हेनरी", "किंग", "ओशन", "पीटर", "शुगर", "टॉमी"],
    "Common": ["सी क्यू कॉन्टेस्ट", "फाइव नाइन", "फाइव नाइन", "रॉजर, यू आर फाइव नाइन", "योर नंबर?",
               "थैंक यू, क्यू आर जेड?", "से अगेन?", "वर्क्ड बिफोर", "नो कॉपी", "पोर्टेबल"],
}

JAPANESE = {
    "Number": ["ゼロ", "ワン", "ツー", "スリー", "フォー", "ファイブ", "シックス", "セブン", "エイト", "ナイン"],
    "ICAO": ["アルファ", "ブラボー", "チャーリー", "デルタ", "エコー", "フォックストロット", "ゴルフ", "ホテル", "インディア",
             "ジュリエット", "キロ", "リマ", "マイク", "ノベンバー", "オスカー", "パパ", "ケベック", "ロメオ", "シエラ",
             "タンゴ", "ユニフォーム", "ビクター", "ウイスキー", "エックスレイ", "ヤンキー", "ズールー"],
    "Location": ["アメリカ", "ボストン", "カナダ", "デンマーク", "イングランド", "フランス", "ジャーマニー", "ホノルル",
                 "イタリー", "ジャパン", "キロワット", "ロンドン", "メキシコ", "ノルウェー", "オンタリオ", "ポルトガル",
                 "ケベック", "レディオ", "サンチャゴ", "トウキョウ", "ユナイテッド", "ビクトリア", "ワシントン", "エックスレイ",
                 "ヨコハマ", "ザンジバル"],
    "Alphabet": ["デイビッド", "エドワード", "ジョージ", "ヘンリー", "キング", "オーシャン", "ピーター", "シュガー", "トミー"],
    "Common": ["シーキュー コンテスト", "ファイブ ナイン", "ファイブ ナイン", "ラジャー ユー アー ファイブ ナイン", "ユア ナンバー",
               "サンキュー キューアールゼット", "セイ アゲイン", "ワークト ビフォー", "ノー コピー", "ポータブル"],
}

# Set: (engine, voice, words, sox effects for pitch and pace).
SETS = {
    "Global": ("festival", "cmu_us_slt_arctic_hts", ENGLISH, ["tempo", "-s", "1.15"]),
    "US": ("flite", "rms", ENGLISH, ["tempo", "-s", "1.05"]),
    "UK": ("flite", "awb", ENGLISH, ["pitch", "-150", "tempo", "-s", "1.0"]),
    "RU": ("festival", "msu_ru_nsh_clunits", RUSSIAN, ["tempo", "-s", "1.1"]),
    "IN": ("festival", "hindi_NSK_diphone", HINDI, ["pitch", "120"]),
    "JP": ("espeak-ng", "ja", JAPANESE, ["pitch", "200", "tempo", "-s", "1.0"]),
}

# The operator needs only phrases, digits and ICAO letters.
GLOBAL_KINDS = ["Common", "Number", "ICAO"]
ACCENT_KINDS = ["Common", "Number", "ICAO", "Location", "Alphabet"]


def clip_names(kind):
    if kind == "Common":
        return COMMON
    if kind == "Number":
        return [str(d) for d in range(10)]
    if kind == "Alphabet":
        return list(ALPHABET_LETTERS)
    return list(LETTERS)


def ensure_tools():
    missing = [tool for tool in ("espeak-ng", "flite", "festival", "sox") if shutil.which(tool) is None]
    voices = [Path("/usr/share/festival/voices/us/cmu_us_slt_arctic_hts"),
              Path("/usr/share/festival/voices/russian/msu_ru_nsh_clunits"),
              Path("/usr/share/festival/voices/hindi/hindi_NSK_diphone")]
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


def finish(raw, target, effects):
    """Resample, trim, pace, fade and normalise one clip, then write it with a 44-byte header."""
    trimmed = raw.with_suffix(".trimmed.wav")
    shaped = raw.with_suffix(".shaped.wav")
    trim = ["silence", "1", "0.01", "1%", "reverse", "silence", "1", "0.01", "1%", "reverse"]
    subprocess.run(["sox", str(raw), "-r", "24000", "-c", "1", "-b", "16", str(trimmed),
                    "highpass", "80", "gain", "-n", "-3", *trim, *effects, "rate", "24000"], check=True)
    # A second pass: the fade-out needs the final length, which trimming leaves unknown to sox.
    subprocess.run(["sox", str(trimmed), str(shaped), "fade", "t", "0.005", "-0", "0.005", "gain", "-n", "-3"],
                   check=True)
    with wave.open(str(shaped), "rb") as source:
        if (source.getnchannels(), source.getsampwidth(), source.getframerate()) != (1, 2, 24000):
            sys.exit(f"{shaped} is not 24 kHz mono 16-bit")
        frames = source.readframes(source.getnframes())
    if len(frames) < 2400:
        sys.exit(f"{target} is shorter than 50 ms: the synthesiser said nothing")
    target.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(target), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(24000)
        out.writeframes(frames)


def main():
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--sets", nargs="+", choices=list(SETS), default=list(SETS))
    parser.add_argument("--output", type=Path, default=OUTPUT)
    options = parser.parse_args()
    ensure_tools()
    for voice_set in options.sets:
        if (options.output / voice_set).exists():
            shutil.rmtree(options.output / voice_set)
    with tempfile.TemporaryDirectory() as temporary:
        workdir = Path(temporary)
        for voice_set in options.sets:
            engine, voice, words, effects = SETS[voice_set]
            kinds = GLOBAL_KINDS if voice_set == "Global" else ACCENT_KINDS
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
