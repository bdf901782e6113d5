#!/usr/bin/env python3
"""Builds assets/vocabulary/words.txt, the words the game accepts, from Debian's SCOWL word lists.

Run by hand when the rules, the block list or the target words change; the build never runs it.
Needs the Debian packages wamerican, wamerican-large and scowl:

    apt-get install wamerican wamerican-large scowl
    tools/vocabulary/build_vocabulary.py

A word is kept when it
- is in /usr/share/dict/american-english or american-english-large,
- is written in lower case a to z only (this drops proper nouns, which SCOWL capitalises, possessives,
  contractions and accented spellings),
- is filed by SCOWL as a word (its -words lists of the sizes those two packages are made of), not only
  as an abbreviation, a Roman numeral or hacker jargon; SCOWL's raw lists in the scowl package say which,
- has at least --min-length letters (3; see below) and at most MAX_LENGTH (12),
- is not in tools/vocabulary/blocklist.txt nor in NOT_WORDS below.
Every target word of assets/pictures/targets.json and every word the tutorial asks for is then made sure
to be in the list. The words are written sorted, one a line.

Why at least three letters: every accepted word between doors boosts the runner, so one- and two-letter
words would turn the boost into tapping single tiles (a, i, at, on ...); every target word and every
word the tutorial asks for has three or more letters.

The SCOWL licence is copied beside the list as assets/vocabulary/LICENSE.
"""

import argparse
import json
import pathlib
import re
import sys

DICTIONARIES = ["american-english", "american-english-large"]
# The SCOWL families and the largest size that wamerican-large is built from.
SCOWL_FAMILIES = ["english", "american", "variant_1", "variant_2"]
SCOWL_MAX_SIZE = 70
LICENSE_SOURCE = pathlib.Path("/usr/share/doc/wamerican-large/copyright")

# SCOWL files these as words, but they are abbreviations or computer jargon a player would not expect.
NOT_WORDS = {"csc", "csch", "dkl", "hhd", "pwn", "pwns", "ssh"}

# No checkpoint offers more than twelve tiles (a circle of more is unreadable and the keyboard could not
# keep its tiles a finger wide), so a longer word can never be made and only costs memory.
MAX_LENGTH = 12

# The words the tutorial asks for after its first two checkpoints.
TUTORIAL_WORDS = ["not", "one", "line", "lie"]

WORD = re.compile(r"[a-z]+")


def fail(message):
    print(f"build_vocabulary: {message}", file=sys.stderr)
    sys.exit(1)


def read_lines(path, encoding="utf-8"):
    try:
        with open(path, encoding=encoding) as f:
            return [line.strip() for line in f]
    except OSError as error:
        fail(f"cannot read {path}: {error}")


def read_block_list(path):
    words = set()
    for number, line in enumerate(read_lines(path), start=1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if not WORD.fullmatch(line):
            fail(f"{path}:{number}: '{line}' is not a lower case word")
        words.add(line)
    return words


def scowl_words(scowl_dir):
    if not scowl_dir.is_dir():
        fail(f"{scowl_dir} is missing: apt-get install scowl")
    words = set()
    pattern = re.compile(r"(%s)-words\.(\d+)" % "|".join(SCOWL_FAMILIES))
    for path in sorted(scowl_dir.iterdir()):
        match = pattern.fullmatch(path.name)
        if match and int(match.group(2)) <= SCOWL_MAX_SIZE:
            # SCOWL's raw lists are Latin-1.
            words.update(read_lines(path, encoding="latin-1"))
    if not words:
        fail(f"no SCOWL word lists found in {scowl_dir}")
    return words


def target_words(path):
    if not path.is_file():
        fail(f"{path} is missing: run tools/pictures/import_pictures.py first")
    try:
        document = json.loads(path.read_text(encoding="utf-8"))
        return [entry["word"] for entry in document["targets"]]
    except (ValueError, KeyError, TypeError) as error:
        fail(f"{path}: not a target list ({error})")


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dict-dir", type=pathlib.Path, default=pathlib.Path("/usr/share/dict"))
    parser.add_argument("--scowl-dir", type=pathlib.Path, default=pathlib.Path("/usr/share/dict/scowl"))
    parser.add_argument("--min-length", type=int, default=3)
    parser.add_argument("--targets", type=pathlib.Path, default=root / "assets/pictures/targets.json")
    parser.add_argument("--out", type=pathlib.Path, default=root / "assets/vocabulary")
    args = parser.parse_args()

    blocked = read_block_list(here / "blocklist.txt")
    filed_as_words = scowl_words(args.scowl_dir)

    candidates = set()
    for name in DICTIONARIES:
        path = args.dict_dir / name
        if not path.is_file():
            fail(f"{path} is missing: apt-get install wamerican wamerican-large")
        candidates.update(read_lines(path))

    words = {
        w for w in candidates
        if WORD.fullmatch(w) and w in filed_as_words and args.min_length <= len(w) <= MAX_LENGTH
        and w not in blocked and w not in NOT_WORDS
    }

    required = target_words(args.targets) + TUTORIAL_WORDS
    added = []
    for word in required:
        if not WORD.fullmatch(word):
            fail(f"target word '{word}' is not lower case a to z")
        if word in blocked or word in NOT_WORDS:
            fail(f"target word '{word}' is blocked; choose another target")
        if word not in words:
            words.add(word)
            added.append(word)

    args.out.mkdir(parents=True, exist_ok=True)
    (args.out / "words.txt").write_text("".join(w + "\n" for w in sorted(words)), encoding="utf-8")
    if not LICENSE_SOURCE.is_file():
        fail(f"{LICENSE_SOURCE} is missing: apt-get install wamerican-large")
    (args.out / "LICENSE").write_text(
        "The word list words.txt is derived from SCOWL (Spell Checker Oriented Word Lists) as\n"
        "packaged by Debian in wamerican and wamerican-large; it keeps lower-case words of at least\n"
        f"{args.min_length} letters and leaves out abbreviations and a short list of offensive words.\n"
        "The copyright and licence of SCOWL, as Debian ships them, follow.\n\n"
        + LICENSE_SOURCE.read_text(encoding="utf-8"),
        encoding="utf-8",
    )

    lengths = {}
    for w in words:
        lengths[len(w)] = lengths.get(len(w), 0) + 1
    print(f"build_vocabulary: {len(words)} words ({len(candidates)} entries read, "
          f"{len(blocked & candidates)} blocked), targets added: {', '.join(added) or 'none'}")
    print("build_vocabulary: by length: " +
          ", ".join(f"{n}: {lengths[n]}" for n in sorted(lengths) if n <= 8))


if __name__ == "__main__":
    main()
