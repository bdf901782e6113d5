#!/usr/bin/env python3
"""Suggests checkpoint letter sets for every target word, for level authors.

For each word of assets/pictures/targets.json it finds a few sets of 5 to 7 letters that contain the
word and from which at least 3 other vocabulary words of 3 or more letters can be made, each tile used
at most once (so that the player can boost after the checkpoint). Early targets (3 and 4 letters) get
sets of 5 and 6 letters, later ones (5 and 6 letters) sets of 6 and 7. Sets are ranked by how many of
those other words are everyday words (SCOWL's commonest lists, sizes 10 to 35, from the Debian package
scowl), so a player can find them.
The letters are shuffled (the same way on every run) so that the word is not spelled in tile order.

    tools/pictures/find_fits.py            # writes tools/pictures/fits.json

Run it after the vocabulary or the targets change; the build never runs it.
"""

import argparse
import itertools
import json
import pathlib
import random
import string
import sys

SETS_PER_SIZE = 3
MIN_OTHER_WORDS = 3
MIN_WORD_LENGTH = 3
SHOWN_WORDS = 12
# Letters checked as a first (and tutorial) example.
TUTORIAL_LETTERS = ["etanos", "cilpen"]


def fail(message):
    print(f"find_fits: {message}", file=sys.stderr)
    sys.exit(1)


def read_words(path):
    try:
        return [line.strip() for line in path.read_text(encoding="utf-8").splitlines() if line.strip()]
    except OSError as error:
        fail(f"cannot read {path}: {error}")


def everyday_words(scowl_dir):
    """The words of SCOWL's small lists: the words most people know."""
    words = set()
    for family in ["english", "american"]:
        for size in [10, 20, 35]:
            path = scowl_dir / f"{family}-words.{size}"
            if not path.is_file():
                fail(f"{path} is missing: apt-get install scowl")
            words.update(line.strip() for line in path.read_text(encoding="latin-1").splitlines())
    return words


def sizes_for(length):
    return [5, 6] if length <= 4 else [6, 7]


class Spellable:
    """Finds every vocabulary word that can be spelled from a set of letters."""

    def __init__(self, vocabulary, longest):
        self.by_letters = {}
        for word in vocabulary:
            if MIN_WORD_LENGTH <= len(word) <= longest:
                self.by_letters.setdefault("".join(sorted(word)), []).append(word)

    def words(self, letters):
        letters = "".join(sorted(letters))
        found = set()
        seen = set()
        for size in range(MIN_WORD_LENGTH, len(letters) + 1):
            for chosen in itertools.combinations(letters, size):
                key = "".join(chosen)
                if key not in seen:
                    seen.add(key)
                    found.update(self.by_letters.get(key, ()))
        return found


def shuffled(word, letters):
    """The letters in an order that does not spell the word (nor start with it), the same on every run."""
    rng = random.Random(f"{word}:{''.join(sorted(letters))}")
    tiles = list(letters)
    for _ in range(100):
        rng.shuffle(tiles)
        text = "".join(tiles)
        if word not in text and word[::-1] not in text and not text.startswith(word[:2]):
            return text
    return "".join(tiles)


def describe(letters, target, spellable, common):
    others = spellable.words(letters) - {target}
    everyday = sorted((w for w in others if w in common), key=lambda w: (-len(w), w))
    return others, everyday


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vocabulary", type=pathlib.Path, default=root / "assets/vocabulary/words.txt")
    parser.add_argument("--targets", type=pathlib.Path, default=root / "assets/pictures/targets.json")
    parser.add_argument("--scowl-dir", type=pathlib.Path, default=pathlib.Path("/usr/share/dict/scowl"))
    parser.add_argument("--out", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent / "fits.json")
    args = parser.parse_args()

    vocabulary = set(read_words(args.vocabulary))
    common = everyday_words(args.scowl_dir) & vocabulary
    try:
        targets = [t["word"] for t in json.loads(args.targets.read_text(encoding="utf-8"))["targets"]]
    except (OSError, ValueError, KeyError, TypeError) as error:
        fail(f"{args.targets}: cannot read the targets ({error})")
    spellable = Spellable(vocabulary, 7)

    result = {
        "about": "Letter sets for checkpoints: each holds the target word and lets the player make at "
                 "least 3 other vocabulary words of 3+ letters. 'otherWords' counts them all; "
                 "'everyday' lists the commonest, longest first. Made by tools/pictures/find_fits.py.",
        "tutorial": {},
        "targets": {},
    }
    for letters in TUTORIAL_LETTERS:
        pictured = sorted(t for t in targets if not any(t.count(c) > letters.count(c) for c in t))
        others, everyday = describe(letters, None, spellable, common)
        result["tutorial"][letters] = {
            "pictured": pictured,
            "otherWords": len(others),
            "everyday": everyday[:SHOWN_WORDS],
        }

    for target in targets:
        if target not in vocabulary:
            fail(f"target '{target}' is not in {args.vocabulary}")
        fits = []
        for size in sizes_for(len(target)):
            extra = size - len(target)
            if extra < 0:
                continue
            scored = []
            for added in itertools.combinations_with_replacement(string.ascii_lowercase, extra):
                letters = target + "".join(added)
                others, everyday = describe(letters, target, spellable, common)
                if len(others) >= MIN_OTHER_WORDS:
                    # Everyday words first; then fewer obscure ones (a cleaner set); then the letters.
                    scored.append((-len(everyday), len(others) - len(everyday), "".join(sorted(letters)),
                                   letters, others, everyday))
            scored.sort(key=lambda s: s[:3])
            for _, _, _, letters, others, everyday in scored[:SETS_PER_SIZE]:
                fits.append({
                    "letters": shuffled(target, letters),
                    "size": size,
                    "otherWords": len(others),
                    "everyday": everyday[:SHOWN_WORDS],
                })
        if not fits:
            print(f"find_fits: warning: no letter set fits '{target}'", file=sys.stderr)
        result["targets"][target] = fits

    args.out.write_text(json.dumps(result, indent=1) + "\n", encoding="utf-8")
    print(f"find_fits: {sum(len(f) for f in result['targets'].values())} letter sets for "
          f"{len(targets)} targets in {args.out}")


if __name__ == "__main__":
    main()
