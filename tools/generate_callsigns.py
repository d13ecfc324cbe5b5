#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the callsign pool (assets/callsign/callsigns.txt): realistic contest callers.

Usage: tools/generate_callsigns.py [count]   (default 6000; seeded, so the output is stable)

Callers are spread the way a contest station hears them: many from the United States, Europe and Japan,
fewer from rare entities. Every callsign is checked against the program's own prefix table
(core/dxcc/prefix_data.cc) with the program's own lookup rule, and must resolve to the entity it was made
for; the script fails otherwise.
"""
import random
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TABLE = ROOT / "core" / "dxcc" / "prefix_data.cc"
OUTPUT = ROOT / "assets" / "callsign" / "callsigns.txt"
SEED = 20261215
PREFIX_PATTERN = re.compile(r"(([0-9][A-Z])|([A-Z]{1,2}))[0-9]+")
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"

# Relative weight of an entity among callers (entity number: weight); others get RARE_WEIGHT.
WEIGHTS = {
    291: 30.0,  # United States
    339: 9.0, 230: 6.0, 54: 5.0, 223: 3.5, 227: 3.0, 248: 3.0, 281: 3.0, 1: 3.0, 15: 3.0, 269: 2.0,
    503: 1.5, 504: 1.2, 239: 1.2, 275: 1.0, 212: 1.0, 288: 1.5, 209: 1.0, 263: 1.5, 206: 1.0, 287: 1.0,
    221: 1.0, 284: 1.0, 266: 0.8, 224: 0.8, 52: 0.5, 145: 0.5, 146: 0.5, 497: 0.8, 499: 0.6, 296: 0.6,
    236: 0.7, 272: 0.6, 245: 0.5, 279: 0.5, 294: 0.4, 108: 2.0, 100: 1.2, 150: 1.2, 170: 0.6, 462: 0.5,
    318: 1.0, 137: 0.8, 386: 0.5, 324: 0.6, 50: 0.5, 112: 0.4, 116: 0.4, 148: 0.4, 390: 0.5, 336: 0.4,
    130: 0.3, 29: 0.5, 110: 0.4, 6: 0.4, 202: 0.5,
}
RARE_WEIGHT = 0.12

# Operators' usual ways of forming calls from a prefix: (letters in the prefix part, suffix length).
FORMATS = [(1, 2, 4), (1, 3, 10), (2, 1, 3), (2, 2, 6), (2, 3, 12)]


def load_table():
    rows = re.findall(r"^([A-Z0-9]{1,5})\|(-?\d+)\|([A-Z]{2})\|", TABLE.read_text(), re.M)
    table = {}
    for key, entity, _continent in rows:
        table.setdefault(key, int(entity))
    return table


def lookup(table, callsign):
    match = PREFIX_PATTERN.search(callsign)
    prefix = match.group(0) if match else ""
    while prefix:
        if prefix in table:
            return table[prefix]
        prefix = prefix[:-1]
    return -1


def prefixes_by_entity(table):
    grouped = {}
    for key, entity in table.items():
        grouped.setdefault(entity, []).append(key)
    return grouped


def suffix(rng, length):
    return "".join(rng.choice(LETTERS) for _ in range(length))


def candidate(rng, keys):
    """One callsign shaped like a real one from a prefix key of the entity."""
    key = rng.choice(keys)
    if key[-1].isdigit():
        stem = key
    else:
        stem = key + rng.choice("0123456789")
    roll = rng.random()
    if roll < 0.03:
        length = 1  # contest-style short call
    else:
        letters_in_prefix = sum(c.isalpha() for c in key)
        options = [(n, w) for (p, n, w) in FORMATS if p == max(1, min(2, letters_in_prefix))]
        length = rng.choices([n for n, _ in options], weights=[w for _, w in options])[0]
    call = stem + suffix(rng, length)
    if rng.random() < 0.012:
        call += rng.choice(["/P", "/M"])
    return call


def forced_branches():
    """Calls that reach every branch the exchange generators take."""
    calls = []
    for digit in "0123456789":
        calls += [f"K{digit}AB", f"W{digit}XYZ", f"N{digit}QR"]
    for digit in "123456789":
        calls.append(f"VE{digit}ABC")
    calls += ["VO1AA", "VO2BB", "VY0CC", "VY1DD", "VY2EE", "VA3XYZ"]
    for digit in "0123456789":
        calls.append(f"JA{digit}ABC")
    calls += ["JD1BHA", "JD1AMA", "JH1XYZ", "7K1ABC"]
    return calls


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 6000
    table = load_table()
    grouped = prefixes_by_entity(table)
    rng = random.Random(SEED)
    entities = sorted(grouped)
    weights = [WEIGHTS.get(entity, RARE_WEIGHT) for entity in entities]

    expected = {call: lookup(table, call) for call in forced_branches()}
    pool = list(expected)
    seen = set(pool)
    while len(pool) < count:
        entity = rng.choices(entities, weights=weights)[0]
        # Plain prefix forms only (K, DL, UA9, 3D2, 9A): odd keys would make calls nobody hears on the air.
        keys = [key for key in grouped[entity] if re.fullmatch(r"(?:[A-Z]{1,2}|[0-9][A-Z]|[A-Z][0-9])[0-9]?", key)]
        if not keys:
            continue
        call = candidate(rng, keys)
        # Many prefix keys are shadowed by a longer key of another entity; only keep calls that resolve.
        if call in seen or lookup(table, call) != entity:
            continue
        seen.add(call)
        pool.append(call)
        expected[call] = entity

    rng.shuffle(pool)
    for call in pool:
        if lookup(table, call) != expected[call] or expected[call] < 0:
            raise SystemExit(f"{call} does not resolve to the entity it was made for")
    OUTPUT.parent.mkdir(parents=True, exist_ok=True)
    OUTPUT.write_text("\n".join(pool) + "\n")
    print(f"{len(pool)} callsigns from {len({expected[c] for c in pool})} entities written to {OUTPUT}")


if __name__ == "__main__":
    main()
