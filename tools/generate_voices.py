#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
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
  Ned     festival, ked_diphone (US English, male): a second North American man
  Sally   flite, slt (US English, female): a North American woman
  Milan   festival, czech_machac (Czech, male), the English words in Czech spelling (ISO-8859-2)
  Petr    festival, czech_ph (Czech, male), the same
  Dita    festival, czech_dita (Czech, female), the same
  Greta   espeak-ng, en-us+f2 (US English, female), German English spellings, brisk
  Mikko   festival, hy_fi_mv_diphone (Finnish, male), the English words in Finnish spelling (Latin-1)
  Liisa   festival, suo_fi_lj_diphone (Finnish, female), the same
  Paolo   festival, pc_diphone (Italian, male), the English words in Italian spelling (Latin-1)
  Ona     festival, upc_ca_ona_hts (Catalan, female), the English words in Catalan spelling (Latin-1), her
          long quiet tails trimmed first
Names are said as written by every set but RU: no goal holds them, and the foreign voices' own letter-to-sound
rules give them an accent of their own.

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
PACKAGES = ["espeak-ng", "flite", "festival", "festlex-cmu", "festlex-poslex", "festvox-kdlpc16k", "festvox-ru",
            "festival-czech", "festvox-czech-dita", "festvox-czech-machac", "festvox-czech-ph", "festvox-suopuhe-lj",
            "festvox-suopuhe-mv", "festvox-itapc16k", "festlex-ifd", "festival-ca", "festvox-ca-ona-hts", "sox"]
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
SPEECH_RMS_DBFS = -16.0
SPEECH_THRESHOLD = 0.02
ALPHABET_LETTERS = "DEGHKOPST"
COMMON = ["CQ", "EXCH", "5_9", "ROGER_YOU_ARE_59", "NR", "TU_QRZ", "AGN", "BEFORE", "NO_COPY", "PORTABLE", "CALL", "NO", "CORRECTION"]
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
               "thank you, Q R Z?", "say again?", "worked before", "no copy", "portable", "your call?", "no",
               "correction"],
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
               "сэнк ю, кью ар зэд?", "сэй эгэйн?", "уоркт бифор", "ноу копи", "портабл", "ё колл?", "ноу", "корэкшн"],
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


def spelled_as(base, letters, digits, common=None, location=None, alphabet=None):
    """A set's words: the ICAO letters and the digits as its speaker says them (26 and 10 words), the
    phrases, places and other spelling words where given (else the English ones), names as written."""
    words = {kind: list(texts) for kind, texts in base.items()}
    words["ICAO"] = letters.split(",")
    words["Number"] = digits.split(",")
    for kind, texts in (("Common", common), ("Location", location), ("Alphabet", alphabet)):
        if texts:
            words[kind] = texts.split(",")
    for kind in ("ICAO", "Number", "Common", "Location", "Alphabet"):
        if len(words[kind]) != len(ENGLISH[kind]):
            sys.exit(f"{kind}: {len(words[kind])} words where {len(ENGLISH[kind])} are needed")
    return words


NORTH_AMERICAN = respelled(ENGLISH, {"Kebeck": "Quebec"})

# German English: w as v, th as s or z, a hard final consonant.
GERMAN_ENGLISH = spelled_as(
    ENGLISH,
    "Alfa,Brahvo,Tsharlie,Delta,Ekko,Fox trott,Gollf,Hotell,India,Djooliet,Keelo,Leema,Mike,Nowember,Oskar,Pahpa,"
    "Quebec,Romio,Sierra,Tengo,Yooniform,Victor,Viskey,Ex rai,Yenkee,Tsoolu",
    "Zeero,one,Tooh,Sree,Foah,Fife,Sicks,Zeven,Eyt,nine",
    common="C Q contest,fife nine,fife nine,rodger; you are fife nine,your nammber?,senk you; Q R Z?,say agenn?,"
           "vorked before,no coppy,portable,your call?,no,korrection",
    alphabet="Deyvid,Edvard,Dshordsh,Henry,King,Oshen,Peeter,Shugar,Tommy")

# The Czech voices read Czech spelling (written in ISO-8859-2): English said the way a Czech reads it.
CZECH_COMMON = ("sí kjú kontest,fajv najn,fajv najn,rodžr; jú ár fajv najn,jór nambr?,senk jú; kjú ár zed?,"
                "sej egejn?,vórkt bifór,nou kopi,pórtebl,jór kól?,nou,korekšn")
CZECH_LOCATION = ("Amerika,Bostn,Kenada,Denmark,Ingland,Frens,Džermeny,Honolulu,Itely,Džepen,Kilovat,Landn,"
                  "Meksikou,Nórvej,Ontério,Portugl,Kvebek,Rejdiou,Santiágo,Tókijo,Junajtid,Viktórija,Vošingtn,"
                  "Eks rej,Jokohama,Zenzibár")
CZECH_ALPHABET = "Dejvid,Edvrd,Džórdž,Henry,King,Oušn,Pítr,Šugr,Tomy"
CZECH_MACHAC = spelled_as(
    ENGLISH,
    "Elfa,Bravo,Čárlí,Delta,Eko,Fokstrot,Gólf,Houtel,Indyja,Džulijet,Kílo,Líma,Majk,Novembr,Oskar,Papa,Kvebek,"
    "Romio,Sijera,Tengou,Júniform,Viktr,Vyskí,Eks rej,Jenký,Zůlů",
    "Zírou,Van,Tú,Frí,Fór,Fajv,Siks,Sevn,Ejt,Najn", CZECH_COMMON, CZECH_LOCATION, CZECH_ALPHABET)
CZECH_PH = spelled_as(
    ENGLISH,
    "Alfa,Bravo,Čárlí,Delta,Eko,Fokstrot,Golf,Houtel,Indyja,Džulijet,Kilou,Líma,Majk,Novembr,Áskr,Papa,Kvebek,"
    "Romio,Sijera,Tengou,Júniform,Viktr,Vyskí,Eks rej,Jenký,Zůlů",
    "Zírou,Van,Tú,Trí,Fór,Fajv,Siks,Sevn,Ejt,Najn", CZECH_COMMON, CZECH_LOCATION, CZECH_ALPHABET)
CZECH_DITA = spelled_as(
    ENGLISH,
    "Alfa,Bravo,Čárlí,Delta,Eko,Fokstrót,Golf,Houtl,Indyja,Džulijet,Kilou,Líma,Majk,Novembr,Óskar,Pápa,Kvebek,"
    "Romio,Sijera,Tengou,Júniform,Viktor,Vyskí,Eks rej,Jenký,Zůlů",
    "Zírou,Van,Tú,Srí,Fór,Fáiv,Siks,Sevn,Ejt,Najn", CZECH_COMMON, CZECH_LOCATION, CZECH_ALPHABET)

# The Finnish voices read Finnish spelling (Latin-1): long vowels doubled, no voiced stops of their own.
FINNISH_COMMON = ("sii kjuu kontest,faiv nain,faiv nain,rodzer; juu aar faiv nain,joor nambör?,senk juu; kjuu aar "
                  "tset?,sei egein?,vöörkt bifoor,nou koppi,poortebol,joor kool?,nou,korekson")
FINNISH_LOCATION = ("Amerika,Boston,Kanada,Denmark,Inglant,Frans,Tsörmani,Honolulu,Itali,Tsäpän,Kilovatti,Lontoo,"
                    "Meksiko,Norja,Ontario,Portugal,Kvepek,Reidio,Santiago,Tokio,Junaitid,Viktoria,Vosington,"
                    "Eks rei,Jokohama,Sansibar")
FINNISH_ALPHABET = "Deivid,Edvard,Tsoortsi,Henri,King,Ousen,Piiter,Suker,Tommi"
FINNISH_MV = spelled_as(
    ENGLISH,
    "Alfa,Braavo,Tsaarli,Delta,Ekou,Fokstrot,Golf,Houtel,India,Tsuuliet,Kilo,Liima,Maik,Novemper,Ooskar,Paapa,"
    "Kvepek,Roomio,Sierra,Tankou,Juuniform,Viktor,Viski,Eks rei,Jenki,Suulu",
    "Siirou,Van,Tyy,Trii,Foor,Faivi,Siks,Seven,Eit,Nain", FINNISH_COMMON, FINNISH_LOCATION, FINNISH_ALPHABET)
FINNISH_LJ = spelled_as(
    ENGLISH,
    "Alfa,Braavo,Tsaarli,Delta,Ekou,Fokstrot,Golf,Houtel,India,Tsuuliet,Kiilo,Liima,Maik,Novemper,Oskar,Pappa,"
    "Kepek,Roomio,Sierra,Tanko,Juuniform,Viktor,Viski,Eks rei,Jenki,Suulu",
    "Siirou,Van,Tuu,Trii,Foor,Faiv,Siks,Seven,Eit,Nain", FINNISH_COMMON, FINNISH_LOCATION, FINNISH_ALPHABET)

# The Italian voice reads Italian spelling (Latin-1): c and ch before e and i, no h, final vowels.
ITALIAN = spelled_as(
    ENGLISH,
    "Alfa,Bravò,Ciarli,Delta,Ecò,Foxtrot,Golf,Otel,India,Giuliet,Chilo,Lima,Màik,Novembar,Oscar,Papa,Chebec,Romeo,"
    "Sièra,Tango,Iuniform,Victor,Uischi,Ecs rei,Ienchi,Zulù",
    "Ziro,Uan,Tu,Sri,For,Fàiv,Sics,Seven,Eit,Nain",
    common="si chiu contest,fàiv nàin,fàiv nàin,rogier; iu ar fàiv nàin,iòr namber?,tenc iu; chiu ar zed?,sei eghèin?,"
           "uorct bifòr,nou còpi,pòrtebol,iòr col?,nou,corècscion",
    location="America,Boston,Canada,Danimarca,Inghilterra,Francia,Germania,Onolulu,Italia,Giappone,Chilouat,Londra,"
             "Messico,Norvegia,Ontario,Portogallo,Chebec,Radio,Santiago,Tochio,Iunaited,Vittoria,Uoscinton,Ecs rei,"
             "Iocoama,Zanzibar",
    alphabet="Deivid,Eduard,Gior,Enri,Chin,Oscen,Piter,Sciugar,Tommi")

# The Catalan voice reads Catalan spelling (Latin-1).
CATALAN = spelled_as(
    ENGLISH,
    "Alfa,Bravo,Txarli,Delta,Eco,Foxtrot,Golf,Otel,Índia,Djúliet,Kilo,Lima,Maic,Novèmber,Òscar,Papa,Cuebec,Ròmeo,"
    "Sierra,Tango,Iúniform,Víctor,Uísqui,Ecs rei,Iànqui,Zulu",
    "Zírou,Uan,Tu,Trí,For,Faiv,Sics,Séven,Eit,Nain",
    common="si kiu contest,faiv nain,faiv nain,ròdger; iu ar faiv nain,iór nàmber?,tenk iu; kiu ar zed?,sei eguéin?,"
           "uòrkt bifór,nou còpi,pòrtabol,iór col?,nou,corécxon",
    location="Amèrica,Boston,Canadà,Dinamarca,Anglaterra,França,Alemanya,Honolulu,Itàlia,Japó,Kilovat,Londres,"
             "Mèxic,Noruega,Ontàrio,Portugal,Cuebec,Ràdio,Santiago,Tòquio,Iunàited,Victòria,Uàixington,Ecs rei,"
             "Iocohama,Zanzíbar",
    alphabet="Deivid,Èduard,Jordi,Enric,King,Oixen,Píter,Xúgar,Tòmmi")

# Catalan ona ends its words in long quiet tails: trimmed harder before the usual finishing.
HARD_TRIM = ["silence", "1", "0.1", "0.5%", "reverse", "silence", "1", "0.1", "0.5%", "reverse"]


class VoiceSet:
    """One speaker: the synthesiser and its voice, the words as he says them, the text encoding his
    synthesiser reads, and the sox effects (trim, pitch and pace) before the common finishing."""

    def __init__(self, engine, voice, words, effects, encoding="utf-8", pre_trim=(), loudness_offset_db=0.0):
        self.engine, self.voice, self.words, self.effects = engine, voice, words, effects
        self.encoding, self.pre_trim, self.loudness_offset_db = encoding, list(pre_trim), loudness_offset_db


# Sets of the six first speakers are named for their region; later ones for their speaker.
SETS = {
    "Global": VoiceSet("flite", "kal16", NORTH_AMERICAN, ["tempo", "-s", "1.1"]),
    "US": VoiceSet("flite", "rms", respelled(ENGLISH, {"Alpha": "Al fah"}), ["tempo", "-s", "1.05"]),
    "UK": VoiceSet("flite", "awb", ENGLISH, ["pitch", "-150", "tempo", "-s", "1.0"]),
    "RU": VoiceSet("festival", "msu_ru_nsh_clunits", RUSSIAN, ["tempo", "-s", "1.1"]),
    "IN": VoiceSet("espeak-ng", "en+m5", INDIAN_ENGLISH, ["pitch", "-80", "tempo", "-s", "1.05"]),
    "JP": VoiceSet("espeak-ng", "en-us+m6", JAPANESE_ENGLISH, ["pitch", "120", "tempo", "-s", "1.0"]),
    # A second North American man and a North American woman.
    "Ned": VoiceSet("festival", "ked_diphone", NORTH_AMERICAN, ["tempo", "-s", "1.05"], loudness_offset_db=0.4),
    "Sally": VoiceSet("flite", "slt", NORTH_AMERICAN, ["tempo", "-s", "1.05"], loudness_offset_db=-0.3),
    # Central Europe: two men and a woman.
    "Milan": VoiceSet("festival", "czech_machac", CZECH_MACHAC, ["tempo", "-s", "1.0"], "iso-8859-2"),
    "Petr": VoiceSet("festival", "czech_ph", CZECH_PH, ["tempo", "-s", "0.95"], "iso-8859-2"),
    "Dita": VoiceSet("festival", "czech_dita", CZECH_DITA, ["tempo", "-s", "1.0"], "iso-8859-2"),
    # A German-accented woman.
    "Greta": VoiceSet("espeak-ng", "en-us+f2", GERMAN_ENGLISH, ["tempo", "-s", "1.1"]),
    # The Nordic countries: a man and a woman.
    "Mikko": VoiceSet("festival", "hy_fi_mv_diphone", FINNISH_MV, ["tempo", "-s", "1.05"], "latin-1"),
    "Liisa": VoiceSet("festival", "suo_fi_lj_diphone", FINNISH_LJ, ["tempo", "-s", "1.0"], "latin-1"),
    # Southern Europe: a man.
    "Paolo": VoiceSet("festival", "pc_diphone", ITALIAN, ["tempo", "-s", "1.0"], "latin-1"),
    # Spain and Latin America: a woman.
    "Ona": VoiceSet("festival", "upc_ca_ona_hts", CATALAN, ["tempo", "-s", "1.0"], "latin-1", HARD_TRIM),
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
    voices = [Path("/usr/share/festival/voices/russian/msu_ru_nsh_clunits"),
              Path("/usr/share/festival/voices/catalan/upc_ca_ona_hts")]
    if not missing and all(v.exists() for v in voices):
        return
    if os.geteuid() != 0:
        sys.exit("Install first: apt-get install " + " ".join(PACKAGES))
    subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", *PACKAGES], check=True,
                   env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})


def scheme_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def synthesize(engine, voice, jobs, workdir, encoding="utf-8"):
    """jobs: list of (text, raw output path). Festival runs once per set to load its voice once, reading
    the text in the voice's own encoding."""
    if engine == "festival":
        script = workdir / "batch.scm"
        lines = [f"(voice_{voice})"]
        lines += [f"(utt.save.wave (utt.synth (Utterance Text {scheme_string(text)})) {scheme_string(str(out))})"
                  for text, out in jobs]
        script.write_text("\n".join(lines) + "\n", encoding=encoding)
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


def to_speech_loudness(frames, offset_db=0.0):
    """Every clip at the same speech loudness (RMS of its 10 ms blocks above 2 % of full scale), so the
    sets match by loudness and not only by peak; the rare peaks that would pass -1 dBFS are rounded off.
    `offset_db` evens out a voice whose softer syllables make it sound quieter or louder than the others."""
    samples = array.array("h")
    samples.frombytes(frames)
    block = 240
    energies = [sum(v * v for v in samples[i:i + block]) / block for i in range(0, len(samples) - block + 1, block)]
    speech = [e for e in energies if math.sqrt(e) >= SPEECH_THRESHOLD * 32768]
    if not speech:
        return frames
    gain = 10 ** ((SPEECH_RMS_DBFS + offset_db) / 20) * 32768 / math.sqrt(sum(speech) / len(speech))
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


def finish(raw, target, effects, pre_trim=(), loudness_offset_db=0.0):
    """Resample, trim, pace, fade and normalise one clip, then write it with a 44-byte header."""
    trimmed = raw.with_suffix(".trimmed.wav")
    shaped = raw.with_suffix(".shaped.wav")
    # A low threshold: the soft onset of a word ("Echo", "Golf") is part of the word.
    trim = ["silence", "1", "0.01", "0.2%", "reverse", "silence", "1", "0.01", "0.2%", "reverse"]
    # -R: sox dithers with a fixed seed, so that a clip made again from the same text is the same clip.
    subprocess.run(["sox", "-R", str(raw), "-r", "24000", "-c", "1", "-b", "16", str(trimmed),
                    "highpass", "80", "gain", "-n", "-3", *pre_trim, *trim, *effects, "rate", "24000"], check=True)
    # A second pass: the fade-out needs the final length, which trimming leaves unknown to sox.
    subprocess.run(["sox", "-R", str(trimmed), str(shaped), "fade", "t", "0.005", "-0", "0.005"], check=True)
    with wave.open(str(shaped), "rb") as source:
        if (source.getnchannels(), source.getsampwidth(), source.getframerate()) != (1, 2, 24000):
            sys.exit(f"{shaped} is not 24 kHz mono 16-bit")
        frames = to_speech_loudness(source.readframes(source.getnframes()), loudness_offset_db)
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
            speaker = SETS[voice_set]
            kinds = kinds_of(voice_set)
            jobs = []
            targets = []
            for kind in kinds:
                for name, text in zip(clip_names(kind), speaker.words[kind]):
                    raw = workdir / f"{voice_set}-{kind}-{name}.raw.wav"
                    jobs.append((text, raw))
                    targets.append((raw, options.output / voice_set / kind / f"{name}.wav"))
            synthesize(speaker.engine, speaker.voice, jobs, workdir, speaker.encoding)
            for raw, target in targets:
                finish(raw, target, speaker.effects, speaker.pre_trim, speaker.loudness_offset_db)
            print(f"{voice_set}: {len(targets)} clips ({speaker.engine} {speaker.voice})")


if __name__ == "__main__":
    main()
