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
# is a single, plain object or animal where the word is singular (two socks are "socks"; a wall of bricks
# is "bricks"). Early levels ask for the 3- and 4-letter words, later levels for the longer ones, up to 7
# letters (the largest letter set). ant, tea, net, nose and nest can be spelled from the tutorial's first
# letters "etanos"; pencil and pen from its second letters "cilpen".
TARGETS = {
    # 3 letters
    "ant": "ant",
    "axe": "axe",
    "bag": "handbag",
    "bat": "bat",
    "bed": "bed",
    "bee": "bee",
    "box": "package",
    "boy": "boy",
    "bus": "bus",
    "cap": "billed_cap",
    "car": "car",
    "cat": "cat",
    "cow": "cow",
    "dog": "dog",
    "ear": "ear",
    "egg": "egg",
    "eye": "eye",
    "fan": "folding_hand_fan",
    "fly": "fly",
    "fox": "fox_face",
    "hat": "tophat",
    "hut": "hut",
    "ice": "ice_cube",
    "jar": "jar",
    "key": "key",
    "leg": "leg",
    "map": "world_map",
    "net": "goal_net",
    "owl": "owl",
    "pen": "lower_left_ballpoint_pen",
    "pie": "pie",
    "pig": "pig",
    "pin": "pushpin",
    "rat": "rat",
    "saw": "carpentry_saw",
    "sun": "sunny",
    "tea": "tea",
    "tie": "necktie",
    "web": "spider_web",
    # 4 letters
    "baby": "baby",
    "ball": "soccer",
    "bear": "bear",
    "bell": "bell",
    "bike": "bike",
    "bird": "bird",
    "boat": "sailboat",
    "bone": "bone",
    "book": "book",
    "boot": "boot",
    "cake": "birthday",
    "coat": "coat",
    "coin": "coin",
    "corn": "corn",
    "crab": "crab",
    "deer": "deer",
    "door": "door",
    "drum": "drum_with_drumsticks",
    "duck": "duck",
    "fire": "fire",
    "fish": "fish",
    "foot": "foot",
    "frog": "frog",
    "gift": "gift",
    "girl": "girl",
    "goat": "goat",
    "hand": "raised_hand",
    "harp": "harp",
    "hook": "hook",
    "kite": "kite",
    "kiwi": "kiwifruit",
    "leaf": "maple_leaf",
    "lion": "lion_face",
    "lips": "lips",
    "milk": "glass_of_milk",
    "moon": "crescent_moon",
    "nest": "nest_with_eggs",
    "nose": "nose",
    "palm": "palm_tree",
    "pear": "pear",
    "plug": "electric_plug",
    "ring": "ring",
    "rock": "rock",
    "rose": "rose",
    "seal": "seal",
    "ship": "ship",
    "shoe": "athletic_shoe",
    "sled": "sled",
    "soap": "soap",
    "star": "star",
    "swan": "swan",
    "taco": "taco",
    "taxi": "taxi",
    "tent": "tent",
    "tree": "deciduous_tree",
    "wave": "ocean",
    "wolf": "wolf",
    "worm": "worm",
    "yarn": "yarn",
    # 5 letters
    "angel": "angel",
    "apple": "apple",
    "bacon": "bacon",
    "bagel": "bagel",
    "banjo": "banjo",
    "bison": "bison",
    "brain": "brain",
    "bread": "bread",
    "broom": "broom",
    "camel": "dromedary_camel",
    "candy": "candy",
    "canoe": "canoe",
    "chair": "chair",
    "chick": "baby_chick",
    "clock": "alarm_clock",
    "cloud": "cloud",
    "comet": "comet",
    "crown": "crown",
    "dress": "dress",
    "eagle": "eagle",
    "fairy": "fairy",
    "flute": "flute",
    "ghost": "ghost",
    "globe": "earth_americas",
    "goose": "goose",
    "heart": "heart",
    "honey": "honey_pot",
    "horse": "horse",
    "house": "house",
    "jeans": "jeans",
    "koala": "koala",
    "lemon": "lemon",
    "llama": "llama",
    "mango": "mango",
    "medal": "sports_medal",
    "melon": "melon",
    "moose": "moose",
    "mouse": "mouse",
    "ninja": "ninja",
    "olive": "olive",
    "onion": "onion",
    "otter": "otter",
    "panda": "panda_face",
    "peach": "peach",
    "phone": "phone",
    "piano": "musical_keyboard",
    "pizza": "pizza",
    "plane": "airplane",
    "purse": "purse",
    "radio": "radio",
    "robot": "robot_face",
    "ruler": "straight_ruler",
    "salad": "green_salad",
    "scarf": "scarf",
    "shark": "shark",
    "sheep": "sheep",
    "shell": "shell",
    "shirt": "shirt",
    "skunk": "skunk",
    "sloth": "sloth",
    "snail": "snail",
    "snake": "snake",
    "socks": "socks",
    "spoon": "spoon",
    "squid": "squid",
    "tiger": "tiger",
    "tooth": "tooth",
    "train": "steam_locomotive",
    "truck": "truck",
    "watch": "watch",
    "whale": "whale",
    "wheel": "wheel",
    "zebra": "zebra_face",
    # 6 letters
    "anchor": "anchor",
    "banana": "banana",
    "basket": "basket",
    "beaver": "beaver",
    "beetle": "beetle",
    "bottle": "baby_bottle",
    "bricks": "bricks",
    "bucket": "bucket",
    "butter": "butter",
    "cactus": "cactus",
    "camera": "camera",
    "candle": "candle",
    "carrot": "carrot",
    "castle": "european_castle",
    "cheese": "cheese_wedge",
    "cherry": "cherries",
    "clover": "four_leaf_clover",
    "coffee": "coffee",
    "cookie": "cookie",
    "crayon": "lower_left_crayon",
    "donkey": "donkey",
    "dragon": "dragon",
    "flower": "tulip",
    "garlic": "garlic",
    "grapes": "grapes",
    "guitar": "guitar",
    "hammer": "hammer",
    "helmet": "military_helmet",
    "island": "desert_island",
    "ladder": "ladder",
    "laptop": "computer",
    "lizard": "lizard",
    "magnet": "magnet",
    "mirror": "mirror",
    "monkey": "monkey_face",
    "needle": "sewing_needle",
    "orange": "tangerine",
    "parrot": "parrot",
    "peanut": "peanuts",
    "pencil": "pencil2",
    "pepper": "bell_pepper",
    "planet": "ringed_planet",
    "potato": "potato",
    "puzzle": "jigsaw",
    "rabbit": "rabbit",
    "rocket": "rocket",
    "sandal": "sandal",
    "shorts": "shorts",
    "shovel": "shovel",
    "shower": "shower",
    "shrimp": "shrimp",
    "spider": "spider",
    "sponge": "sponge",
    "teapot": "teapot",
    "ticket": "ticket",
    "toilet": "toilet",
    "tomato": "tomato",
    "tongue": "tongue",
    "turkey": "turkey",
    "turtle": "turtle",
    "violin": "violin",
    "waffle": "waffle",
    "window": "window",
    "wrench": "wrench",
    # 7 letters
    "avocado": "avocado",
    "balloon": "balloon",
    "bandage": "adhesive_bandage",
    "bathtub": "bathtub",
    "battery": "battery",
    "burrito": "burrito",
    "chicken": "chicken",
    "coconut": "coconut",
    "compass": "compass",
    "cupcake": "cupcake",
    "diamond": "gem",
    "dolphin": "dolphin",
    "feather": "feather",
    "giraffe": "giraffe_face",
    "glasses": "eyeglasses",
    "gorilla": "gorilla",
    "hamster": "hamster",
    "ladybug": "ladybug",
    "leopard": "leopard",
    "lobster": "lobster",
    "mailbox": "mailbox",
    "mammoth": "mammoth",
    "mermaid": "mermaid",
    "octopus": "octopus",
    "peacock": "peacock",
    "penguin": "penguin",
    "popcorn": "popcorn",
    "pretzel": "pretzel",
    "printer": "printer",
    "pumpkin": "jack_o_lantern",
    "raccoon": "raccoon",
    "rainbow": "rainbow",
    "rooster": "rooster",
    "scooter": "scooter",
    "snowman": "snowman",
    "tornado": "tornado",
    "tractor": "tractor",
    "trumpet": "trumpet",
    "unicorn": "unicorn_face",
    "volcano": "volcano",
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
        # Every picture is downloaded by the browser build: 256 colors look the same at the size a
        # door shows them and take about a quarter less (Debian's pngquant).
        pngquant = shutil.which("pngquant")
        if pngquant is None:
            print("import_pictures: pngquant not found (apt-get install pngquant): pictures left at full color")
        else:
            subprocess.run([pngquant, "--quality", "80-98", "--speed", "1", "--strip", "--force", "--ext", ".png",
                            *sorted(str(p) for p in pictures.glob("*.png"))], check=True)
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
