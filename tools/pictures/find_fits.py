#!/usr/bin/env python3
"""Suggests checkpoint letter sets for every target word, for level authors.

For each word of assets/pictures/targets.json it finds a few sets of 5 to 7 letters that contain the
word and from which at least 3 other common words of 3 or more letters can be made, each tile used at
most once (so that the player can boost after the checkpoint with words people know). Common words are
those of assets/vocabulary/common.txt (SCOWL's smaller list, sizes 10 to 35). A word of L letters gets
sets of every size from max(5, L) to 7 (3-letter words at most 6: a seventh tile would hide them). Sets
are ranked by how many common words they make, then by how few other words (a cleaner set).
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
SHOWN_WORDS = 8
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


def sizes_for(length):
    return [size for size in range(max(5, length), 8) if length > 3 or size <= 6]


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
    parser.add_argument("--common", type=pathlib.Path, default=root / "assets/vocabulary/common.txt")
    parser.add_argument("--out", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent / "fits.json")
    args = parser.parse_args()

    vocabulary = set(read_words(args.vocabulary))
    common = set(read_words(args.common)) & vocabulary
    try:
        targets = [t["word"] for t in json.loads(args.targets.read_text(encoding="utf-8"))["targets"]]
    except (OSError, ValueError, KeyError, TypeError) as error:
        fail(f"{args.targets}: cannot read the targets ({error})")
    spellable = Spellable(vocabulary, 7)

    result = {
        "about": "Letter sets for checkpoints: each holds the target word and lets the player make at "
                 "least 3 other common words of 3+ letters. 'otherWords' counts all other vocabulary "
                 "words, 'commonWords' the common ones; 'everyday' lists common ones, longest first. Made by tools/pictures/find_fits.py.",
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
                if len(everyday) >= MIN_OTHER_WORDS:
                    # Everyday words first; then fewer obscure ones (a cleaner set); then the letters.
                    scored.append((-len(everyday), len(others) - len(everyday), "".join(sorted(letters)),
                                   letters, others, everyday))
            scored.sort(key=lambda s: s[:3])
            for _, _, _, letters, others, everyday in scored[:SETS_PER_SIZE]:
                fits.append({
                    "letters": shuffled(target, letters),
                    "size": size,
                    "otherWords": len(others),
                    "commonWords": len(everyday),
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
