#!/usr/bin/env python3
"""Builds assets/vocabulary/common.txt, the words most people know, from Debian's wamerican-small.

The game accepts every word of assets/vocabulary/words.txt, but the door letter sets are chosen so that
they make words of this shorter list, and the built-in player makes words from it: the free words between
doors should be words a player knows. Run by hand when the vocabulary or the block list changes; the
build never runs it.

    apt-get install wamerican-small
    tools/vocabulary/build_common.py

A word is kept when it is in /usr/share/dict/american-english-small (SCOWL sizes 10 to 35), is written
in lower case a to z only, has 3 to 7 letters (no door offers more than seven tiles, so a longer common
word could never be made), is in assets/vocabulary/words.txt (every common word is accepted) and is not
in tools/vocabulary/blocklist.txt. The words are written sorted, one a line.
"""

import argparse
import pathlib
import re
import sys

MIN_LENGTH = 3
MAX_LENGTH = 7
WORD = re.compile(r"[a-z]+")


def fail(message):
    print(f"build_common: {message}", file=sys.stderr)
    sys.exit(1)


def read_words(path, encoding="utf-8"):
    try:
        with open(path, encoding=encoding) as f:
            return [line.split("#", 1)[0].strip() for line in f]
    except OSError as error:
        fail(f"cannot read {path}: {error}")


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dict", type=pathlib.Path,
                        default=pathlib.Path("/usr/share/dict/american-english-small"))
    parser.add_argument("--vocabulary", type=pathlib.Path, default=root / "assets/vocabulary/words.txt")
    parser.add_argument("--out", type=pathlib.Path, default=root / "assets/vocabulary/common.txt")
    args = parser.parse_args()
    if not args.dict.is_file():
        fail(f"{args.dict} is missing: apt-get install wamerican-small")

    accepted = set(read_words(args.vocabulary))
    blocked = set(read_words(here / "blocklist.txt"))
    common = sorted(
        word for word in set(read_words(args.dict, encoding="latin-1"))
        if WORD.fullmatch(word) and MIN_LENGTH <= len(word) <= MAX_LENGTH and word in accepted
        and word not in blocked)
    args.out.write_text("".join(word + "\n" for word in common), encoding="utf-8")
    print(f"build_common: {len(common)} words in {args.out}")


if __name__ == "__main__":
    main()
