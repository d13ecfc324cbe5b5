# SPDX-License-Identifier: GPL-3.0-or-later
# The release this tree makes, told once, beside the project's version: the AppStream data, the manual
# pages and the package's changelog are written from it.
set(VOXTREL_RELEASE_DATE 2026-12-15)
set(VOXTREL_RELEASE_NOTES
    "Run, pile-up and search-and-pounce practice in nine contests: CQ WPX, CQ WW, ARRL DX, IARU HF, JIDX, ARRL 10 Meter, CQ 160, NAQP and ARRL Sweepstakes, and contests of your own described in a file"
    "Callers spoken with the accent of their country over receiver noise, on-air sound, the voices of the world and lifelike callers as switches in Options"
    "The standard messages on F1 to F8 (in your own recorded voice if you like), NR? on F9 and CALL? on F10"
    "A review of each run as a log checker would give it, with the miscopied characters, drills and progress"
    "Runs anyone can verify, the weekly challenge and its results, Cabrillo and ADIF export"
    "voxtrel-sim for whole runs from the command line")
# Where the project is published: its home page, its issues and the screenshots of docs/screenshots. A
# distribution that publishes the tree sets it; the default names no real place.
set(VOXTREL_PROJECT_URL "https://voxtrel.invalid" CACHE STRING "Home page of the project")
set(VOXTREL_DEVELOPER "Voxtrel developers")
set(VOXTREL_CONTACT "dev@voxtrel.invalid")
