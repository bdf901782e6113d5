#!/usr/bin/env python3
"""Imports the target-word pictures and the interface icons from the Noto emoji images.

The images come from the npm package emoji-datasource-google (Noto Emoji images, Apache License 2.0).
Run by hand when the tables below change; the build never runs it.

    tools/pictures/import_pictures.py                      # installs the package into a temporary folder
    tools/pictures/import_pictures.py --package DIR        # uses an unpacked package folder

It writes assets/pictures/WORD.png for every target word, assets/pictures/targets.json, and
assets/ui/ROLE.png for every icon. Only the files named in the tables are written; a picture that is no
longer in a table is removed from assets/pictures/.
"""

import argparse
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

PACKAGE = "emoji-datasource-google"
PACKAGE_VERSION = "16.0.0"
IMAGE_SIZE = 64

# Target word -> emoji short name. Every picture must make a child say the word without help, so each
# is a single, plain object or animal. Early levels ask for the 3- and 4-letter words, later levels for
# the 5- and 6-letter ones. ant, tea, net, nose and nest can be spelled from the tutorial's first
# letters "etanos"; pencil and pen from its second letters "cilpen".
TARGETS = {
    # 3 letters
    "cat": "cat",
    "dog": "dog",
    "sun": "sunny",
    "bus": "bus",
    "car": "car",
    "egg": "egg",
    "hat": "tophat",
    "pig": "pig",
    "cow": "cow",
    "bee": "bee",
    "ant": "ant",
    "owl": "owl",
    "fox": "fox_face",
    "bat": "bat",
    "key": "key",
    "bed": "bed",
    "pen": "lower_left_ballpoint_pen",
    "box": "package",
    "tea": "tea",
    "net": "goal_net",
    "ice": "ice_cube",
    # 4 letters
    "cake": "birthday",
    "fish": "fish",
    "tree": "deciduous_tree",
    "frog": "frog",
    "duck": "duck",
    "bear": "bear",
    "lion": "lion_face",
    "moon": "crescent_moon",
    "star": "star",
    "boat": "sailboat",
    "ball": "soccer",
    "book": "book",
    "milk": "glass_of_milk",
    "corn": "corn",
    "kite": "kite",
    "shoe": "athletic_shoe",
    "sock": "socks",
    "bell": "bell",
    "gift": "gift",
    "ring": "ring",
    "bird": "bird",
    "crab": "crab",
    "goat": "goat",
    "nest": "nest_with_eggs",
    "drum": "drum_with_drumsticks",
    "door": "door",
    "nose": "nose",
    "pear": "pear",
    "rose": "rose",
    "leaf": "maple_leaf",
    # 5 letters
    "apple": "apple",
    "house": "house",
    "mouse": "mouse",
    "horse": "horse",
    "snake": "snake",
    "tiger": "tiger",
    "zebra": "zebra_face",
    "sheep": "sheep",
    "whale": "whale",
    "shark": "shark",
    "robot": "robot_face",
    "pizza": "pizza",
    "bread": "bread",
    "clock": "alarm_clock",
    "train": "steam_locomotive",
    "truck": "truck",
    "plane": "airplane",
    "chair": "chair",
    "crown": "crown",
    "heart": "heart",
    "lemon": "lemon",
    "candy": "candy",
    "spoon": "spoon",
    "camel": "dromedary_camel",
    "koala": "koala",
    "panda": "panda_face",
    "snail": "snail",
    "ghost": "ghost",
    "cloud": "cloud",
    "chick": "baby_chick",
    # 6 letters
    "rocket": "rocket",
    "pencil": "pencil2",
    "banana": "banana",
    "cookie": "cookie",
    "rabbit": "rabbit",
    "monkey": "monkey_face",
    "turtle": "turtle",
    "carrot": "carrot",
    "cherry": "cherries",
    "flower": "tulip",
    "guitar": "guitar",
    "castle": "european_castle",
    "candle": "candle",
    "parrot": "parrot",
    "tomato": "tomato",
    "potato": "potato",
    "orange": "tangerine",
    "basket": "basket",
    "spider": "spider",
    "bucket": "bucket",
    "hammer": "hammer",
    "gloves": "gloves",
    "lizard": "lizard",
    "dragon": "dragon",
    "grapes": "grapes",
}

# Interface icon role -> emoji short name, written to assets/ui/ROLE.png.
ICONS = {
    "money": "gem",
    "video": "video_camera",
    "lock": "lock",
    "settings": "gear",
    "sound_on": "loud_sound",
    "sound_off": "mute",
    "keyboard": "keyboard",
    "check": "white_check_mark",
    "trophy": "trophy",
    "star": "star",
    "hand": "point_up_2",
}


def fail(message):
    print(f"import_pictures: {message}", file=sys.stderr)
    sys.exit(1)


def install_package(folder):
    """Installs the pinned package with npm into folder and returns the package's folder."""
    npm = shutil.which("npm")
    if npm is None:
        fail("npm is not installed (apt-get install npm), or pass --package DIR")
    subprocess.run(
        [npm, "install", "--no-save", "--no-audit", "--no-fund", "--prefix", str(folder),
         f"{PACKAGE}@{PACKAGE_VERSION}"],
        check=True,
    )
    return folder / "node_modules" / PACKAGE


def emoji_index(package):
    try:
        entries = json.loads((package / "emoji.json").read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        fail(f"cannot read {package / 'emoji.json'}: {error}")
    index = {}
    for entry in entries:
        for name in entry["short_names"]:
            index[name] = entry
    return index


def image_of(package, index, short_name, owner):
    entry = index.get(short_name)
    if entry is None:
        fail(f"{owner}: no emoji is called '{short_name}' in {package / 'emoji.json'}")
    if not entry.get("has_img_google"):
        fail(f"{owner}: emoji '{short_name}' has no Noto image")
    path = package / "img" / "google" / str(IMAGE_SIZE) / entry["image"]
    if not path.is_file():
        fail(f"{owner}: {path} is missing from the package")
    return entry, path


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--package", type=pathlib.Path, help=f"an unpacked {PACKAGE} folder")
    parser.add_argument("--assets", type=pathlib.Path, default=root / "assets")
    args = parser.parse_args()

    for word in TARGETS:
        if not word.isascii() or not word.isalpha() or not word.islower():
            fail(f"target '{word}' must be lower case a to z")

    with tempfile.TemporaryDirectory(prefix="spelldash-emoji-") as temp:
        package = args.package or install_package(pathlib.Path(temp))
        version = json.loads((package / "package.json").read_text(encoding="utf-8")).get("version")
        if version != PACKAGE_VERSION:
            print(f"import_pictures: warning: {PACKAGE} is {version}, the tables were chosen on "
                  f"{PACKAGE_VERSION}; look at the pictures again", file=sys.stderr)
        index = emoji_index(package)

        pictures = args.assets / "pictures"
        pictures.mkdir(parents=True, exist_ok=True)
        targets = []
        for word, short_name in sorted(TARGETS.items(), key=lambda item: (len(item[0]), item[0])):
            entry, source = image_of(package, index, short_name, f"target '{word}'")
            shutil.copyfile(source, pictures / f"{word}.png")
            targets.append({
                "word": word,
                "length": len(word),
                "picture": f"pictures/{word}.png",
                "emoji": entry["unified"].lower(),
                "emojiName": entry["name"].lower(),
            })
        for old in pictures.glob("*.png"):
            if old.stem not in TARGETS:
                old.unlink()
        document = {
            "source": f"Noto Emoji images ({IMAGE_SIZE} px) from the npm package {PACKAGE} {version}, "
                      "Apache License 2.0; see assets/LICENSES",
            "targets": targets,
        }
        (pictures / "targets.json").write_text(json.dumps(document, indent=2) + "\n", encoding="utf-8")

        ui = args.assets / "ui"
        ui.mkdir(parents=True, exist_ok=True)
        for role, short_name in ICONS.items():
            _, source = image_of(package, index, short_name, f"icon '{role}'")
            shutil.copyfile(source, ui / f"{role}.png")

    print(f"import_pictures: {len(TARGETS)} pictures, {len(ICONS)} icons")


if __name__ == "__main__":
    main()
